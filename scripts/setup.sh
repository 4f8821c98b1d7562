#!/usr/bin/env bash
# Installs what TALVEK needs to build (and, with --test, to test) that the
# machine does not have yet, from Debian's packages, then configures and builds
# it in build/. Used by run.sh and test.sh.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_packages=(cmake ninja-build g++ pkg-config libsdl2-dev libfreetype-dev fonts-dejavu-core)
test_packages=(googletest libgtest-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick sox python3
  python3-pexpect clang libclang-rt-14-dev tmux)

packages=("${build_packages[@]}")
if [[ "${1:-}" == "--test" ]]; then packages+=("${test_packages[@]}"); fi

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

cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" --parallel
