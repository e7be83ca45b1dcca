#!/usr/bin/env bash
# The planner's question, H0: p0 = 0.3 against a true p = 0.4 at the 5% level, what n reaches
# a power of 0.8: what the n-for-power step costs against the sweep that answers it as surely,
# the power at every n from the least the step evaluated to the greatest, each from the same
# repetitions. Wall-clock time, best of three, all cores, and the n each evaluated. Then the
# peak memory of a sweep of many hypotheses and levels (3001 p0 x 2000 levels, 6 million
# rows) on 1, 8 and 64 workers.
# Usage: bench/planner.sh [PATH/TO/sivrak-cli]   (default: build/release/cli/sivrak-cli)
set -u
cli=${1:-$(dirname "$0")/../build/release/cli/sivrak-cli}
[ -x /usr/bin/time ] || { echo "planner.sh needs /usr/bin/time (Debian package time)"; exit 1; }
measured=$(mktemp)
answer=$(mktemp)
trap 'rm -f "$measured" "$answer"' EXIT

. "$(dirname "$0")/best_of.sh"

printf '%-12s %6s %7s %6s %9s %8s %9s %8s %7s\n' method reps answer "n: s" "n: sizes" \
    "range" "sweep: s" "sizes" ratio
for method in exponential bernully; do
    for reps in 2000 10000; do
        step=(--seed 1 parameters "$method" 0.4 100 n-for-power 0.3 0.8 0.05 "$reps")
        "$cli" "${step[@]}" >"$answer" || exit 1
        n=$(sed -n 's/^# n = \([0-9]*\):.*/\1/p' "$answer")
        sizes=$(awk -F, 'NR > 2 { print $3 }' "$answer" | sort -n)
        least=$(head -1 <<<"$sizes")
        greatest=$(tail -1 <<<"$sizes")
        count=$(wc -l <<<"$sizes")
        every=$(seq -s, "$least" "$greatest")
        t_step=$(best_of 3 "$cli" "${step[@]}")
        t_sweep=$(best_of 3 "$cli" --seed 1 parameters "$method" 0.4 100 sweep 0.3 "$every" \
            0.05 "$reps")
        awk -v m="$method" -v r="$reps" -v n="${n:-none}" -v a="$t_step" -v c="$count" \
            -v lo="$least" -v hi="$greatest" -v b="$t_sweep" \
            'BEGIN { printf "%-12s %6d %7s %6.3f %9d %8s %9.3f %8d %6.1fx\n", m, r, n, a, c,
                     lo "-" hi, b, hi - lo + 1, b / a }'
    done
done

echo
p0s=$(awk 'BEGIN { for (i = 0; i <= 3000; ++i) printf "%s%.4f", (i ? "," : ""), 0.1 + i * 0.0001 }')
levels=$(awk 'BEGIN { for (i = 0; i < 2000; ++i) printf "%s%.5f", (i ? "," : ""), 0.0001 + i * 0.0004 }')
printf '%-58s %8s %9s\n' "sweep of 3001 p0 x 2000 levels, n = 30, 64 repetitions" "s" "MB"
for workers in 1 8 64; do
    /usr/bin/time -o "$measured" -f '%e %M' "$cli" --seed 1 --threads "$workers" \
        parameters exponential 0.3 100 sweep "$p0s" 30 "$levels" 64 >/dev/null || exit 1
    read -r seconds kib <"$measured"
    printf '%-58s %8s %9.1f\n' "--threads $workers" "$seconds" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')"
done
