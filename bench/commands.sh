#!/usr/bin/env bash
# Whole commands of the engine, this build beside another (the build before a change), run
# in turns so that both see the same machine: the transform's studies on all cores, and the
# trial-by-trial studies of long samples on one worker and on two. Wall-clock seconds, best of
# ten, and the ratios.
# Usage: bench/commands.sh BEFORE/sivrak-cli [AFTER/sivrak-cli]
#   (AFTER defaults to build/release/cli/sivrak-cli)
set -u
before=${1:?usage: bench/commands.sh BEFORE/sivrak-cli [AFTER/sivrak-cli]}
after=${2:-$(dirname "$0")/../build/release/cli/sivrak-cli}

# Seconds a command takes, timed by the shell itself (EPOCHREALTIME: no process started to read
# the clock, which would cost as much as a short study).
seconds() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}
least() { sort -g | head -1; }

# name | threads | steps
studies=(
    "exp 0.5 n=1000 plevels 1000 + power|2|parameters exponential 0.5 1000 plevels 0.5 1000 power 0.05 1000"
    "exp 0.05 n=10000 plevels 200 + power|2|parameters exponential 0.05 10000 plevels 0.05 200 power 0.05 10000"
    "bern 0.5 n=1e6 plevels 200, 1 worker|1|parameters bernully 0.5 1000000 plevels 0.5 200"
    "bern 0.5 n=1e6 plevels 200, 2 workers|2|parameters bernully 0.5 1000000 plevels 0.5 200"
    "bern 0.5 n=1e7 plevels 20, 1 worker|1|parameters bernully 0.5 10000000 plevels 0.5 20"
    "bern 0.5 n=1e7 plevels 20, 2 workers|2|parameters bernully 0.5 10000000 plevels 0.5 20"
    "bern 0.5 n=1e7 plevels 6 + power, 1 worker|1|parameters bernully 0.5 10000000 plevels 0.5 6 power 0.05 10000000"
    "bern 0.5 n=1e7 plevels 6 + power, 2 workers|2|parameters bernully 0.5 10000000 plevels 0.5 6 power 0.05 10000000"
)
printf '%-44s %8s %8s %7s\n' study before after ratio
for study in "${studies[@]}"; do
    IFS='|' read -r name threads steps <<<"$study"
    read -r -a words <<<"$steps"
    b=() a=()
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        b+=("$(seconds "$before" --seed 1 --threads "$threads" "${words[@]}")")
        a+=("$(seconds "$after" --seed 1 --threads "$threads" "${words[@]}")")
    done
    tb=$(printf '%s\n' "${b[@]}" | least)
    ta=$(printf '%s\n' "${a[@]}" | least)
    printf '%-44s %8s %8s %7s\n' "$name" "$tb" "$ta" "$(awk -v a="$ta" -v b="$tb" 'BEGIN { printf "%.2f", b / a }')"
done

# Two workers against what this machine gives two: the same study as two processes of one
# worker each, run at once, each with half the repetitions (a virtual machine's cores need not
# be equally fast, and two busy cores may each run slower than one alone). "machine" is one
# worker's time over the two halves', the most two workers could reach here; "engine" is the
# two halves' time over two workers'.
printf '\n%-46s %8s %8s %8s %8s %8s %8s\n' "this build, trial by trial" "1 wkr" "halves" "2 wkrs" \
    "2 vs 1" machine engine
halves() {
    "$after" --seed 1 --threads 1 "$@" >/dev/null &
    "$after" --seed 1 --threads 1 "$@" >/dev/null
    wait
}
for study in "1000000 200|1000000 100|" "10000000 20|10000000 10|" \
             "10000000 6|10000000 3|power 0.05 10000000"; do
    IFS='|' read -r whole half power <<<"$study"
    read -r n reps <<<"$whole"
    read -r _ halfReps <<<"$half"
    read -r -a more <<<"$power"
    one=() pair=() two=()
    for _ in 1 2 3 4 5; do
        one+=("$(seconds "$after" --seed 1 --threads 1 parameters bernully 0.5 "$n" \
            plevels 0.5 "$reps" "${more[@]}")")
        pair+=("$(seconds halves parameters bernully 0.5 "$n" plevels 0.5 "$halfReps" "${more[@]}")")
        two+=("$(seconds "$after" --seed 1 --threads 2 parameters bernully 0.5 "$n" \
            plevels 0.5 "$reps" "${more[@]}")")
    done
    t1=$(printf '%s\n' "${one[@]}" | least)
    th=$(printf '%s\n' "${pair[@]}" | least)
    t2=$(printf '%s\n' "${two[@]}" | least)
    printf '%-46s %8s %8s %8s %8s %8s %8s\n' "p = 0.5, n = $n, plevels $reps ${more[*]}" "$t1" "$th" \
        "$t2" "$(awk -v a="$t1" -v b="$t2" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v a="$t1" -v b="$th" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v a="$th" -v b="$t2" 'BEGIN { printf "%.2f", a / b }')"
done
