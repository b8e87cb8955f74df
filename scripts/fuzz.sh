#!/usr/bin/env bash
# Builds every fuzz target (each CMake target whose name starts with "fuzz_") in a clang build of its
# own (build/fuzz, -DMEROVISTA_FUZZ=ON, AddressSanitizer and UndefinedBehaviorSanitizer) and runs each
# for a bounded time over its seed folder, at low priority. Fails when a target crashes, leaks, runs
# into its time or memory limit, or does not run at all. Never run by scripts/test.sh or CI.
# Usage: scripts/fuzz.sh [name ...]        (no names: every fuzz target)
#   MEROVISTA_FUZZ_SECONDS   seconds per target (default 120)
#   MEROVISTA_FUZZ_JOBS      build jobs (default 4)
# Seeds: the folder "corpus/<name without fuzz_>", "corpus/<its first word>" or "corpus" beside the
# target's CMakeLists.txt, the first that exists (none: the target starts from nothing). What a run
# finds goes to build/fuzz/corpus/<target>; a crash, leak or timeout input to build/fuzz/findings/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dir="$here/build/fuzz"
seconds="${MEROVISTA_FUZZ_SECONDS:-120}"
jobs="${MEROVISTA_FUZZ_JOBS:-4}"
say() { printf '==> %s\n' "$*"; }

# clang with libFuzzer and the sanitizer runtimes (Debian: clang, libclang-rt-14-dev where it is a
# package of its own).
packages=(clang cmake ninja-build)
if apt-cache show libclang-rt-14-dev >/dev/null 2>&1; then packages+=(libclang-rt-14-dev); fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then missing+=("$p"); fi
done
if ((${#missing[@]})); then
  say "Installiere fehlende Pakete (apt-get): ${missing[*]}"
  sudo=""
  if [ "$(id -u)" != 0 ]; then sudo="sudo"; fi
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$dir/build.ninja" ]; then
  say "Konfiguriere $dir"
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DMEROVISTA_FUZZ=ON -DMEROVISTA_TESTS=OFF -DMEROVISTA_BENCH=OFF \
    -DMEROVISTA_SANITIZE=OFF >/dev/null
fi

# The fuzz targets the build knows: later ones join without a change here.
mapfile -t all < <(ninja -C "$dir" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
if (($# > 0)); then targets=("$@"); else targets=("${all[@]}"); fi
if ((${#targets[@]} == 0)); then
  echo "Keine Fuzz-Ziele gefunden." >&2
  exit 1
fi
say "Baue ${targets[*]}"
nice -n 19 ninja -C "$dir" -j "$jobs" "${targets[@]}"

failed=()
mkdir -p "$dir/findings"
for t in "${targets[@]}"; do
  bin="$(find "$dir" -type f -name "$t" -perm -u+x | head -n 1)"
  if [ -z "$bin" ]; then
    echo "$t: Programm nicht gefunden" >&2
    failed+=("$t")
    continue
  fi
  # The source folder of the target: its build folder's path below build/fuzz.
  rel="$(dirname "${bin#"$dir"/}")"
  src="$here/$rel"
  short="${t#fuzz_}"
  seeds=()
  for s in "$src/corpus/$short" "$src/corpus/${short%%_*}" "$src/corpus"; do
    if [ -d "$s" ]; then
      seeds=("$s")
      break
    fi
  done
  work="$dir/corpus/$t"
  mkdir -p "$work"
  log="$dir/$t.log"
  say "$t: ${seconds} s über ${seeds[*]:-(keine Saat)}"
  set +e
  # The suite's leak suppressions (tests/lsan.supp) name the leaks of system libraries, not ours.
  (cd "$dir/findings" && LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0" nice -n 19 "$bin" -max_total_time="$seconds" -rss_limit_mb=512 -malloc_limit_mb=256 \
    -timeout=30 -print_final_stats=1 "$work" "${seeds[@]}") >"$log" 2>&1
  rc=$?
  set -e
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$rc" -ne 0 ] || [ -z "$runs" ]; then
    echo "$t: FEHLER (Rückgabe $rc), siehe $log" >&2
    grep -E "ERROR|SUMMARY|Test unit written" "$log" | head -n 5 >&2 || true
    failed+=("$t")
  else
    echo "$t: $runs Läufe in ${seconds} s, sauber"
  fi
done

if ((${#failed[@]})); then
  echo "Fehlgeschlagen: ${failed[*]}" >&2
  exit 1
fi
say "Alle Fuzz-Ziele liefen sauber."
