#!/usr/bin/env bash
# Each Windows program as the setup file and the zip ship it: it needs no DLL
# beyond Windows' own (the DLLs its import table names: the system's and the
# C run-time's, never the GNU run-times or SDL), and stripped of its symbols
# it stays under 2 MB.
#
# Usage: program_files.sh OBJDUMP STRIP PROGRAM.exe...
set -euo pipefail

objdump=$1 strip=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
limit=$((2 * 1024 * 1024))

failed=0
for program in "$@"; do
  name=$(basename "$program")
  mapfile -t dlls < <("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: *//p' | tr -d '\r')
  if ((${#dlls[@]} == 0)); then
    echo "$name: no import table read"
    failed=1
  fi
  for dll in "${dlls[@]}"; do
    case "${dll,,}" in
      kernel32.dll | kernelbase.dll | ntdll.dll | user32.dll | gdi32.dll | winmm.dll | msvcrt.dll | ucrtbase.dll | \
        advapi32.dll | shell32.dll | shlwapi.dll | ole32.dll | oleaut32.dll | comctl32.dll | comdlg32.dll | \
        imm32.dll | version.dll | shcore.dll | dwmapi.dll | uxtheme.dll | ws2_32.dll | bcrypt.dll | crypt32.dll | \
        userenv.dll | api-ms-win-*) ;;
      *)
        echo "$name needs $dll, which Windows does not bring"
        failed=1
        ;;
    esac
  done
  "$strip" -o "$scratch/$name" "$program"
  size=$(stat -c %s "$scratch/$name")
  if ((size >= limit)); then
    echo "$name: $size bytes stripped, not under 2 MB ($limit bytes)"
    failed=1
  fi
  echo "$name: $size bytes stripped; needs ${dlls[*]}"
done
exit "$failed"
