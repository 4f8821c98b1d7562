#!/usr/bin/env bash
# Sets up what is missing (the test tools too), builds TALVEK and runs every
# test: the scenario tests, the end-to-end tests of the built program in a
# pseudo-terminal and in a real window under Xvfb.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
"$top/scripts/setup.sh" --test

cd "$top/build"
ctest --output-on-failure --parallel "$(nproc)"
