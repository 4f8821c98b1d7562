#!/usr/bin/env bash
# Runs the fuzz targets for a fixed time on their committed seed corpora, all
# targets at once (each is one process, so four targets take four cores).
#   fuzz/run.sh BUILD_DIR SECONDS_PER_TARGET [PROCESSES_PER_TARGET] [TARGET...]
# New inputs go to BUILD_DIR/corpus/<target> (the committed corpus is only
# read), findings to BUILD_DIR/findings/, each run's output to
# BUILD_DIR/logs/<target>.log. Exits non-zero when a target found something.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:?build directory}" && pwd)
seconds=${2:?seconds per target}
processes=${3:-1}
shift $(($# < 3 ? $# : 3))
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(settings font viewer number answers log); fi

# The longest input worth trying: a whole font of 16-pixel glyphs two bytes
# wide is 258 + 127 x 32 bytes; the rest are short by nature.
# The report's readers get a few dozen lines.
declare -A max_len=([settings]=64 [font]=12000 [viewer]=8192 [number]=512 [answers]=4096 [log]=4096)

mkdir -p "$build/findings" "$build/logs"
declare -A pid_of
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  options=(-max_total_time="$seconds" -timeout=10 -max_len="${max_len[$target]}" -close_fd_mask=2
    -print_final_stats=1 -artifact_prefix="$build/findings/$target-")
  if ((processes > 1)); then options+=(-fork="$processes"); fi
  (cd "$build" && exec ./"fuzz_$target" "${options[@]}" "$work" "$here/corpus/$target") \
    >"$build/logs/$target.log" 2>&1 &
  pid_of[$target]=$!
done

failed=0
passed=0
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  if wait "${pid_of[$target]}"; then
    verdict="no finding"
    passed=$((passed + 1))
  else
    verdict="FINDING (see $log and $build/findings/)"
    failed=$((failed + 1))
  fi
  runs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | awk '{s += $2} END {print s + 0}')
  if [[ $runs == 0 ]]; then runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#'); fi
  echo "fuzz_$target: ${seconds} s x ${processes} process(es), ${runs:-0} runs, $verdict"
done
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
