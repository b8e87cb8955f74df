#!/usr/bin/env bash
# Installs whatever Debian packages are missing, then configures and builds Merovista.
# Safe to run again: installed packages are skipped and the build is incremental.
# Usage: scripts/setup.sh [debug|release|bench]
#   debug    the test tree build/debug: every library, test and benchmark, with sanitizers, and the
#            outside programs the tests read our files with (what scripts/test.sh uses)
#   release  the program alone in build/release: optimised, no tests, no benchmarks, no sanitizers
#            (what scripts/run.sh uses)
#   bench    release with the benchmarks added, in the same build/release (what scripts/bench.sh uses)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-debug}"
say() { printf '==> %s\n' "$*"; }
# Under CI (CI set to anything but "", "0" or "false") each phase ends with its time.
case "${CI:-}" in ""|0|false) under_ci=false ;; *) under_ci=true ;; esac
phase_started=$SECONDS
phase_done() {
  local took=$((SECONDS - phase_started))
  if $under_ci; then say "Zeit für $1: $((took / 60)) min $((took % 60)) s"; fi
  phase_started=$SECONDS
}

# What the program needs to build and run.
packages=(
  build-essential cmake ninja-build ccache mold pkg-config python3
  qt6-base-dev libqt6opengl6-dev libgl-dev
  libcurl4-openssl-dev zlib1g-dev libsodium-dev libzip-dev libssl-dev
  fonts-liberation2 fonts-dejavu-core
  qt6-translations-l10n
  xdg-utils dbus-bin
  wngerman aspell aspell-de
)
# The test frameworks and the outside readers of the tests (tables, indexes, RTF, PDF, zip archives,
# affix expansion, desktop entries, file types, the checkout's state), the SMTP server the mail
# tests start (python3-aiosmtpd), and clang for the check that the tree compiles with it too. The test outside_tools fails when a test uses a program not listed.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  python3-dbfread libdbd-xbase-perl poppler-utils unrtf libreoffice-writer-nogui
  unzip zip p7zip-full openssl desktop-file-utils
  python3-aiosmtpd
  hunspell-tools crudini
  file git
  hunspell hunspell-de-de
  clang
)

case "$kind" in
  debug)
    dir="$here/build/debug"
    packages+=("${test_packages[@]}")
    args=(-DCMAKE_BUILD_TYPE=Debug -DMEROVISTA_SANITIZE=ON -DMEROVISTA_TESTS=ON -DMEROVISTA_BENCH=ON)
    targets=(all) ;;
  release)
    dir="$here/build/release"
    args=(-DCMAKE_BUILD_TYPE=Release -DMEROVISTA_SANITIZE=OFF -DMEROVISTA_TESTS=OFF -DMEROVISTA_BENCH=OFF)
    targets=(merovista xqadmin) ;;
  bench)
    dir="$here/build/release"
    packages+=(libbenchmark-dev libgtest-dev)
    args=(-DCMAKE_BUILD_TYPE=Release -DMEROVISTA_SANITIZE=OFF -DMEROVISTA_TESTS=OFF -DMEROVISTA_BENCH=ON)
    targets=(all) ;;
  *) echo "unbekannte Bauart: $kind (debug, release oder bench)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  say "Installiere fehlende Pakete (apt-get): ${missing[*]}"
  sudo=""
  if [ "$(id -u)" != 0 ]; then
    sudo="sudo"
    say "Dafür werden Administratorrechte gebraucht (sudo)."
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}" |
    grep -E --line-buffered '^(Get|Setting up|Unpacking)' | sed -u 's/^/    /' || true
  still=()
  for p in "${missing[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || still+=("$p")
  done
  if ((${#still[@]})); then
    echo "Pakete konnten nicht installiert werden: ${still[*]}" >&2
    exit 1
  fi
fi
phase_done "die Pakete"

# The compiler cache lives outside the work tree, so a fresh clone on the same machine reuses it.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/merovista-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
# Debug objects would otherwise be keyed by their build folder, so no other clone could reuse them.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The precompiled headers need this sloppiness, or the cache would take none of the files using them
# (the build's own compiler launcher sets it too).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
say "Konfiguriere ${dir#"$here"/} ($kind)"
cmake -S "$here" -B "$dir" -G Ninja "${args[@]}" >/dev/null
phase_done "das Konfigurieren"
# How far the build is: each line starts with the steps done of the steps to do, the share done and
# the seconds so far.
say "Baue ${dir#"$here"/} mit $(nproc) Kernen (${targets[*]}); jede Zeile: [fertig/alle Schritte, Anteil, Sekunden]"
export NINJA_STATUS="${NINJA_STATUS:-[%f/%t %p %es] }"
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"
phase_done "den Bau"
say "Gebaut: ${dir#"$here"/}"
