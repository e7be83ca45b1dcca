#!/usr/bin/env bash
# Builds Sivrak and starts it, passing the arguments on. Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh >&2

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
cmake --build build/release -j"$(nproc)" --target sivrak-cli >&2
exec build/release/cli/sivrak-cli "$@"
