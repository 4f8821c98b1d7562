#!/usr/bin/env bash
# Sets up what is missing, builds TALVEK and starts a drill in the play
# directory play/, which holds one child's settings and results log. The
# first run makes it with default settings: all four kinds, numbers 1 to 10,
# three minutes, sound on. Parameters are passed on: ./run.sh /C, ./run.sh /S.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh"

mkdir -p "$top/play"
if [[ ! -e "$top/play/TALVEK.CFG" ]]; then cp "$top/data/TALVEK.CFG" "$top/play/TALVEK.CFG"; fi
cd "$top/play"
exec "$top/build/talvek" "$@"
