#!/usr/bin/env bash
# Peak memory and time of combine adding up a sweep of a million rows (100 p0 x 100 n x 100
# levels) cut into 64 parts, the parts' tables (some 5.6 GB) streamed to it through a pipe, and
# whether the sum is the table of the sweep run whole, byte for byte. Time and peak resident
# set from /usr/bin/time; the parts are made as they are read, so nothing goes to disk but the
# two tables compared.
# Usage: bench/combine.sh [PATH/TO/sivrak-cli] [PARTS]   (defaults: build/release, 64)
set -u
cli=${1:-$(dirname "$0")/../build/release/cli/sivrak-cli}
parts=${2:-64}
[ -x /usr/bin/time ] || { echo "combine.sh needs /usr/bin/time (Debian package time)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sweep=(--source philox --seed 1 --threads 2 parameters exponential 0.3 100
       sweep "$(LC_ALL=C seq -s, 0.005 0.005 0.5)" "$(seq -s, 20 119)"
       "$(LC_ALL=C seq -s, 0.001 0.001 0.1)" "$parts")
for part in $(seq "$parts"); do
    "$cli" --part "$part/$parts" "${sweep[@]}"
done | /usr/bin/time -o "$work/measured" -f '%e %U %M' "$cli" combine - >"$work/sum.csv"
read -r seconds user kib <"$work/measured"
"$cli" "${sweep[@]}" >"$work/whole.csv"
same=$(cmp -s "$work/sum.csv" "$work/whole.csv" && echo "the whole sweep's table" || echo "NOT the whole sweep's table")
printf 'combine of %d parts of %d rows: %s s (%s s of processor time), peak %.1f MB; the sum is %s\n' \
    "$parts" "$(($(wc -l <"$work/whole.csv") - 1))" "$seconds" "$user" \
    "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$same"
