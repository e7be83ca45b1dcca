#!/usr/bin/env bash
# Builds Sivrak and opens its window, passing the arguments on (sivrak [--seed N] [FILE]).
# `./run.sh --cli STEP...` runs the batch front end sivrak-cli instead. Installs what it needs
# first.
set -euo pipefail
cd "$(dirname "$0")"
scripts/ensure-packages.sh >&2

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
cmake --build build/release -j"$(nproc)" --target sivrak sivrak-cli >&2

if [ "${1:-}" = "--cli" ]; then
    shift
    exec build/release/cli/sivrak-cli "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no display to open the Sivrak window on; the batch front end works without one: ./run.sh --cli --help" >&2
    exit 1
fi
exec build/release/app/sivrak "$@"
