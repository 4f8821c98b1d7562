#!/usr/bin/env bash
# Installs what TALVEK needs to build (with --test, to test; with --bench, to
# measure) that the machine does not have yet, from Debian's packages, then
# configures and builds it in build/ (TALVEK_BUILD_DIR chooses another).
# Used by run.sh, test.sh and bench/run.sh.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core librsvg2-bin)
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-utils x11-xkb-utils imagemagick python3 strace
  python3-pyte clang libclang-rt-14-dev clang-format
  dpkg-dev file lintian desktop-file-utils appstream mandoc groff-base man-db)
test_packages+=(chromium)  # talvek-report: its page rendered in a browser
test_packages+=(poppler-utils)  # talvek-report: its page printed to PDF, read back sheet by sheet
test_packages+=(weston)  # the drill on Wayland
test_packages+=(g++-mingw-w64-x86-64)  # the build for Windows (scripts/build_matrix.sh)
test_packages+=(wine64 nsis openbox)  # the Windows programs run under Wine, the setup file made

bench_packages=(libbenchmark-dev libx11-dev libxtst-dev xvfb less util-linux)
bench_packages+=(wine64 g++-mingw-w64-x86-64)  # talvek.exe measured under Wine (bench/wine.sh)
bench_packages+=(time)  # GNU time: the report's peak memory (bench/report_scale.sh, bench/answers_scale.sh)

packages=("${build_packages[@]}")
# A developer's build (--test) builds the tests and treats every warning as an
# error. A player's first build (run.sh) leaves the tests out, so it needs no
# test packages; a build folder made by --test keeps them.
options=()
for option in "$@"; do
  case "$option" in
    --test) packages+=("${test_packages[@]}"); options=(-DTALVEK_TESTS=ON -DTALVEK_WERROR=ON) ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    *) echo "setup.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [[ $(id -u) -ne 0 ]]; then sudo="sudo"; fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# Nothing of the configuration or the build is shown when all is up to date,
# so that the banner is the first thing a child sees; a build that has work to
# do shows its progress, and a failure shows everything it printed.
build=${TALVEK_BUILD_DIR:-$top/build}
if ((${#options[@]} == 0)) && [[ ! -e $build/CMakeCache.txt ]]; then options=(-DTALVEK_TESTS=OFF); fi
if ! configured=$(cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" 2>&1); then
  printf '%s\n' "$configured" >&2
  exit 1
fi
cmake --build "$build" --parallel |
  sed -u -e '/^\[0\/[0-9]*\] Re-checking globbed directories\.\.\.$/d' -e '/^ninja: no work to do\.$/d'
