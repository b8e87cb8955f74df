#!/usr/bin/env bash
# Sets up and builds Merovista and starts the program on the demo installation: on first use the
# program lays it out itself (template school "000" and school "001" below build/demo, or
# $MEROVISTA_DEMO) and points its "MerovistaStart.ini" at it. When the checkout's path is so long that
# the data folder would not fit the school list's 100-character path field, the demo goes below
# ~/.local/share instead. Further arguments go to the program ("/Admin" for the administrator menu).
# The teacher edition is the link "tessaron" beside it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" debug >/dev/null
demo="$here/build/demo"
if [ "${#demo}" -gt 70 ]; then demo="${XDG_DATA_HOME:-$HOME/.local/share}/merovista-demo"; fi
demo="${MEROVISTA_DEMO:-$demo}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
exec "$here/build/debug/app/merovista" --demo "$demo" "$@"
