#!/usr/bin/env bash
# Installs what the tests need, builds the debug tree build/debug with sanitizers and every test
# (scripts/setup.sh debug), then runs the whole test suite headless, saying at each step what it does.
# Under CI (CI set) a test whose outside program is missing fails instead of skipping, and each phase
# (packages, configuring, building, tests) ends with its time. Arguments go to ctest (e.g. -R '^forms').
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
say() { printf '==> %s\n' "$*"; }
case "${CI:-}" in ""|0|false) under_ci=false ;; *) under_ci=true ;; esac
started=$SECONDS

say "Vorbereitung: fehlende Pakete, dann den Testbaum bauen (build/debug mit Sanitizern, beim ersten Mal lange)"
"$here/scripts/setup.sh" debug
export QT_QPA_PLATFORM=offscreen
cd "$here/build/debug"
groups="$(ctest -N "$@" | sed -n 's/^Total Tests: //p')"
say "Starte ${groups:-die} Testgruppen, $(nproc) zugleich (ctest; jede Zeile ist eine fertige Gruppe)"
tests_started=$SECONDS
status=0
ctest --output-on-failure --parallel "$(nproc)" "$@" || status=$?
if $under_ci; then
  took=$((SECONDS - tests_started)) all=$((SECONDS - started))
  say "Zeit für die Tests: $((took / 60)) min $((took % 60)) s; insgesamt $((all / 60)) min $((all % 60)) s"
fi
if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
  # Repeat the failed checks last, where a shortened log still shows them.
  echo "---- failed checks ----"
  grep -E -A6 "^[^ ]*:[0-9]+: Failure|^\[  FAILED  \]|ERROR: AddressSanitizer|runtime error:" \
    Testing/Temporary/LastTest.log | cut -c1-300 | head -n 80 || true
fi
if [ "$status" -eq 0 ]; then say "Alle Tests bestanden"; else say "Tests fehlgeschlagen (Status $status)"; fi
exit "$status"
