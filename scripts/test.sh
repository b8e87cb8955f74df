#!/usr/bin/env bash
# Installs what the tests need, builds the debug tree build/debug with sanitizers and every test
# (scripts/setup.sh debug), then runs the whole test suite headless. Under CI (CI set) a test whose
# outside program is missing fails instead of skipping.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" debug
export QT_QPA_PLATFORM=offscreen
cd "$here/build/debug"
status=0
ctest --output-on-failure --parallel "$(nproc)" "$@" || status=$?
if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
  # Repeat the failed checks last, where a shortened log still shows them.
  echo "---- failed checks ----"
  grep -E -A6 "^[^ ]*:[0-9]+: Failure|^\[  FAILED  \]|ERROR: AddressSanitizer|runtime error:" \
    Testing/Temporary/LastTest.log | cut -c1-300 | head -n 80 || true
fi
exit "$status"
