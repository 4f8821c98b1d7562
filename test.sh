#!/usr/bin/env bash
# Sets up what is missing (the test tools too), builds TALVEK and runs every
# test: the scenario tests, the end-to-end tests of the built program in a
# pseudo-terminal and in a real window under Xvfb; then all of them again
# under the sanitizers, and the fuzz targets for a fixed time.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh" --test

cd "$top/build"
ctest --output-on-failure --parallel "$(nproc)"

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# The one leak that is not the program's own (D-Bus, opened by SDL) is named in
# tests/lsan_suppressions.txt. Exit code 86 marks a sanitizer's report.
cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVEK_SANITIZE=ON >/dev/null
cmake --build "$top/build-asan" --parallel
export ASAN_OPTIONS=exitcode=86:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86
export LSAN_OPTIONS=suppressions=$top/tests/lsan_suppressions.txt:print_suppressions=0
(cd "$top/build-asan" && ctest --output-on-failure --parallel "$(nproc)")
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS

# The fuzz targets (clang's libFuzzer), a fixed 60 s each on their seed corpora.
CC=clang CXX=clang++ cmake -S "$top/fuzz" -B "$top/build-fuzz" -G Ninja >/dev/null
cmake --build "$top/build-fuzz" --parallel
"$top/fuzz/run.sh" "$top/build-fuzz" 60
