#!/usr/bin/env bash
# Builds Sivrak and starts it, passing the arguments on. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh >&2

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
cmake --build build/release -j"$(nproc)" --target sivrak-cli >&2
if [ $# -eq 0 ]; then
    # A short demonstration study: one sample, the p-levels against the true p, the power.
    set -- --seed 1 parameters exponential 0.3 100 generate save - \
        plevels 0.3 1000 save - power 0.05 100 save -
fi
exec build/release/cli/sivrak-cli "$@"
