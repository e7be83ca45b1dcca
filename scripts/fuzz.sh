#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS (60 by default): the report
# parser alone (report_parse_fuzz), whole reports read into a document (report_fuzz), and the
# reader of a sweep's parts (combine_fuzz), the reader of a true model's pmf (pmf_fuzz) and the
# reader of the user's data (data_fuzz), each from a seed corpus of its own.
# Fails on any crash, timeout or sanitizer report; the failing input is left in
# build/fuzz/artifacts. The committed seed corpus is only read: new inputs go to a scratch copy.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz

CC=clang CXX=clang++ cmake -S tests/fuzz -B "$build" -G Ninja
cmake --build "$build" -j2

work=$(mktemp -d "${TMPDIR:-/tmp}/sivrak-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

for run in report_parse_fuzz:corpus report_fuzz:corpus combine_fuzz:combine_corpus pmf_fuzz:pmf_corpus \
    data_fuzz:data_corpus; do
    target=${run%%:*}
    seeds=tests/fuzz/${run#*:}
    mkdir "$work/$target"
    cp "$seeds"/* "$work/$target"/
    "$build/$target" \
        -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/" \
        "$work/$target" "$seeds"
done
