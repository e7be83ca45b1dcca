#!/usr/bin/env bash
# Exports every kind of page of a few studies as PNG, SVG and CSV into a folder, for comparing
# two builds byte for byte after a change that must not change what is drawn:
#   scripts/export-pages.sh build-a/cli/sivrak-cli /tmp/a
#   scripts/export-pages.sh build-b/cli/sivrak-cli /tmp/b && diff -r /tmp/a /tmp/b
set -euo pipefail
cli=$(realpath "$1")
out=$2
mkdir -p "$out"
cd "$out"
each() {  # NAME, then the steps before the export
    local name=$1
    shift
    for ext in png svg csv; do
        "$cli" --seed 3 "$@" export "$name.$ext" > /dev/null
    done
}
each bar-exp parameters exponential 0.3 100 generate
each bar-tail parameters bernully 0.05 2000 generate
each bar-large parameters exponential 0.5 50000 generate
each plevels parameters exponential 0.3 100 plevels 0.3 500
each plevels-small-p parameters bernully 0.0001 300 plevels 0.0001 40
each power parameters exponential 0.3 100 plevels 0.3 200 power 0.05 100
for ext in png svg csv; do
    "$cli" --seed 3 --error-bands parameters exponential 0.3 100 plevels 0.35 300 \
        export "plevels-bands.$ext" power 0.01 80 export "power-bands.$ext" > /dev/null
done
each sweep parameters exponential 0.4 100 sweep 0.2,0.3,0.5 20,40,80 0.01,0.05 200
each sweep-p parameters exponential 0.3 100 sweep-p 0.35,0.4 0.3 50,100 0.05 200
each n-for-power parameters exponential 0.4 100 n-for-power 0.3 0.8 0.05 300
"$cli" --seed 3 parameters exponential 0.3 100 generate save report.txt > /dev/null
for ext in png svg; do
    "$cli" --seed 3 open report.txt export "bar-read.$ext" > /dev/null
done
