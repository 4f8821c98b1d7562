#!/usr/bin/env bash
# Checks man pages (roff, plain or gzip-compressed) as man renders them: each
# must pass mandoc -Tlint and groff -ww -mandoc -Tutf8 (-man for man(7)
# pages, -mdoc for mdoc(7) ones, as man chooses) with nothing to say.
# With --version V, each must also name "TALVEK V" on its .TH line.
# Usage: scripts/lint_man_pages.sh [--version V] PAGE...
set -euo pipefail

version=""
if [[ ${1:-} == --version ]]; then
  version=$2
  shift 2
fi
(($#)) || { echo "usage: $0 [--version V] PAGE..." >&2; exit 2; }

# The pages are linted together, from a manual tree of their own (with its
# mandoc.db) searched before the system's, so that their references to one
# another are found as man finds them once they are installed.
work=$(mktemp -d "${TMPDIR:-/tmp}/talvek-man-XXXXXX")
trap 'rm -rf "$work"' EXIT
names=()
for page in "$@"; do
  name=${page##*/}
  name=${name%.gz}
  mkdir -p "$work/man/man${name##*.}"
  if [[ $page == *.gz ]]; then zcat "$page" >"$work/man/man${name##*.}/$name"; else cp "$page" "$work/man/man${name##*.}/$name"; fi
  names+=("man${name##*.}/$name")
done
makewhatis "$work/man"

failed=0
for name in "${names[@]}"; do
  # A page found by the file system where the system's mandoc.db is older
  # than it is found all the same: mandoc's note about the database is not
  # the page's fault.
  lint=$(cd "$work/man" && mandoc -Tlint -Wstyle -M "$work/man:/usr/share/man:/usr/local/share/man" "$name" 2>&1 |
    grep -v '^mandoc: outdated mandoc\.db lacks .* entry, run makewhatis') || true
  if (cd "$work/man" && ! mandoc -Tlint -Wstyle -M "$work/man:/usr/share/man:/usr/local/share/man" "$name" >/dev/null 2>&1); then
    lint+=" (mandoc exits non-zero)"
  fi
  groff=$(LC_ALL=C.UTF-8 groff -ww -mandoc -Tutf8 -z "$work/man/$name" 2>&1) || groff+=" (exit $?)"
  if [[ -n $lint ]]; then echo "mandoc -Tlint ${name##*/}: $lint" >&2; failed=1; fi
  if [[ -n $groff ]]; then echo "groff -ww ${name##*/}: $groff" >&2; failed=1; fi
  if [[ -n $version ]] && ! grep -q "^\.TH .*\"TALVEK $version\"" "$work/man/$name"; then
    echo "${name##*/} does not name TALVEK $version on its .TH line" >&2
    failed=1
  fi
done
exit "$failed"
