#!/usr/bin/env bash
# Builds the report-reader fuzz target with clang and runs it for FUZZ_SECONDS (60 by default).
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
cp "$seeds"/* "$work"/
mkdir -p "$build/artifacts"

"$build/report_fuzz" \
    -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/" \
    "$work" "$seeds"
