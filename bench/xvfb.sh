# Sourced by the benchmark's scripts: start_xvfb WORK SCREEN [OPTION...]
# starts Xvfb with one screen of SCREEN (WIDTHxHEIGHT) on a display number it
# picks itself and writes once it is ready, its log in WORK/xvfb.log; sets
# xvfb_pid and exports DISPLAY, or says why it did not start and exits 1.
start_xvfb() {
  local work=$1 screen=$2
  shift 2
  Xvfb -displayfd 3 "$@" -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [[ -s "$work/display" ]]; then break; fi
    sleep 0.05
  done
  if [[ ! -s "$work/display" ]]; then
    echo "bench: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
}
