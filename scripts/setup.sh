#!/usr/bin/env bash
# Installs what TALVEK needs to build (with --test, to test; with --bench, to
# measure) that the machine does not have yet, from Debian's packages, then
# configures and builds it in build/ (TALVEK_BUILD_DIR chooses another).
# Used by run.sh, test.sh and bench/run.sh.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core)
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-utils x11-xkb-utils imagemagick sox python3
  python3-pexpect clang libclang-rt-14-dev tmux)
test_packages+=(chromium mandoc)  # talvek-report: its page rendered in a browser, its man page linted

bench_packages=(libbenchmark-dev libx11-dev libxtst-dev xvfb)

packages=("${build_packages[@]}")
for option in "$@"; do
  case "$option" in
    --test) packages+=("${test_packages[@]}") ;;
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

build=${TALVEK_BUILD_DIR:-$top/build}
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel
