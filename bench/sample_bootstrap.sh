#!/usr/bin/env bash
# The bootstrap of each sample where p is estimated (--size-correct with ml or grouped): a
# sweep of REPS samples (default 2,000) of n = 50 from the transform's p = 0.3, each
# bootstrapped on B = 200 samples, on one and two workers (the script pins itself to two
# processors, as bench/workers.sh does), best of three, beside the same sweep without the
# option; and what one bootstrap sample costs, (corrected - plain) / (REPS B).
# Usage: [CPUS=C1,C2] [REPS=N] bench/sample_bootstrap.sh [SIVRAK-CLI]
set -u
reps=${REPS:-2000}
cli=${1:-$(dirname "$0")/../build/release/cli/sivrak-cli}
. "$(dirname "$0")/best_of.sh"
pin_to_two "${CPUS:-}"
sweep() { # THREADS HYPOTHESIS [OPTION...]
    local threads=$1 hypothesis=$2
    shift 2
    "$cli" --source philox --seed 1 --threads "$threads" "$@" parameters exponential 0.3 100 \
        sweep "$hypothesis" 50 0.05 "$reps"
}
for hypothesis in ml grouped; do
    for threads in 1 2; do
        boot=$(best_of 3 sweep "$threads" "$hypothesis" --size-correct 200)
        plain=$(best_of 3 sweep "$threads" "$hypothesis")
        awk -v h="$hypothesis" -v t="$threads" -v b="$boot" -v p="$plain" -v r="$reps" 'BEGIN {
            printf "%s, %d worker(s), REPS = %d, B = 200, n = 50: %.3f s (without: %.3f s), %.2f us a bootstrap sample\n",
                h, t, r, b, p, (b - p) / (r * 200) * 1e6 }'
    done
done
