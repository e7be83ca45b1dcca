#!/usr/bin/env bash
# Peak memory of studies on 1, 2 and 8 workers, side by side, with what each further worker
# adds: small p, large n, many workers, on both random sources. Time and peak resident set from
# /usr/bin/time.
# Usage: bench/memory.sh [PATH/TO/sivrak-cli]   (default: build/release/cli/sivrak-cli)
set -u
cli=${1:-$(dirname "$0")/../build/release/cli/sivrak-cli}
[ -x /usr/bin/time ] || { echo "memory.sh needs /usr/bin/time (Debian package time)"; exit 1; }
measured=$(mktemp)
trap 'rm -f "$measured"' EXIT

studies=(
    "parameters bernully 0.0001 100 plevels 0.0001 50000"
    "parameters bernully 0.0001 100 plevels 0.0001 5000"
    "parameters bernully 0.001 100 plevels 0.001 5000 power 0.05 100"
    "parameters bernully 0.001 10000000 plevels 0.001 2"
    "parameters bernully 0.05 1000 plevels 0.05 1000 power 0.05 1000"
    "parameters exponential 0.5 10000000 plevels 0.5 64"
    "parameters exponential 0.0001 100000 plevels 0.0001 200"
)
printf '%-8s %-66s %8s %9s %8s %9s %8s %9s %11s\n' source "study (--seed 1 ... save -)" "1: s" \
    "1: MB" "2: s" "2: MB" "8: s" "8: MB" "MB/worker"
for source in classic philox; do
for study in "${studies[@]}"; do
    read -ra words <<<"$study"
    row=()
    mb=()
    for workers in 1 2 8; do
        /usr/bin/time -o "$measured" -f '%e %M' "$cli" --source "$source" --threads "$workers" \
            --seed 1 "${words[@]}" save - >/dev/null 2>&1
        read -r seconds kib <"$measured"
        row+=("$seconds" "$(awk -v k="$kib" 'BEGIN { printf "%.1f", k / 1024 }')")
        mb+=("$kib")
    done
    per=$(awk -v a="${mb[0]}" -v b="${mb[2]}" 'BEGIN { printf "%.2f", (b - a) / 7 / 1024 }')
    printf '%-8s %-66s %8s %9s %8s %9s %8s %9s %11s\n' "$source" "$study" "${row[@]}" "$per"
done
done
