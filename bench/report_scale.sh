#!/usr/bin/env bash
# talvek-report on results logs of 1 MB, 100 MB and 1 GB: the wall time and
# the peak resident memory of the table in the terminal and of the HTML page,
# for each. The logs are ten years of daily drills (every kind of line talvek
# writes), repeated to the size, so the days stay 3653 however long the log:
# the report keeps one record a day and streams the lines, so its memory
# should not grow with the log. The logs are made in a temporary directory,
# removed afterwards. Needs the built talvek-report (BENCH_BUILD_DIR, else
# build/) and GNU time.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$top/build}
report=$build/talvek-report
# GNU time gives the peak resident memory of the report alone (getrusage of
# a child measured from a larger program would count that program's pages
# too: a fork copies them).
# The bench's packages include it (scripts/setup.sh --bench).
if [[ ! -x $report || ! -x /usr/bin/time ]]; then TALVEK_BUILD_DIR=$build "$top/scripts/setup.sh" --bench >/dev/null; fi

work=$(mktemp -d "${TMPDIR:-/tmp}/talvek-report-scale-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Ten years of a child's log: a parameter line when the settings change,
# one to three drills a day, some days off.
awk 'BEGIN {
  srand(20261222)
  split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
  split("add sub mul div", label)
  year = 2017; month = 1; day = 1
  printf "Results for TALVEK\r\n\r\n"
  for (n = 0; n < 3653; n++) {
    if (n % 40 == 0) {
      kinds = ""; count = 0
      for (k = 1; k <= 4; k++) if (rand() < 0.6 || (k == 4 && count == 0)) { enabled[k] = 1; kinds = kinds " " label[k]; count++ } else enabled[k] = 0
      minutes = 3 + int(rand() * 8)
      printf "%5d%3d%3d  Quest (%s )   min: 1  max: %d  dur: %d  sound: on\r\n", year, month, day, kinds, 10 + int(rand() * 10), minutes
    }
    drills = rand() < 0.15 ? 0 : 1 + int(rand() * 3)
    for (d = 0; d < drills; d++) {
      line = sprintf("%5d%3d%3d     ", year, month, day)
      for (k = 1; k <= 4; k++) if (enabled[k]) {
        posed = int(rand() * 30); answered = posed + int(rand() * 6)
        line = line sprintf(" %s:(%d/%d)", label[k], posed, answered)
      }
      printf "%s\r\n", line
    }
    leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0
    if (++day > length_of[month] + (month == 2 && leap)) { day = 1; if (++month > 12) { month = 1; year++ } }
  }
}' >"$work/years.txt"

# A log of the given size: the ten years again and again, cut at a line end.
make_log() {
  local bytes=$1 file=$2
  : >"$file"
  while (($(stat -c %s "$file") < bytes)); do cat "$work/years.txt" >>"$file"; done
  truncate -s "$bytes" "$file"
  local keep
  keep=$(tail -c 200 "$file" | awk 'BEGIN { RS = "\n" } { n += length($0) + 1 } END { print n - length($0) - 1 }')
  truncate -s $((bytes - (200 - keep))) "$file" 2>/dev/null || true
}

# One run: "seconds peak-KiB" of the command, its output thrown away.
measure() {
  local figures
  if ! /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt"; then
    echo "report_scale: $* failed:" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  figures=$(tail -n 1 "$work/time.txt")
  echo "$figures"
}

mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "talvek-report on results logs of growing size (10 years of daily drills, repeated):"
mkdir -p "$work/empty"
printf 'Results for TALVEK\r\n\r\n' >"$work/empty/RESULTS.TXT"
read -r floor_s floor_kib < <(measure "$report" "$work/empty")
printf '%-8s %12s  %10s %12s  %10s %12s  %10s\n' "log" "lines" "table" "peak memory" "page" "peak memory" "read"
printf '%-8s %12s  %8.2f s %9s MB  %10s %12s  %10s\n' "empty" 2 "$floor_s" "$(mib "$floor_kib")" "" "" ""
for size in 1M 100M 1G; do
  bytes=$(numfmt --from=iec "$size")
  child=$work/child-$size
  mkdir -p "$child"
  make_log "$bytes" "$child/RESULTS.TXT"
  lines=$(wc -l <"$child/RESULTS.TXT")
  cat "$child/RESULTS.TXT" >/dev/null  # from the page cache, as for a report read twice
  read -r table_s table_kib < <(measure "$report" --all "$child")
  read -r page_s page_kib < <(measure "$report" --html "$work/page.html" "$child")
  speed=$(awk -v b="$bytes" -v s="$table_s" 'BEGIN { printf "%.0f MB/s", b / 1048576 / (s > 0.01 ? s : 0.01) }')
  printf '%-8s %12s  %8.2f s %9s MB  %8.2f s %9s MB  %10s\n' "${size}B" "$lines" "$table_s" "$(mib "$table_kib")" \
    "$page_s" "$(mib "$page_kib")" "$speed"
  rm -rf "$child"
done
echo "(table: the terminal report with --all, every one of the 3653 days; page: --html)"

# Days out of order: 200,000 days with a drill each (some 550 years, a log of
# 6 MB), in order and newest first. Each new day of a newest-first log comes
# before every day kept so far; it must cost no more than one in order.
awk 'BEGIN {
  split("31 28 31 30 31 30 31 31 30 31 30 31", length_of)
  year = 1500; month = 1; day = 1
  for (n = 0; n < 200000; n++) {
    printf "%5d%3d%3d      add:(%d/%d)\r\n", year, month, day, 10 + n % 7, 12 + n % 7
    leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0
    if (++day > length_of[month] + (month == 2 && leap)) { day = 1; if (++month > 12) { month = 1; year++ } }
  }
}' >"$work/days.txt"
mkdir -p "$work/in-order" "$work/newest-first"
{ printf 'Results for TALVEK\r\n\r\n'; cat "$work/days.txt"; } >"$work/in-order/RESULTS.TXT"
{ printf 'Results for TALVEK\r\n\r\n'; tac "$work/days.txt"; } >"$work/newest-first/RESULTS.TXT"
echo
echo "talvek-report on 200,000 days, one drill each, in order and newest first:"
printf '%-13s %10s %12s  %10s %12s\n' "days" "table" "peak memory" "page" "peak memory"
for order in in-order newest-first; do
  read -r table_s table_kib < <(measure "$report" "$work/$order")
  read -r page_s page_kib < <(measure "$report" --html "$work/page.html" "$work/$order")
  printf '%-13s %8.2f s %9s MB  %8.2f s %9s MB\n' "$order" "$table_s" "$(mib "$table_kib")" "$page_s" \
    "$(mib "$page_kib")"
done
