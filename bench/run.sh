#!/usr/bin/env bash
# Measures TALVEK's speed and footprint as a user meets them, beside floors
# measured in the same run (a minimal SDL2 program with TALVEK's shortcuts,
# the same sounding tones as TALVEK does, less and cat in the same
# pseudo-terminal, and the least program that writes the viewer's pages and
# reads a line for each), and prints a table: start-up to the drill screen,
# processor time while a drill waits before and after a tone, peak memory,
# key to echo, key to tone, the text commands' first page, paging to the end
# of a large log, and the hot paths (Google Benchmark). Then the same table
# with the programs and the X server pinned to two cores, and the Windows
# program under Wine beside the least Win32 program (bench/wine.sh). Installs what is
# missing from Debian's packages, builds in build/ (BENCH_BUILD_DIR chooses
# another), and runs everything on an Xvfb display of its own, with SDL's
# disk audio driver so no sound device is needed. Extra parameters go to the
# harness, e.g. --verbose (each run and each thread's share), --cpu-seconds
# 20, --large-log-mb 1024.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$top/build}

TALVEK_BUILD_DIR=$build "$top/scripts/setup.sh" --bench >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/talvek-bench-run-XXXXXX")
xvfb_pid=""
cleanup() {
  if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# 1280 x 1024 gives TALVEK's window the factor 1, as on a small desktop.
source "$top/bench/xvfb.sh"
start_xvfb "$work" 1280x1024
# The harness makes its play directories in here, so they go with it whatever
# ends it.
export TMPDIR=$work

if ! "$build/bench/talvek_hot_paths" --benchmark_out="$work/hot_paths.csv" --benchmark_out_format=csv \
  >"$work/hot_paths.log" 2>&1; then
  cat "$work/hot_paths.log" >&2
  exit 1
fi
harness=("$build/bench/talvek_bench" --talvek "$build/talvek" --floor "$build/bench/talvek_floor"
  --config "$top/data/TALVEK.CFG" --manual "$build/TALVEK.DOC" --paging-floor "$build/bench/talvek_paging_floor")
"${harness[@]}" --title "On every core of the machine ($(nproc)):" --hot-paths-csv "$work/hot_paths.csv" "$@"
echo

# The same with the X server, the harness and every program it starts (they
# inherit the harness's cores) on two cores, as on a small machine.
taskset -a -p -c 0,1 "$xvfb_pid" >/dev/null
taskset -c 0,1 "${harness[@]}" --title "Pinned to two cores (taskset -c 0,1):" "$@"
echo
BENCH_BUILD_DIR=$build "$top/bench/report_scale.sh"
BENCH_BUILD_DIR=$build "$top/bench/answers_scale.sh"
echo
# talvek.exe under Wine beside the least Win32 program, on a display of its own.
BENCH_BUILD_DIR=$build "$top/bench/wine.sh" "$@"
