#!/usr/bin/env bash
# Checks that the program's initialized data stays small: its large objects
# (the screen, the console's buffers) start at zero and so lie in zero-filled
# storage, where the parts only ever read cost no memory. An object given a
# non-zero starting value moves whole into the file's data and is paged in
# from it as it is read. Prints the largest objects of the data and exits 1
# when the data is over the limit. CTest runs it (program_initialized_data).
#
#   check_initialized_data.sh PROGRAM [LIMIT_BYTES]
set -euo pipefail

program=$1
limit=${2:-65536}

data_bytes=$(size -A "$program" | awk '$1 == ".data" { print $2 }')
data_bytes=${data_bytes:-0}
if ((data_bytes > limit)); then
  echo "$program: its initialized data (.data) is $data_bytes bytes, over $limit; the largest objects in it:"
  nm --size-sort --print-size --demangle "$program" | awk '$3 == "d" || $3 == "D"' | tail -n 5
  exit 1
fi
echo "$program: initialized data $data_bytes bytes (at most $limit)"
