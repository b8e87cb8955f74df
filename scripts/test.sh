#!/usr/bin/env bash
# Sets up and builds like scripts/run.sh, then runs the whole test suite headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" debug
export QT_QPA_PLATFORM=offscreen
cd "$here/build/debug"
ctest --output-on-failure --parallel "$(nproc)" "$@"
