#!/usr/bin/env bash
# The Debian package, end to end: builds it as a packager would (Debian's
# compiler flags, build type None, no tests) and makes it with CPack; checks
# its name, fields and contents, its menu entries (desktop-file-validate), its
# AppStream metainfo (appstreamcli validate) and the whole package (lintian, no errors); installs it with apt-get, checks
# every man page in it (mandoc -Tlint, groff -ww), runs the installed program
# and launcher (tests/e2e/package/installed.py) and a short drill of the
# installed program in a window (tests/e2e/drill/short_drill.py), and removes
# it again. Called by test.sh after the suite; it needs root or sudo, since it
# installs the package on this machine.
#
# Usage: scripts/package_test.sh [BUILD_DIR]      (default build-package/)
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build-package}
source "$top/scripts/debian_flags.sh"

fail() {
  echo "package test: $*" >&2
  exit 1
}
sudo=""
if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/talvek-package-XXXXXX")
chmod 755 "$work"
installed=0
cleanup() {
  if ((installed)); then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq -o DPkg::Lock::Timeout=900 talvek >/dev/null 2>&1 || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Runs a command quietly; on failure shows all it printed.
quietly() {
  local output
  if ! output=$("$@" 2>&1); then
    printf '%s\n' "$output" >&2
    fail "failed: $*"
  fi
}

# --- build and make the package ----------------------------------------------
rm -rf "$build"
(
  debian_flags "$top"
  quietly cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DTALVEK_TESTS=OFF -DTALVEK_BENCH=OFF
)
quietly cmake --build "$build" --parallel
(cd "$build" && quietly cpack -G DEB)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb=$build/talvek_${version}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "no package $deb; made: $(ls "$build"/*.deb 2>/dev/null)"
echo "package test: made $(basename "$deb")"

# --- its fields and contents ---------------------------------------------------
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == talvek ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Section) == education ]] || fail "Section: $(field Section)"
[[ $(field Depends) == *libsdl2-2.0-0* ]] || fail "Depends (computed) without SDL2: $(field Depends)"

dpkg-deb -x "$deb" "$work/root"
for path in usr/bin/talvek usr/bin/talvek-launch \
  usr/share/talvek/TALVEK.FNT usr/share/talvek/TALVEK.DOC usr/share/talvek/TALVEK.CFG \
  usr/share/man/man6/talvek.6.gz usr/share/man/man6/talvek-launch.6.gz \
  usr/share/applications/talvek.desktop usr/share/metainfo/org.example.talvek.metainfo.xml usr/share/icons/hicolor/scalable/apps/talvek.svg \
  usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/talvek.png \
  usr/share/doc/talvek/README.md usr/share/doc/talvek/copyright usr/share/doc/talvek/changelog.gz; do
  [[ -f $work/root/$path ]] || fail "the package lacks /$path"
done
for png in "$work"/root/usr/share/icons/hicolor/*x*/apps/talvek.png; do
  size=${png%/apps/talvek.png}
  size=${size##*/}
  [[ $(identify -format '%wx%h' "$png") == "$size" ]] || fail "$png is not $size"
done
while IFS= read -r -d '' program; do
  if file -b "$program" | grep -q ELF; then
    file -b "$program" | grep -q ', stripped' || fail "/${program#"$work"/root/} is not stripped"
  fi
done < <(find "$work/root/usr/bin" -type f -print0)
head -n1 "$work/root/usr/share/talvek/TALVEK.DOC" | grep -qx "TALVEK $version - .*" ||
  fail "TALVEK.DOC's first line does not name version $version"
grep -q "Files: TALVEK.FNT" "$work/root/usr/share/doc/talvek/copyright" ||
  fail "the copyright file does not cover TALVEK.FNT"

# --- every menu entry (the man pages are checked once installed) -------------
for page in talvek.6 talvek-launch.6; do
  zcat "$work/root/usr/share/man/man6/$page.gz" | grep -q "^\.TH .*\"TALVEK $version\"" ||
    fail "$page does not name version $version"
done
for entry in "$work"/root/usr/share/applications/*.desktop; do
  validated=$(desktop-file-validate "$entry" 2>&1) || validated+=" (exit $?)"
  [[ -z $validated ]] || fail "desktop-file-validate ${entry##*/}: $validated"
done
echo "package test: menu entries valid (desktop-file-validate)"
metainfo=$work/root/usr/share/metainfo/org.example.talvek.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
validated=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || fail "appstreamcli validate: $validated"
echo "package test: AppStream metainfo valid (appstreamcli validate)"

# --- lintian: no errors; what else it says is shown ---------------------------
# Lintian warns against running as root: then it runs as nobody.
cp "$deb" "$work/"
chmod 644 "$work/${deb##*/}"
lintian_command=(lintian --fail-on error --display-info "$work/${deb##*/}")
if [[ $(id -u) -eq 0 ]] && command -v runuser >/dev/null; then
  mkdir "$work/lintian-home" && chown nobody "$work/lintian-home"
  lintian_command=(runuser -u nobody -- env HOME="$work/lintian-home" "${lintian_command[@]}")
fi
if ! tags=$("${lintian_command[@]}" 2>&1); then
  printf '%s\n' "$tags" >&2
  fail "lintian found errors"
fi
if [[ -n $tags ]]; then
  echo "package test: lintian, no errors; it says:"
  printf '%s\n' "$tags" | sed 's/^/  /'
else
  echo "package test: lintian clean"
fi

# --- install, run, remove -------------------------------------------------------
# As the README says: apt-get install with the path of the file.
installed=1
(cd "$(dirname "$deb")" && quietly $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -o DPkg::Lock::Timeout=900 "./${deb##*/}")
[[ $(dpkg-query -W -f='${Version}' talvek) == "$version" ]] || fail "talvek $version is not installed"
# Every man page of the package, installed, so that the pages' references to
# one another are found as man finds them.
mapfile -t pages < <(dpkg -L talvek | grep '^/usr/share/man/man./')
"$top/scripts/lint_man_pages.sh" "${pages[@]}" || fail "the man pages are not clean"
echo "package test: ${#pages[@]} man pages clean (mandoc -Tlint, groff -ww)"
/usr/bin/python3 "$top/tests/e2e/package/installed.py" "$version"
/usr/bin/python3 "$top/tests/e2e/drill/short_drill.py" /usr/bin/talvek >"$work/drill.log" 2>&1 ||
  { cat "$work/drill.log" >&2; fail "the short drill of the installed program failed"; }
echo "package test: a short drill of /usr/bin/talvek in a window passed"

quietly $sudo env DEBIAN_FRONTEND=noninteractive apt-get purge -y -o DPkg::Lock::Timeout=900 talvek
installed=0
for path in /usr/bin/talvek /usr/bin/talvek-launch /usr/share/talvek /usr/share/doc/talvek; do
  [[ ! -e $path ]] || fail "$path is left after the package was removed"
done
echo "package test: installed, run and removed"
