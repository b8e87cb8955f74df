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
# The tree compiles with clang too (scripts/clang_check.py: every file with -fsyntax-only). It costs about
# an hour of processor time (1,046 files), which on two cores would add half an hour to the suite: it runs
# here with 8 cores or more, or when MEROVISTA_CLANG_CHECK=1; MEROVISTA_CLANG_CHECK=0 leaves it out.
clang_check="${MEROVISTA_CLANG_CHECK:-auto}"
if [ "$clang_check" = auto ]; then
  if [ "$(nproc)" -ge 8 ]; then clang_check=1; else clang_check=0; fi
fi
if [ "$clang_check" = 1 ]; then
  say "Prüfe, dass der Baum auch mit clang übersetzt (scripts/clang_check.py, build/clang)"
  check_started=$SECONDS
  python3 "$here/scripts/clang_check.py" --jobs "$(nproc)" | tail -n 40 || status=1
  if $under_ci; then
    took=$((SECONDS - check_started))
    say "Zeit für die clang-Prüfung: $((took / 60)) min $((took % 60)) s"
  fi
else
  say "clang-Prüfung ausgelassen ($(nproc) Kerne; mit MEROVISTA_CLANG_CHECK=1 läuft sie: scripts/clang_check.py)"
fi
if [ "$status" -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
  # Repeat the failed checks last, where a shortened log still shows them.
  echo "---- failed checks ----"
  grep -E -A6 "^[^ ]*:[0-9]+: Failure|^\[  FAILED  \]|ERROR: AddressSanitizer|runtime error:" \
    Testing/Temporary/LastTest.log | cut -c1-300 | head -n 80 || true
fi
if [ "$status" -eq 0 ]; then say "Alle Tests bestanden"; else say "Tests fehlgeschlagen (Status $status)"; fi
exit "$status"
