#!/usr/bin/env bash
# The window's costs beside a bare SDL program (not a test): the real game and
# kiihdytys-bare-window (the same window size and renderer, one picture shown, then nothing but
# waiting for events 16 ms at a time) run one after the other on the same Xvfb display, and
# each of the game's figures is printed as a ratio to the bare program's, with its target.
# Processor time is the sum over the process's threads (/proc/PID/task/*/schedstat), wake-ups
# their context switches. The game has no sound device here, as the bare program has none.
#
#   scripts/window_costs.sh [SECONDS]    (each measure lasts SECONDS, 10 by default)
#
# KIIHDYTYS_GAME=PATH measures another build of the game (an older one, say) beside the same
# bare program.
#
# Measured: the garage idle, the short race waiting for the key that starts its lights, and a
# long race driven at 1067x800, 1920x1080 and 3840x2160 (on an Xvfb screen of 3840x2160). Exits
# 1 when a target is missed.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}" xvfb xauth xdotool

seconds=${1:-10}
build="$ROOT/build/bench"
cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKIIHDYTYS_WERROR=ON >/dev/null
cmake --build "$build" -j "$(jobs)" --target kiihdytys kiihdytys-bare-window >/dev/null

xvfb_pid=
pid=
work=$(mktemp -d)
cleanup() {
  if [ -n "$pid" ]; then kill -TERM "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill -TERM "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

if ! start_xvfb 3840x2160x24; then
  echo "no Xvfb could be started"
  exit 1
fi
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=kiihdytys_none

# Processor nanoseconds and context switches of all of pid's threads so far.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%.0f\n", s}'; }
switches() {
  cat /proc/"$pid"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches:/ {s += $2} END {printf "%.0f\n", s}'
}
# measure: prints "processor-share wake-ups-a-second peak-MB" of pid over the next $seconds.
measure() {
  local c0 s0 t0 c1 s1 t1 kb
  c0=$(cpu_ns); s0=$(switches); t0=$(date +%s%N)
  sleep "$seconds"
  c1=$(cpu_ns); s1=$(switches); t1=$(date +%s%N)
  kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v t=$((t1 - t0)) -v kb="$kb" \
    'BEGIN {printf "%.6f %.1f %.1f\n", c / t, s / (t / 1e9), kb / 1024}'
}
# find_window NAME: the id of a window named NAME (a regular expression), looked for again while
# windows come and go (a search that meets a window as it closes fails), for up to 20 s.
find_window() {
  local found
  for _ in $(seq 100); do
    found=$(xdotool search --name "$1" 2>/dev/null | head -n 1) || true
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
    sleep 0.2
  done
  echo "no window named $1 appeared" >&2
  return 1
}
stop() {
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=
}

# bare SIZE: the bare program's "share wake-ups".
bare() {
  "$build/bench/kiihdytys-bare-window" "$1" &
  pid=$!
  find_window '^kiihdytys-bare-window$' >/dev/null
  sleep 1
  measure
  stop
}

# game SIZE KEYS...: the game at SIZE, its window focused; each KEY is an xdotool key name or
# "sleep:S", "type:TEXT". Leaves the game running in pid.
game() {
  local size=$1
  shift
  rm -rf "$work/config" "$work/state"
  XDG_CONFIG_HOME="$work/config" "${KIIHDYTYS_GAME:-$build/src/kiihdytys}" --window "$size" \
    --state-dir "$work/state" >/dev/null 2>&1 </dev/null &
  pid=$!
  local window
  window=$(find_window '^kiihdytys$')
  xdotool windowmove "$window" 0 0
  xdotool windowfocus --sync "$window"
  sleep 0.5
  for step in "$@"; do
    case $step in
      sleep:*) sleep "${step#sleep:}" ;;
      type:*) xdotool type --delay 60 "${step#type:}" ;;
      *) xdotool key --delay 80 "$step" ;;
    esac
  done
}

# The name, then the Fiat bought and the drive-out to the ladder's last driver.
to_ladder=(type:Testi Return sleep:1.5 Down Down Down Down Down space sleep:1 space sleep:1
  Down space sleep:6 Down Down Down Down Down Down Down Down Down Down Down Down space sleep:1)
garage=(type:Testi Return sleep:2)
lights=("${to_ladder[@]}" space sleep:12)
long_race=("${to_ladder[@]}" Down space sleep:2 Down Down Down Down Down Down Down Down Down
  Down Down Down sleep:1)

status=0
# row NAME GAME BARE TARGET-RATIO [WAKEUP-TARGET]
row() {
  awk -v name="$1" -v g="$2" -v b="$3" -v target="$4" -v wt="${5:-}" -v gw="$6" -v bw="$7" \
    -v mb="$mb" 'BEGIN {
    ratio = b > 0 ? g / b : 0;
    ok = ratio <= target && (wt == "" || gw < wt);
    printf "  %-34s %6.2f %% of a core, %6.1f wake-ups/s; bare %6.3f %%, %5.1f/s: %5.1f times", \
      name, 100 * g, gw, 100 * b, bw, ratio;
    printf " (target at most %s%s): %s; peak %s MB\n", target,
      wt == "" ? "" : ", under " wt " wake-ups/s", ok ? "ok" : "OUT", mb;
    exit ok ? 0 : 1
  }'
}

echo "== The window beside a bare SDL program, $seconds s each, under Xvfb =="
read -r bare_small bare_small_w bare_small_mb < <(bare 1067x800)
read -r bare_large bare_large_w bare_large_mb < <(bare 1920x1080)
read -r bare_huge bare_huge_w bare_huge_mb < <(bare 3840x2160)
echo "  (peak memory of the bare program: $bare_small_mb MB at 1067x800, $bare_large_mb MB at" \
  "1920x1080, $bare_huge_mb MB at 3840x2160)"


game 1067x800 "${garage[@]}"
read -r g gw mb < <(measure)
stop
row "garage idle, 1067x800" "$g" "$bare_small" 1.0 50 "$gw" "$bare_small_w" || status=1

game 1067x800 "${lights[@]}"
read -r g gw mb < <(measure)
stop
row "waiting for the lights, 1067x800" "$g" "$bare_small" 12 "" "$gw" "$bare_small_w" || status=1

for size in 1067x800 1920x1080 3840x2160; do
  game "$size" "${long_race[@]}"
  read -r g gw mb < <(measure)
  stop
  base=$bare_small
  base_w=$bare_small_w
  if [ "$size" = 1920x1080 ]; then
    base=$bare_large
    base_w=$bare_large_w
  elif [ "$size" = 3840x2160 ]; then
    base=$bare_huge
    base_w=$bare_huge_w
  fi
  # The long race's target is a share of a core (5 % at 1067x800), not a ratio: printed beside.
  # At 3840x2160 the target is half of an older build's share (KIIHDYTYS_GAME measures one).
  awk -v name="long race, $size" -v g="$g" -v b="$base" -v gw="$gw" -v bw="$base_w" -v mb="$mb" \
    -v limit="$([ "$size" = 1067x800 ] && echo 0.05 || echo 1)" 'BEGIN {
    printf "  %-34s %6.2f %% of a core, %6.1f wake-ups/s; bare %6.3f %%, %5.1f/s: %5.1f times", \
      name, 100 * g, gw, 100 * b, bw, (b > 0 ? g / b : 0);
    if (limit < 1) printf " (target at most %.0f %% of a core): %s", 100 * limit, g <= limit ? "ok" : "OUT";
    printf "; peak %s MB\n", mb;
    exit g <= limit ? 0 : 1
  }' || status=1
done
exit $status
