#!/usr/bin/env bash
# The power at 4 p0 x 4 n (10,000 repetitions each) as a statistician would get it from
# sivrak-cli: one sweep command, against the same work as 16 separate commands (one sweep of
# one p0 and one n each, as a shell loop runs them), and against the loop a sweep replaces:
# one plevels and power command for each n, whose curve holds the 4 p0 among its 21 (with the
# dummy plevels step and 21 hypotheses' work). Wall-clock time, best of five, all cores.
# Usage: bench/sweep.sh [PATH/TO/sivrak-cli]   (default: build/release/cli/sivrak-cli)
set -u
cli=${1:-$(dirname "$0")/../build/release/cli/sivrak-cli}
p0s=(0.3 0.35 0.4 0.45)
ns=(20 50 100 200)

. "$(dirname "$0")/best_of.sh"
one_sweep() {
    "$cli" --seed 1 parameters "$1" 0.3 100 sweep "$(IFS=,; echo "${p0s[*]}")" \
        "$(IFS=,; echo "${ns[*]}")" 0.05 10000
}
separate() {
    for n in "${ns[@]}"; do
        for p0 in "${p0s[@]}"; do
            "$cli" --seed 1 parameters "$1" 0.3 100 sweep "$p0" "$n" 0.05 10000 || return
        done
    done
}
power_loop() {
    for n in "${ns[@]}"; do
        "$cli" --seed 1 parameters "$1" 0.3 "$n" plevels 0.3 10000 power 0.05 "$n" export - || return
    done
}

printf '%-12s %9s %13s %7s %13s %7s\n' method "sweep: s" "16 sweeps: s" ratio "power loop: s" ratio
for method in exponential bernully; do
    sweep=$(best_of 5 one_sweep "$method")
    apart=$(best_of 5 separate "$method")
    loop=$(best_of 5 power_loop "$method")
    awk -v m="$method" -v s="$sweep" -v a="$apart" -v l="$loop" \
        'BEGIN { printf "%-12s %9.3f %13.3f %6.2fx %13.3f %6.2fx\n", m, s, a, a / s, l, l / s }'
done
