#!/usr/bin/env bash
# Checks that the includes of src/ follow the layers, which depend one way:
# the program is written against the platform's interfaces, and the backends
# implement them.
#
#   the program (core/ screens/ results/ graphics/ clock/, main.cpp)
#                     the platform's interfaces (src/platform/*.h) only
#   src/platform/*.h  other interfaces only; the folder holds no .cpp
#   shared/           the interfaces and shared/
#   sdl/ term/ posix/ the interfaces, shared/ and their own folder; term/ also
#                     posix/, for the stops' signals and their guard; sdl/ and
#                     posix/ also linux/
#   linux/            the interfaces and its own folder: the calls only Linux
#                     has, as plain functions
#   win32/            the interfaces, shared/ and its own folder: the whole
#                     Windows platform, started on its own (no real/)
#   real/             the interfaces, shared/ and the backends it joins
#   report/           of the program, only its header-only units (the kinds of
#                     question): talvek-report links none of the drill's code
#   launch/           the interfaces, its own folder and the readers of the
#                     results log's and the answers' lines (report/log_line.h,
#                     report/answer_line.h) with the day numbers their lines
#                     carry (report/calendar_date.h); the launcher
#                     is a program of its own, linked with the real platform;
#                     its calls to the system (launch/launch_system.h) are in
#                     launch/posix/ and launch/win32/, which nothing else of
#                     it includes and which do not include each other
#
# and no platform file includes the program's. An operating system's header
# (any <...> include named with .h or a folder: unistd.h, sys/stat.h,
# termios.h, windows.h, ...) stands only in the folders made for the system
# beneath: posix/, term/, linux/ and win32/, and the other programs'
# launch/posix/, launch/win32/, report/posix/ and report/win32/; sdl/ includes
# SDL's own header alone, and the program, the interfaces, shared/, real/ and
# the rest of the other programs include none. Prints each include that
# breaks a rule and exits 1 when there is one. CTest runs it (platform_layers).
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top/src"

program_folders=(core screens results graphics clock)
backend_folders=(sdl term posix linux)
# The program's units that stand alone in a header, for the other programs.
header_only_units=(core/question_kinds.h)
# The report's readers of the files a drill writes, for the launcher.
report_units_for_launch=(report/log_line.h report/calendar_date.h report/answer_line.h)

# The layer of a file of src/, or of an include written as "folder/...".
layer_of() {
  case $1 in
    platform/*/*) local rest=${1#platform/}; echo "${rest%%/*}" ;;
    platform/*) echo interface ;;
    main.cpp) echo program ;;
    report/*) echo report ;;
    launch/*) echo launch ;;
    *) local folder=${1%%/*}; for f in "${program_folders[@]}"; do [[ $folder == "$f" ]] && echo program && return; done
       echo "other:$folder" ;;
  esac
}

allowed() { # FROM_LAYER TO_LAYER INCLUDED
  local from=$1 to=$2 included=$3
  [[ $from == "$to" ]] && return 0
  case $from in
    launch) [[ $to == interface || " ${report_units_for_launch[*]} " == *" $included "* ]] ;;
    program) [[ $to == interface ]] ;;
    interface) return 1 ;;
    shared) [[ $to == interface ]] ;;
    term) [[ $to == interface || $to == shared || $to == posix ]] ;;
    sdl | posix) [[ $to == interface || $to == shared || $to == linux ]] ;;
    linux) [[ $to == interface ]] ;;
    win32) [[ $to == interface || $to == shared ]] ;;
    real) [[ $to == interface || $to == shared || " ${backend_folders[*]} " == *" $to "* ]] ;;
    report) [[ $to != program ]] ;;
    *) return 0 ;;
  esac
}

broken=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  while IFS= read -r included; do
    to=$(layer_of "$included")
    [[ ($from == report || $from == launch) && " ${header_only_units[*]} " == *" $included "* ]] && continue
    # The launcher's system folders: each its own, included by nothing else.
    for system in launch/posix launch/win32; do
      if [[ $included == "$system"/* && $file != "$system"/* ]]; then
        echo "src/$file includes \"$included\": only $system/ itself includes its files"
        broken=1
      fi
    done
    if ! allowed "$from" "$to" "$included"; then
      echo "src/$file ($from) includes \"$included\" ($to)"
      broken=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find main.cpp "${program_folders[@]}" platform report launch -name '*.cpp' -o -name '*.h' | sort)

# The folders whose files may include an operating system's header.
system_folders=(platform/posix platform/term platform/linux platform/win32 launch/posix launch/win32 report/posix
  report/win32)

system_header_allowed() { # FILE HEADER
  local file=$1 header=$2 folder
  for folder in "${system_folders[@]}"; do [[ $file == "$folder"/* ]] && return 0; done
  [[ $file == platform/sdl/* && $header == SDL.h ]]
}

while IFS= read -r file; do
  while IFS= read -r header; do
    [[ $header == *.h || $header == */* ]] || continue
    if ! system_header_allowed "$file" "$header"; then
      echo "src/$file includes the system's <$header>: it belongs in posix/, term/, linux/ or win32/"
      broken=1
    fi
  done < <(sed -n 's/^#include <\([^>]*\)>.*/\1/p' "$file")
done < <(find main.cpp "${program_folders[@]}" platform report launch -name '*.cpp' -o -name '*.h' | sort)

for file in platform/*.cpp; do
  [[ -e $file ]] || continue
  echo "src/$file: src/platform/ holds the interfaces only; code goes into a folder of its layer"
  broken=1
done

if ((broken)); then
  echo "check_layers: the includes above go against the layers (scripts/check_layers.sh says which way they run)" >&2
  exit 1
fi
echo "check_layers: every include of src/ follows the layers, and the system's headers stand in their folders"
