#!/usr/bin/env bash
# Two workers against one on whole commands, all run on the same two processors (the script
# pins itself, so that no taskset is started and timed with each run), the one-worker and
# two-worker runs in turns so that both see the same machine. Wall-clock seconds, best of RUNS,
# and the ratios: of the best runs, of the medians, and of the best one-worker run to the
# slowest two-worker run, which shows a second worker that sat out a run.
# Usage: bench/workers.sh [-c CPUS] [-r RUNS] [SIVRAK-CLI]
#   CPUS: two processors for taskset (default: the first two this shell may run on; pick two
#   that top or /proc/stat show idle); RUNS: runs of each (default 10); SIVRAK-CLI defaults to
#   build/release/cli/sivrak-cli.
set -u
cpus= runs=10
while getopts c:r: option; do
    case $option in
        c) cpus=$OPTARG ;;
        r) runs=$OPTARG ;;
        *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
cli=${1:-$(dirname "$0")/../build/release/cli/sivrak-cli}
. "$(dirname "$0")/best_of.sh"
pin_to_two "$cpus"

# Seconds a command takes, timed by the shell itself (EPOCHREALTIME: no process started to read
# the clock, which would cost as much as a short study).
seconds() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
sorted() { printf '%s\n' "$@" | sort -g; }

commands=(
    "bernully 0.5 1000 plevels 0.5 4000 power 0.05 1000"
    "bernully 0.05 1000 plevels 0.05 1000 power 0.05 1000"
    "bernully 0.001 100 plevels 0.001 3000 power 0.05 100"
    "exponential 0.05 10000 plevels 0.05 400 power 0.05 10000"
    "bernully 0.5 1000000 plevels 0.5 100"
    "bernully 0.5 10000000 plevels 0.5 12"
    # The studies of bench/commands.sh.
    "exponential 0.5 1000 plevels 0.5 1000 power 0.05 1000"
    "exponential 0.05 10000 plevels 0.05 200 power 0.05 10000"
    "bernully 0.5 1000000 plevels 0.5 200"
    "bernully 0.5 10000000 plevels 0.5 20"
    "bernully 0.5 10000000 plevels 0.5 6 power 0.05 10000000"
)
echo "taskset -c $cpus, best of $runs; sivrak-cli --seed 1 --threads T parameters ... save -"
printf '%-58s %8s %8s %6s %6s %6s\n' command "1 wkr" "2 wkrs" best median worst
least=
for command in "${commands[@]}"; do
    read -r -a words <<<"$command"
    one=() two=()
    for _ in $(seq "$runs"); do
        one+=("$(seconds "$cli" --seed 1 --threads 1 parameters "${words[@]}" save -)")
        two+=("$(seconds "$cli" --seed 1 --threads 2 parameters "${words[@]}" save -)")
    done
    mapfile -t one < <(sorted "${one[@]}")
    mapfile -t two < <(sorted "${two[@]}")
    mid=$((runs / 2))
    ratio=$(awk -v a="${one[0]}" -v b="${two[0]}" 'BEGIN { printf "%.2f", a / b }')
    printf '%-58s %8s %8s %6s %6s %6s\n' "$command" "${one[0]}" "${two[0]}" "$ratio" \
        "$(awk -v a="${one[mid]}" -v b="${two[mid]}" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v a="${one[0]}" -v b="${two[runs - 1]}" 'BEGIN { printf "%.2f", a / b }')"
    least=$(printf '%s\n' $least "$ratio" | sort -g | head -1)
done
echo "least ratio of the best runs: $least (target: >= 1.75)"
