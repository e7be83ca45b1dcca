#!/usr/bin/env bash
# Takes the README's pictures of the window on a virtual X server: docs/start.png, the three
# pages, the sweep's dialog and page, the Model menu, the model dialog refusing a value and the
# progress of a long study.
# Needs xvfb and xauth (apt-get install xvfb xauth); build the tests first.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
xvfb-run -a -s "-screen 0 1024x768x24" "$build/tests/app/take_screenshots" docs
