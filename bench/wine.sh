#!/usr/bin/env bash
# Measures talvek.exe under Wine beside the least Win32 program that shows
# the drill's first screen and waits (bench/win32_floor.cpp), in one run, and
# prints a table as bench/run.sh does: start-up to the drill screen,
# processor time while the first question waits (the program's process, and
# the prefix's server over the same seconds), peak memory, and the program's
# file: its size, as built and stripped, and the DLLs its import table names.
#
# Builds the Windows programs in build-windows/ (BENCH_WINDOWS_BUILD_DIR
# chooses another; configured for Release with cmake/x86_64-w64-mingw32.cmake
# when new) and the harness in build/ (BENCH_BUILD_DIR). Makes a Wine prefix
# once, starts its server before any measured start, and runs everything on
# an Xvfb display of its own; all of it goes at the end. Called by
# bench/run.sh; extra parameters go to the harness (--verbose, --start-runs,
# --cpu-seconds).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$top/build}
windows=${BENCH_WINDOWS_BUILD_DIR:-$top/build-windows}

TALVEK_BUILD_DIR=$build "$top/scripts/setup.sh" --bench >/dev/null

# The Windows programs. A failed build shows everything it printed.
if [[ ! -e $windows/CMakeCache.txt ]]; then
  if ! configured=$(cmake -S "$top" -B "$windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/x86_64-w64-mingw32.cmake" 2>&1); then
    printf '%s\n' "$configured" >&2
    exit 1
  fi
fi
if ! built=$(cmake --build "$windows" --parallel --target talvek talvek_font talvek_win32_floor 2>&1); then
  printf '%s\n' "$built" >&2
  echo "bench: the Windows build has no talvek.exe or no floor (above)" >&2
  exit 1
fi
talvek=$windows/talvek.exe
floor=$windows/bench/talvek_win32_floor.exe
for program in "$talvek" "$floor"; do
  if [[ ! -x $program ]]; then
    echo "bench: $program was not built" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/talvek-bench-wine-XXXXXX")
# Everything of the run makes its temporary files in here, so they go with
# it: the harness's play directories, and Wine's servers' folders, which
# Debian's Wine keeps under TMPDIR (a program given another TMPDIR would not
# find the run's server and start one of its own).
export TMPDIR=$work
xvfb_pid=""
server_pid=""
cleanup() {
  # wineserver -k ends the prefix's processes; the server itself, kept for
  # good (-p), is ended by its number.
  if [[ -n "$server_pid" ]]; then
    wineserver -k >/dev/null 2>&1 || true
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb without resets, which Wine's windows need; 1280 x 1024 gives the
# window its 640 x 480 client area unscaled.
source "$top/bench/xvfb.sh"
start_xvfb "$work" 1280x1024 -noreset

# A prefix of this run's own, quiet, no crash dialog that would never close,
# no menu entries written into the user's home. Its server is started first
# and kept (-p) for the whole run, so no measured start pays for it; the
# harness finds it and reads its processor time beside the programs'.
export WINEARCH=win64 WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
mkdir "$WINEPREFIX"
wineserver -f -p </dev/null >"$work/wineserver.log" 2>&1 &
server_pid=$!
if ! wine wineboot --init </dev/null >"$work/prefix.log" 2>&1; then
  echo "bench: the Wine prefix could not be made:" >&2
  cat "$work/prefix.log" >&2
  exit 1
fi
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1

"$build/bench/talvek_bench" --wine "$(command -v wine)" \
  --talvek "$talvek" --floor "$floor" --config "$top/data/TALVEK.CFG" \
  --title "Under Wine ($(wine --version 2>/dev/null)), talvek.exe beside the Win32 floor:" "$@"
