#!/bin/sh
# Startet die Lehrkräfte-Ausgabe TESSARON aus diesem Ordner: das Programm arbeitet in dem Ordner,
# aus dem es gestartet wird, und läuft als Lehrkräfte-Ausgabe, weil es "Tessaron.EXE" heißt.
# Aufruf auf einem Linux-Rechner:  sh /media/<Benutzer>/<Stick>/Tessaron/Tessaron.sh
cd "$(dirname "$0")" || exit 1
exec ./Tessaron.EXE "$@"
