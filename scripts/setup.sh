#!/usr/bin/env bash
# Installs whatever Debian packages are missing, then configures and builds Merovista.
# Safe to run again: installed packages are skipped and the build is incremental.
# Usage: scripts/setup.sh [debug|release]   (debug, with sanitizers, is what the tests use)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kind="${1:-debug}"

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libqt6opengl6-dev libgl-dev
  libcurl4-openssl-dev zlib1g-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-dbfread libdbd-xbase-perl
  fonts-liberation2 fonts-dejavu-core poppler-utils unrtf
  qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installiere fehlende Pakete: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

case "$kind" in
  debug)   dir="$here/build/debug";   args=(-DCMAKE_BUILD_TYPE=Debug -DMEROVISTA_SANITIZE=ON) ;;
  release) dir="$here/build/release"; args=(-DCMAKE_BUILD_TYPE=Release -DMEROVISTA_SANITIZE=OFF) ;;
  *) echo "unbekannte Bauart: $kind" >&2; exit 2 ;;
esac

# The compiler cache lives outside the work tree, so a fresh clone on the same machine reuses it.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/merovista-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$here}"
cmake -S "$here" -B "$dir" -G Ninja "${args[@]}" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
echo "$dir"
