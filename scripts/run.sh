#!/usr/bin/env bash
# Sets up and builds Merovista, lays out a demo school if there is none, and starts the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" debug >/dev/null
demo="${MEROVISTA_DEMO:-$here/build/demo}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
exec "$here/build/debug/app/merovista" --demo "$demo" "$@"
