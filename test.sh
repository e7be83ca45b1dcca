#!/usr/bin/env bash
# Builds Sivrak and passes every test: a normal build, bounded fuzzing runs of the report parser
# and reader, then the whole suite again under the address and undefined-behaviour sanitizers.
# Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh --tests

jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"
# run.sh on that build, from another folder.
tests/run_test.sh

# The report parser alone and the whole report reader against arbitrary bytes, each for a
# bounded time.
FUZZ_SECONDS=${FUZZ_SECONDS:-60} scripts/fuzz.sh

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSIVRAK_SANITIZE=ON \
      -DSIVRAK_BENCH=OFF
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure -j"$jobs"
