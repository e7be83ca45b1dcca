#!/usr/bin/env bash
# Builds the report fuzz targets with clang and runs each for FUZZ_SECONDS (60 by default): the
# parser alone (report_parse_fuzz), then whole reports read into a document (report_fuzz).
# Fails on any crash, timeout or sanitizer report; the failing input is left in
# build/fuzz/artifacts. The committed seed corpus is only read: new inputs go to a scratch copy.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
seeds=tests/fuzz/corpus

CC=clang CXX=clang++ cmake -S tests/fuzz -B "$build" -G Ninja
cmake --build "$build" -j2

work=$(mktemp -d "${TMPDIR:-/tmp}/sivrak-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/artifacts"

for target in report_parse_fuzz report_fuzz; do
    mkdir "$work/$target"
    cp "$seeds"/* "$work/$target"/
    "$build/$target" \
        -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/" \
        "$work/$target" "$seeds"
done
