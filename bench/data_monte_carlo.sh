#!/usr/bin/env bash
# The Monte Carlo p-value of the user's data, 10^4 values at B = 10^5 samples (p0 = 0.25), on
# two workers of philox and on the classic source: this build beside another (the build before
# a change), wall-clock seconds best of five and the ratio, the peak resident set
# (/usr/bin/time), and R's chisq.test(simulate.p.value = TRUE, B = 1e5) on the data's groups,
# timed once, where Rscript is installed (R=0 leaves it out: it takes a minute).
# Usage: bench/data_monte_carlo.sh BEFORE/sivrak-cli [AFTER/sivrak-cli]
#   (AFTER defaults to build/release/cli/sivrak-cli)
set -u
before=${1:?usage: bench/data_monte_carlo.sh BEFORE/sivrak-cli [AFTER/sivrak-cli]}
after=${2:-$(dirname "$0")/../build/release/cli/sivrak-cli}
[ -x /usr/bin/time ] || { echo "data_monte_carlo.sh needs /usr/bin/time (Debian package time)"; exit 1; }
. "$(dirname "$0")/best_of.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 10^4 values of the geometric law of 0.25 by the transform, from awk's generator: data that
# fit p0, so that the samples are grouped as the data are.
awk 'BEGIN { srand(20270104); for (i = 0; i < 10000; ++i) print int(log(1 - rand()) / log(0.75)) }' \
    >"$work/data.txt"
p0=0.25
samples=100000

printf '%-30s %9s %9s %7s %10s\n' "B = $samples, n = 10^4" "before: s" "after: s" ratio "after: MB"
for source in "philox --threads 2" "classic"; do
    read -r -a words <<<"--source $source"
    tb=$(best_of 5 "$before" --seed 1 "${words[@]}" --monte-carlo "$samples" test "$work/data.txt" "$p0")
    ta=$(best_of 5 "$after" --seed 1 "${words[@]}" --monte-carlo "$samples" test "$work/data.txt" "$p0")
    /usr/bin/time -o "$work/measured" -f '%M' "$after" --seed 1 "${words[@]}" \
        --monte-carlo "$samples" test "$work/data.txt" "$p0" >/dev/null
    awk -v s="$source" -v b="$tb" -v a="$ta" -v kb="$(cat "$work/measured")" \
        'BEGIN { printf "%-30s %9.3f %9.3f %6.1fx %10.1f\n", s, b, a, b / a, kb / 1024 }'
done
# This build's Pearson p-value on those data (its standard error beside it), for R's below.
"$after" --seed 1 --source philox --monte-carlo "$samples" test "$work/data.txt" "$p0" |
    awk -F, 'NR == 2 { printf "sivrak-cli, regrouped samples: p = %.5f (%.5f)\n", $6, $7 }'
[ "${R:-1}" = 0 ] && exit 0
command -v Rscript >/dev/null || { echo "R: Rscript not installed (Debian package r-base-core)"; exit 0; }

# R fixes the groups: the data's, made by the rule sivrak-cli groups by (from value 0 up, each
# group expecting at least 5, the last value the open tail, a last group short of 5 joining the
# one before); sivrak-cli groups each sample by that rule afresh. R draws the B samples' n
# values at once, sample.int(groups, B n, TRUE, prob = p), a matrix of B n integers (10^9 here).
/usr/bin/time -o "$work/measured" -f '%M' Rscript - "$work/data.txt" "$p0" "$samples" <<'RCODE'
a <- commandArgs(TRUE); x <- scan(a[1], quiet = TRUE); p0 <- as.numeric(a[2]); B <- as.numeric(a[3])
n <- length(x); k <- max(x) + 1
counts <- tabulate(x + 1, k); probs <- p0 * (1 - p0)^(0:(k - 1)); probs[k] <- 1 - sum(probs[-k])
g <- integer(k); open <- 0; group <- 1
for (v in 1:k) { if (n * open >= 5) { group <- group + 1; open <- 0 }; g[v] <- group; open <- open + probs[v] }
if (n * open < 5 && group > 1) g[g == group] <- group - 1
set.seed(1)
t <- system.time(r <- chisq.test(tapply(counts, g, sum), p = tapply(probs, g, sum),
                                 simulate.p.value = TRUE, B = B))
cat(sprintf("R %s, %d groups: %.3f s (p = %.5f)", getRversion(), max(g), t[["elapsed"]], r$p.value))
RCODE
awk -v kb="$(cat "$work/measured")" 'BEGIN { printf ", peak %.0f MB\n", kb / 1024 }'
