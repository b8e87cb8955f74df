#!/usr/bin/env bash
# Builds a Release tree and runs every benchmark program (not part of the tests), then every benchmark
# script (bench/*/bench_*.py), which starts the built programs from outside.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh" bench >/dev/null
for b in "$here"/build/release/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  (cd "$(mktemp -d)" && "$b" "$@")
done
for s in "$here"/bench/*/bench_*.py; do
  [ -f "$s" ] || continue
  echo "== $(basename "$s")"
  python3 "$s" --build "$here/build/release"
done
