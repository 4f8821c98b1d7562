#!/usr/bin/env bash
# Checks that every C++ file of the project (the sources, the tests, the fuzz
# targets, the benchmark and the tools, as git tracks them) is formatted as
# .clang-format says. Prints clang-format's differences and exits 1 when a
# file differs; clang-format -i on the files named makes them right.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if ! clang-format --dry-run -Werror "${files[@]}"; then
  echo "check_format: the files above differ from .clang-format (clang-format -i FILE fixes them)" >&2
  exit 1
fi
echo "check_format: ${#files[@]} C++ files formatted as .clang-format says"
