#!/usr/bin/env bash
# Builds a Release tree and runs every benchmark program (not part of the tests), then every benchmark
# script (bench/*/bench_*.py), which starts the built programs from outside. Each runs to its end in a
# temporary folder of its own, which is its current folder and its TMPDIR and is removed afterwards,
# whatever it left there. Fails (status 1, naming them) when a program or script failed or one of its
# benchmarks stopped with an error; the others still run. Arguments go to every benchmark program
# (e.g. --benchmark_filter=Zeugnis).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Everything runs below one temporary folder of the script (the build's tools and Qt's runtime folder
# "runtime-<user>" when XDG_RUNTIME_DIR is not set included), removed at the end: the temporary folder
# is left as it was found.
top="$(mktemp -d)"
trap 'rm -rf "$top"' EXIT
TMPDIR="$top" "$here/scripts/setup.sh" bench >/dev/null
# The benchmarks are headless: their windows go to Qt's offscreen platform unless another is chosen.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
failed=()
# run <name> <command…>: the command in a fresh temporary folder; its failure is noted in failed.
run() {
  local name="$1" status=0 scratch
  shift
  echo "== $name"
  scratch="$(mktemp -d -p "$top")"
  (cd "$scratch" && TMPDIR="$scratch" "$@") || status=$?
  if [ "$status" -ne 0 ]; then
    failed+=("$name (Status $status)")
  elif [ -f "$scratch/.results.json" ]; then
    local errors
    errors="$(python3 -c 'import json, sys
print(" ".join(b["name"] for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("error_occurred")))' \
      "$scratch/.results.json")"
    [ -z "$errors" ] || failed+=("$name (Fehler in: $errors)")
  fi
  left="$(cd "$scratch" && find . -mindepth 1 -maxdepth 1 ! -name .results.json -printf '%P ' 2>/dev/null || true)"
  [ -z "$left" ] || echo "   (hinterlassen und entfernt: $left)"
  rm -rf "$scratch"
}
for b in "$here"/build/release/bench/*/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  run "$(basename "$b")" "$b" --benchmark_out=.results.json --benchmark_out_format=json "$@"
done
for s in "$here"/bench/*/bench_*.py; do
  [ -f "$s" ] || continue
  run "$(basename "$s")" python3 "$s" --build "$here/build/release"
done
if ((${#failed[@]})); then
  printf 'Fehlgeschlagen: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "Alle Benchmarks gelaufen"
