#!/usr/bin/env bash
# Sets up what is missing (the test tools too), builds TALVEK with every
# warning an error, checks the C++ files' formatting and runs every test: the scenario tests, the end-to-end
# tests of the built program in a pseudo-terminal and in a real window under
# Xvfb; then the suite again under the sanitizers, the fuzz targets for a
# fixed time, the Debian package (built, checked, installed, run and removed
# again) and the build matrix (g++ Release, g++ with Debian's flags, clang
# Release, each warning-free; and for Windows, with mingw-w64, the program's
# library and the shared platform code); and the Windows build, its suite and
# its programs under Wine, its setup file installed and removed again.
# While developing, the quick tier is enough:  ctest --test-dir build -L quick
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh" --test

# Every C++ file of the project formatted as .clang-format says.
"$top/scripts/check_format.sh"

# The sanitizer and fuzz builds go on while the normal suite runs: most of the
# suite's time is the one-minute drill in a window, waiting for the clock.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
build_in_background() { # NAME COMMAND...: runs the build, its output in $logs/NAME.log
  local name=$1
  shift
  ("$@") >"$logs/$name.log" 2>&1 &
}
finish_build() { # NAME PID: waits for the build, shows its output if it failed
  if ! wait "$2"; then
    cat "$logs/$1.log" >&2
    echo "test.sh: the $1 build failed" >&2
    exit 1
  fi
}
build_in_background asan bash -c "cmake -S '$top' -B '$top/build-asan' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTALVEK_SANITIZE=ON -DTALVEK_WERROR=ON && cmake --build '$top/build-asan' --parallel"
asan_pid=$!
build_in_background fuzz bash -c "CC=clang CXX=clang++ cmake -S '$top/fuzz' -B '$top/build-fuzz' -G Ninja \
  && cmake --build '$top/build-fuzz' --parallel"
fuzz_pid=$!
# The Windows programs, their tests, the setup file and the zip (mingw-w64,
# cmake/x86_64-w64-mingw32.cmake), run under Wine once the suite above is done.
build_in_background windows bash -c "cmake -S '$top' -B '$top/build-windows' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE='$top/cmake/x86_64-w64-mingw32.cmake' -DTALVEK_WERROR=ON \
  && cmake --build '$top/build-windows' --parallel"
windows_pid=$!
# The builds of users and packagers, each with -Werror and warning-free, at a
# lower priority than the tests.
build_in_background matrix nice -n 10 "$top/scripts/build_matrix.sh" "$top/build-matrix"
matrix_pid=$!

(cd "$top/build" && ctest --output-on-failure --parallel "$(nproc)")

# The Windows build's tests under Wine, in one prefix made for this run and
# removed after it (tests/windows/CMakeLists.txt).
finish_build windows "$windows_pid"
(cd "$top/build-windows" && ctest --output-on-failure --parallel "$(nproc)")

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# and the standard library's assertions (_GLIBCXX_ASSERTIONS, with TALVEK_SANITIZE),
# but for the one-minute drill (label slow): the drill window's faults run here
# under the sanitizers, and the minute itself is shown once above.
# The one leak that is not the program's own (D-Bus, opened by SDL) is named in
# tests/lsan_suppressions.txt. Exit code 86 marks a sanitizer's report.
finish_build asan "$asan_pid"
export ASAN_OPTIONS=exitcode=86:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86
export LSAN_OPTIONS=suppressions=$top/tests/lsan_suppressions.txt:print_suppressions=0
(cd "$top/build-asan" && ctest --output-on-failure --parallel "$(nproc)" --label-exclude slow)
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# The fuzz targets (clang's libFuzzer), a fixed 60 s each on their seed corpora, side by side.
finish_build fuzz "$fuzz_pid"
"$top/fuzz/run.sh" "$top/build-fuzz" 60

# The Debian package: made, checked with lintian, installed on this machine,
# the installed program, man pages and launcher run, and removed again.
"$top/scripts/package_test.sh" "$top/build-package"

finish_build matrix "$matrix_pid"
cat "$logs/matrix.log"
