#!/usr/bin/env bash
# A sweep that decides the six named statistics of the power-divergence family on the same
# samples, against the same sweep deciding Pearson's alone: the samples are drawn and grouped
# once either way, so the six cost only their terms. Wall-clock time, best of five, all cores
# and one; then the peak resident set (/usr/bin/time) of a sweep of the six statistics over
# many n on 1, 2 and 8 workers.
# Usage: bench/statistics.sh [PATH/TO/sivrak-cli]   (default: build/release/cli/sivrak-cli)
set -u
cli=${1:-$(dirname "$0")/../build/release/cli/sivrak-cli}
six=pearson,log-likelihood,freeman-tukey,mod-log-likelihood,neyman,cressie-read

. "$(dirname "$0")/best_of.sh"
# The sweep with the statistics $2 on $1 workers (all: one a processor).
sweep() {
    local threads=()
    [ "$1" = all ] || threads=(--threads "$1")
    "$cli" --source philox --seed 1 "${threads[@]}" --statistic "$2" \
        parameters exponential 0.3 100 sweep 0.3,0.35,0.4,0.45 20,50,100,200,500 0.01,0.05 100000
}

printf '%-10s %12s %12s %7s\n' workers "pearson: s" "six: s" ratio
for threads in all 1; do
    one=$(best_of 5 sweep "$threads" pearson)
    all=$(best_of 5 sweep "$threads" "$six")
    awk -v w="$threads" -v a="$one" -v b="$all" \
        'BEGIN { printf "%-10s %12.3f %12.3f %6.2fx\n", w, a, b, b / a }'
done

# Memory: six statistics (and Pearson's alone beside them) x 20 n up to 20,000 x 4 p0 x 3
# levels: 1,440 rows of the six.
[ -x /usr/bin/time ] || { echo "the memory needs /usr/bin/time (Debian package time)"; exit 1; }
measured=$(mktemp)
trap 'rm -f "$measured"' EXIT
ns=$(seq -s, 1000 1000 20000)
printf '\n%-8s %9s %12s %9s %12s\n' workers "six: s" "six: peak MB" "one: s" "one: peak MB"
for workers in 1 2 8; do
    row=()
    for statistics in "$six" pearson; do
        /usr/bin/time -o "$measured" -f '%e %M' "$cli" --source philox --seed 1 \
            --threads "$workers" --statistic "$statistics" parameters exponential 0.3 100 \
            sweep 0.3,0.35,0.4,0.45 "$ns" 0.01,0.05,0.1 500 >/dev/null 2>&1 || exit 1
        read -r seconds kb <"$measured"
        row+=("$seconds" "$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')")
    done
    printf '%-8s %9s %12s %9s %12s\n' "$workers" "${row[@]}"
done
