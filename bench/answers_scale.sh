#!/usr/bin/env bash
# talvek-report over the answers kept in ANSWERS.TXT: a year of one child's
# answers (200 a day, every day; goal: the report in under 0.2 s), and the
# same year repeated to 1 GB, to show that memory is fixed by the facts (one
# record each, their last askings in a small ring) and by the days answered,
# never by the lines. Each figure beside the floor of the same run: the report
# of a child with an empty ANSWERS.TXT. Wall time and peak resident memory by
# GNU time; the files are made in a temporary directory, removed afterwards.
# Needs the built talvek-report (BENCH_BUILD_DIR, else build/) and GNU time.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$top/build}
report=$build/talvek-report
# The bench's packages include GNU time (scripts/setup.sh --bench).
if [[ ! -x $report || ! -x /usr/bin/time ]]; then TALVEK_BUILD_DIR=$build "$top/scripts/setup.sh" --bench >/dev/null; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/talvek-answers-scale-XXXXXX")
trap 'rm -rf "$work"' EXIT
header='TALVEK answers 1: date time kind a b typed result seconds try'

# A year of drills: all four kinds from 1 to 12, 200 answers a day, a wrong
# first answer now and then (and its second asking), times of 1 to 8 s.
mkdir -p "$work/year"
printf 'Results for TALVEK\r\n\r\n 2026  1  1  Quest ( add sub mul div )   min: 1  max: 12  dur: 10  sound: on\r\n' \
  >"$work/year/RESULTS.TXT"
awk -v header="$header" 'BEGIN {
  srand(18)
  split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
  split("add sub mul div", label)
  printf "%s\r\n", header
  month = 1; day = 1
  for (n = 0; n < 365; n++) {
    seconds = 16 * 3600
    for (i = 0; i < 200; ) {
      k = 1 + int(rand() * 4); x = 1 + int(rand() * 12); y = 1 + int(rand() * 12)
      if (k == 2 && y > x) { t = x; x = y; y = t }
      a = x; b = y
      if (k == 1) answer = x + y; else if (k == 2) answer = x - y; else if (k == 3) answer = x * y
      else { a = x * y; b = x; answer = y }
      time_taken = 1 + rand() * 7
      stamp = sprintf("2026-%02d-%02d %02d:%02d:%02d.%02d", month, day, int(seconds / 3600), int(seconds / 60) % 60, seconds % 60, int(rand() * 100))
      if (rand() < 0.1 && i < 199) {
        printf "%s %s %d %d %d wrong %.2f 1\r\n", stamp, label[k], a, b, answer + 1, time_taken
        printf "%s %s %d %d %d right %.2f 2\r\n", stamp, label[k], a, b, answer, time_taken / 2
        i += 2
      } else {
        printf "%s %s %d %d %d right %.2f 1\r\n", stamp, label[k], a, b, answer, time_taken
        i++
      }
      seconds += int(time_taken) + 2
    }
    if (++day > length_of[month]) { day = 1; month++ }
  }
}' >"$work/year/ANSWERS.TXT"

mkdir -p "$work/floor"
cp "$work/year/RESULTS.TXT" "$work/floor/"
printf '%s\r\n' "$header" >"$work/floor/ANSWERS.TXT"

measure() {
  if ! /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt"; then
    echo "answers_scale: $* failed:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  tail -n 1 "$work/time.txt"
}
# The best of five runs: a single start is at the mercy of the machine's other work.
best() {
  local best_s="" best_kib="" s kib
  for _ in 1 2 3 4 5; do
    read -r s kib < <(measure "$@")
    if [[ -z $best_s ]] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then best_s=$s; fi
    if [[ -z $best_kib ]] || ((kib < best_kib)); then best_kib=$kib; fi
  done
  echo "$best_s $best_kib"
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "talvek-report over ANSWERS.TXT (all four kinds, 1 to 12; the best of 5 runs):"
printf '%-28s %12s %10s %12s\n' "answers" "lines" "time" "peak memory"
read -r floor_s floor_kib < <(best "$report" "$work/floor")
printf '%-28s %12s %8.2f s %9s MB\n' "none (the floor)" 1 "$floor_s" "$(mib "$floor_kib")"
lines=$(wc -l <"$work/year/ANSWERS.TXT")
read -r year_s year_kib < <(best "$report" "$work/year")
printf '%-28s %12s %8.2f s %9s MB   (goal: under 0.2 s)\n' "a year, 200 a day" "$lines" "$year_s" "$(mib "$year_kib")"
read -r page_s page_kib < <(best "$report" --html "$work/page.html" "$work/year")
printf '%-28s %12s %8.2f s %9s MB\n' "a year, the page" "$lines" "$page_s" "$(mib "$page_kib")"

# The year again and again to 1 GB, cut at a line end: the same facts and days.
mkdir -p "$work/big"
cp "$work/year/RESULTS.TXT" "$work/big/"
tail -n +2 "$work/year/ANSWERS.TXT" >"$work/body.txt"
printf '%s\r\n' "$header" >"$work/big/ANSWERS.TXT"
gib=$((1024 * 1024 * 1024))
while (($(stat -c %s "$work/big/ANSWERS.TXT") < gib)); do cat "$work/body.txt" >>"$work/big/ANSWERS.TXT"; done
truncate -s "$gib" "$work/big/ANSWERS.TXT"
lines=$(wc -l <"$work/big/ANSWERS.TXT")
read -r big_s big_kib < <(measure "$report" "$work/big")
speed=$(awk -v s="$big_s" 'BEGIN { printf "%.0f MB/s", 1024 / (s > 0.01 ? s : 0.01) }')
printf '%-28s %12s %8.2f s %9s MB   (%s; memory as for the year)\n' "1 GB (the year repeated)" "$lines" "$big_s" \
  "$(mib "$big_kib")" "$speed"
