#!/usr/bin/env bash
# Runs the Windows files tests whose faults the system beneath must give,
# under Wine, as root: a folder that takes no new file (an immutable
# directory: even root may make nothing in it, while its file may still be
# written) and a full disk (a small tmpfs filled to its last block, in a
# mount namespace of the run's own, with the Wine server started inside it
# so that it sees the mount).
#   files_faults.sh TESTS.EXE
# Exits 77 (skipped) when not root or when the tools are missing.
set -euo pipefail

tests_exe=$(realpath "$1")
if [[ $(id -u) != 0 ]] || ! command -v unshare >/dev/null || ! command -v chattr >/dev/null ||
  ! command -v wine >/dev/null; then
  echo "files_faults: needs root, unshare, chattr and wine; skipped"
  exit 77
fi

work=$(mktemp -d)
export WINEARCH=win64 WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
cleanup() {
  chattr -i "$work/no-new-file" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/no-new-file" "$work/full" "$WINEPREFIX"
printf 'the old settings, longer' >"$work/no-new-file/TALVEK.CFG"
chattr +i "$work/no-new-file"

export work tests_exe
unshare -m --propagation private bash -euo pipefail -c '
  mount -t tmpfs -o size=256k talvek-full "$work/full"
  printf "old settings" >"$work/full/TALVEK.CFG"
  printf "header\r\n" >"$work/full/RESULTS.TXT"
  # Every block taken: the filler grows until the disk refuses it.
  dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null || true
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wine cmd /c exit >/dev/null 2>&1 || true
  export TALVEK_FOLDER_TAKING_NO_FILE="Z:${work//\//\\}\\no-new-file"
  export TALVEK_FULL_DISK_FOLDER="Z:${work//\//\\}\\full"
  status=0
  wine "$tests_exe" --gtest_filter="PreparedFaults.*" || status=$?
  wineserver -k || true
  exit $status
'
