#!/usr/bin/env bash
# The size-corrected sweep of 4 p0 x 4 n at B = 10^5 null samples on two workers, against R's
# chisq.test(simulate.p.value = TRUE, B = 1e5), which simulates the statistic's null law for one
# table of fixed probabilities the way the sweep does at each n and p0. The sweep: p0 = 0.3,
# 0.35, 0.4, 0.45 against the transform's p = 0.3, n = 1250, 2500, 5000 and 10000, level 0.05,
# REPS samples each (default 10,000), on two processors (the script pins itself, as
# bench/workers.sh does), best of three; the same sweep without --size-correct beside it. R: one
# run at each n of a table of n values drawn from the geometric law of 0.3 and grouped under
# p0 = 0.3 (each class a group while it expects 5, the rest one group), whose time does not
# depend on p0, so that R's share of the same work is four times the sum over the four n (its
# tests of the sweep's own samples, which would add to it, are left out). R runs on one
# processor: it has no parallel simulation.
# Usage: [CPUS=C1,C2] [REPS=N] [SKIP_R=1] bench/size_correct.sh [SIVRAK-CLI]
#   CPUS: two processors (default: the first two this shell may run on); REPS: the sweep's
#   repetitions; SKIP_R: leave R out (the repository does not install it: apt-get install
#   r-base-core to measure it).
set -u
reps=${REPS:-10000}
cli=${1:-$(dirname "$0")/../build/release/cli/sivrak-cli}
. "$(dirname "$0")/best_of.sh"
pin_to_two "${CPUS:-}"
ns=(1250 2500 5000 10000)
sweep() {
    "$cli" --source philox --seed 1 --threads 2 "$@" parameters exponential 0.3 100 \
        sweep 0.3,0.35,0.4,0.45 "$(IFS=,; echo "${ns[*]}")" 0.05 "$reps"
}
corrected=$(best_of 3 sweep --size-correct 100000)
plain=$(best_of 3 sweep)
printf 'size-corrected sweep (B = 100000, REPS = %s) on processors %s: %.2f s; without: %.2f s\n' \
    "$reps" "$cpus" "$corrected" "$plain"
[ -n "${SKIP_R:-}" ] && exit 0
command -v Rscript >/dev/null || { echo "no Rscript: R's part skipped"; exit 0; }

r=0
for n in "${ns[@]}"; do
    read -r groups t < <(taskset -c "${cpus%%,*}" Rscript -e "
        set.seed(1); n <- $n; p0 <- 0.3
        k <- 0; while (n * dgeom(k, p0) >= 5 && n * pgeom(k, p0, lower.tail = FALSE) >= 5) k <- k + 1
        p <- c(dgeom(0:(k - 1), p0), pgeom(k - 1, p0, lower.tail = FALSE))
        x <- tabulate(pmin(rgeom(n, p0), k) + 1, k + 1)
        cat(length(p), system.time(chisq.test(x, p = p, simulate.p.value = TRUE, B = 1e5))[['elapsed']], '\n')")
    printf "R's chisq.test, n = %s, %s groups: %.2f s\n" "$n" "$groups" "$t"
    r=$(awk -v a="$r" -v b="$t" 'BEGIN { print a + 4 * b }')
done
awk -v r="$r" -v s="$corrected" 'BEGIN {
    printf "R on the same null samples (4 p0 x the 4 n): %.1f s; the sweep faster by %.0fx\n", r, r / s }'
