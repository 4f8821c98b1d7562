#!/usr/bin/env bash
# Checks man pages (roff, plain or gzip-compressed) as man renders them: each
# must pass mandoc -Tlint and groff -ww -man -Tutf8 with nothing to say.
# With --version V, each must also name "TALVEK V" on its .TH line.
# Usage: scripts/lint_man_pages.sh [--version V] PAGE...
set -euo pipefail

version=""
if [[ ${1:-} == --version ]]; then
  version=$2
  shift 2
fi
(($#)) || { echo "usage: $0 [--version V] PAGE..." >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/talvek-man-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
for page in "$@"; do
  name=${page##*/}
  name=${name%.gz}
  if [[ $page == *.gz ]]; then zcat "$page" >"$work/$name"; else cp "$page" "$work/$name"; fi
  lint=$(cd "$work" && mandoc -Tlint "$name" 2>&1) || lint+=" (exit $?)"
  groff=$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$work/$name" 2>&1) || groff+=" (exit $?)"
  if [[ -n $lint ]]; then echo "mandoc -Tlint $name: $lint" >&2; failed=1; fi
  if [[ -n $groff ]]; then echo "groff -ww $name: $groff" >&2; failed=1; fi
  if [[ -n $version ]] && ! grep -q "^\.TH .*\"TALVEK $version\"" "$work/$name"; then
    echo "$name does not name TALVEK $version on its .TH line" >&2
    failed=1
  fi
done
exit "$failed"
