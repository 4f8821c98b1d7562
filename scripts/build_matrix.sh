#!/usr/bin/env bash
# Builds everything (the program, the font generator, the tests, the
# benchmark) the ways users and packagers build it, each with -Werror and
# each required to print no warning at all:
#
#   gcc-release   g++, CMAKE_BUILD_TYPE=Release (-O3)
#   gcc-debian    g++ with Debian's packaging flags from dpkg-buildflags
#                 (CFLAGS, CXXFLAGS, CPPFLAGS, LDFLAGS: -O2, _FORTIFY_SOURCE,
#                 the hardening flags; scripts/debian_flags.sh), build type
#                 None as debhelper configures it
#   clang-release clang++, CMAKE_BUILD_TYPE=Release
#   mingw-windows 64-bit Windows with mingw-w64 (cmake/x86_64-w64-mingw32.cmake),
#                 CMAKE_BUILD_TYPE=Release: the program's library and the
#                 shared platform code, so that they keep building there
#
# Usage: scripts/build_matrix.sh [BUILD_ROOT] [CONFIGURATION...]
# BUILD_ROOT defaults to build-matrix/ in the source tree; each configuration
# gets a fresh folder there. Exit code 0 when every build is clean, else 1
# after all of them have run. Called by test.sh.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/scripts/debian_flags.sh"
root=${1:-$top/build-matrix}
shift || true
configurations=("$@")
if ((${#configurations[@]} == 0)); then configurations=(gcc-release gcc-debian clang-release mingw-windows); fi

# One configuration: configure and build in a fresh folder, keep the whole
# log, and fail on a failed build or on any line that reports a warning.
build_one() {
  local name=$1 build=$root/$1 log=$root/$1.log
  shift
  rm -rf "$build"
  mkdir -p "$build"
  local status=0
  {
    cmake -S "$top" -B "$build" -G Ninja -DTALVEK_WERROR=ON "$@" &&
      cmake --build "$build" --parallel
  } >"$log" 2>&1 || status=$?
  local warnings
  warnings=$(grep -E -c 'warning:|CMake Warning' "$log" || true)
  if ((status != 0)) || ((warnings != 0)); then
    echo "build matrix: $name FAILED (exit $status, $warnings warning lines); its log, $log:" >&2
    grep -E -B2 -A8 'error|warning:|CMake Warning' "$log" | head -80 >&2 || tail -40 "$log" >&2
    return 1
  fi
  echo "build matrix: $name clean ($(compiler_line "$build"))"
}

compiler_line() {
  # A toolchain file names the compiler outside the cache.
  sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$1/CMakeCache.txt" | head -1
  [[ -n $(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$1/CMakeCache.txt") ]] ||
    sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$1"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -1
}

failed=0
for configuration in "${configurations[@]}"; do
  case "$configuration" in
    gcc-release)
      (export CC=gcc CXX=g++; unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
       build_one gcc-release -DCMAKE_BUILD_TYPE=Release) || failed=1
      ;;
    gcc-debian)
      (export CC=gcc CXX=g++
       debian_flags "$top"
       build_one gcc-debian -DCMAKE_BUILD_TYPE=None) || failed=1
      ;;
    clang-release)
      (export CC=clang CXX=clang++; unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
       build_one clang-release -DCMAKE_BUILD_TYPE=Release) || failed=1
      ;;
    mingw-windows)
      (unset CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
       build_one mingw-windows -DCMAKE_TOOLCHAIN_FILE="$top/cmake/x86_64-w64-mingw32.cmake" \
         -DCMAKE_BUILD_TYPE=Release) || failed=1
      ;;
    *)
      echo "build matrix: unknown configuration $configuration" >&2
      failed=1
      ;;
  esac
done
exit "$failed"
