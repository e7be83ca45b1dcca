#!/usr/bin/env bash
# What estimating p from each sample costs a sweep: the same samples tested against a p0 given,
# with p by maximum likelihood (its classes and groups made anew for every sample, where a p0
# shares them) and by the grouped likelihood (that, and a root of the grouped score found for
# every sample). Wall-clock time, best of five, all cores and one; then the peak resident set
# (/usr/bin/time) of each on 1, 2 and 8 workers.
# Usage: bench/estimated.sh [PATH/TO/sivrak-cli]   (default: build/release/cli/sivrak-cli)
set -u
cli=${1:-$(dirname "$0")/../build/release/cli/sivrak-cli}

. "$(dirname "$0")/best_of.sh"
# The sweep of hypothesis $2 on $1 workers (all: one a processor), n $3.
sweep() {
    local threads=()
    [ "$1" = all ] || threads=(--threads "$1")
    "$cli" --source philox --seed 1 "${threads[@]}" \
        parameters exponential 0.3 100 sweep "$2" "$3" 0.01,0.05 100000
}

ns=20,50,100,200,500
printf '%-8s %10s %10s %10s %8s %8s\n' workers "given: s" "ml: s" "grouped: s" "ml/g" "grp/g"
for threads in all 1; do
    given=$(best_of 5 sweep "$threads" 0.3 "$ns")
    ml=$(best_of 5 sweep "$threads" ml "$ns")
    grouped=$(best_of 5 sweep "$threads" grouped "$ns")
    awk -v w="$threads" -v a="$given" -v b="$ml" -v c="$grouped" \
        'BEGIN { printf "%-8s %10.3f %10.3f %10.3f %7.2fx %7.2fx\n", w, a, b, c, b / a, c / a }'
done

[ -x /usr/bin/time ] || { echo "the memory needs /usr/bin/time (Debian package time)"; exit 1; }
measured=$(mktemp)
trap 'rm -f "$measured"' EXIT
printf '\n%-8s %16s %16s %16s\n' workers "given: peak MB" "ml: peak MB" "grouped: peak MB"
for workers in 1 2 8; do
    row=()
    for hypothesis in 0.3 ml grouped; do
        /usr/bin/time -o "$measured" -f '%M' "$cli" --source philox --seed 1 --threads "$workers" \
            parameters exponential 0.3 100 sweep "$hypothesis" 1000,5000,20000 0.05 2000 \
            >/dev/null 2>&1 || exit 1
        row+=("$(awk -v k="$(cat "$measured")" 'BEGIN { printf "%.1f", k / 1024 }')")
    done
    printf '%-8s %16s %16s %16s\n' "$workers" "${row[@]}"
done
