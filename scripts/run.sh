#!/usr/bin/env bash
# What a new user runs first: installs the missing Debian packages, builds the program alone (a
# release build in build/release: no tests, no benchmarks, no sanitizers) and starts it on the demo
# installation, saying at each step what it does.
#
#   scripts/run.sh              the school edition with the ordinary user's menu
#   scripts/run.sh /Admin       the school edition in administrator mode
#   scripts/run.sh --tessaron   the teacher edition on its own demo folder
#   scripts/run.sh --merovistauser [/S:001]   the maintenance helper on the demo school (the program
#                               must have laid the demo out once: scripts/run.sh first)
#   scripts/run.sh --merovistalink            the shortcut creator: menu and desktop entries of the
#                               program and the administration tool of build/release/app
#   scripts/run.sh --xqadmin    the administration tool xqadmin on the school edition's demo installation
#
# The school edition's demo (template school "000" and school "001") lies below build/demo, or
# $MEROVISTA_DEMO; when the checkout's path is so long that the data folder would not fit the school
# list's 100-character path field, below ~/.local/share instead. The teacher edition works in its
# current folder, so it is started in a demo folder of its own outside the checkout:
# ~/.local/share/merovista-tessaron-demo, or $MEROVISTA_TESSARON_DEMO. Further arguments go to the
# program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
say() { printf '==> %s\n' "$*"; }

edition=merovista
args=()
for a in "$@"; do
  case "$a" in
    --tessaron) edition=tessaron ;;
    --merovistauser) edition=merovistauser ;;
    --merovistalink) edition=merovistalink ;;
    --xqadmin) edition=xqadmin ;;
    *) args+=("$a") ;;
  esac
done

# Qt needs a display; offscreen and the like are chosen through QT_QPA_PLATFORM.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Kein grafischer Bildschirm gefunden (DISPLAY und WAYLAND_DISPLAY sind leer)." >&2
  echo "Merovista ist ein Fensterprogramm: bitte in einer grafischen Sitzung starten." >&2
  exit 1
fi

say "Vorbereitung: fehlende Pakete, dann das Programm bauen (beim ersten Mal einige Minuten)"
"$here/scripts/setup.sh" release
program="$here/build/release/app/$edition"

data="${XDG_DATA_HOME:-$HOME/.local/share}"
if [ "$edition" = merovistalink ]; then
  say "Starte merovistalink (Einträge im Anwendungsmenü und auf dem Schreibtisch)"
  exec "$program"
fi
if [ "$edition" = tessaron ]; then
  demo="$(realpath -m "${MEROVISTA_TESSARON_DEMO:-$data/merovista-tessaron-demo}")"
  case "$demo/" in
    "$here"/*) echo "Der Demo-Ordner der Lehrkräfte-Ausgabe muss außerhalb des Checkouts liegen: $demo" >&2; exit 2 ;;
  esac
  mkdir -p "$demo"
  cd "$demo"  # the teacher edition works in its current folder
else
  demo="$here/build/demo"
  if [ "${#demo}" -gt 70 ]; then demo="$data/merovista-demo"; fi
  demo="${MEROVISTA_DEMO:-$demo}"
fi
if [ -e "$demo/001" ] || [ -e "$demo/MRVDATEN" ]; then
  say "Demo-Daten: $demo"
else
  say "Lege die Demo-Daten an: $demo"
fi
if [ "$edition" = merovistauser ]; then
  # The helper finds the demo school through the program folder's "MerovistaStart.ini", which the
  # program's first start on the demo wrote.
  if [ ! -e "$demo/001" ] || [ ! -e "$(dirname "$program")/MerovistaStart.ini" ]; then
    echo "Die Demo-Daten fehlen noch: bitte zuerst einmal scripts/run.sh starten, das Programm legt sie an." >&2
    exit 2
  fi
  say "Starte merovistauser ${args[*]:-}"
  exec "$program" "${args[@]}"
fi
say "Starte $edition ${args[*]:-}"
exec "$program" --demo "$demo" "${args[@]}"
