#!/usr/bin/env bash
# Builds a Release tree and runs every benchmark program (not part of the tests).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" bench >/dev/null
for b in "$here"/build/release/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  (cd "$(mktemp -d)" && "$b" "$@")
done
