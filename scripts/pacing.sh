#!/usr/bin/env bash
# The game's pace, measured: the sequences a player feels in game time against
# their targets, played headless, with the best car's wins against the top driver for
# reactions of 200 to 350 ms and the trade-offs the costs make; then, in a window under Xvfb,
# the pictures shown and the latency from a key to the picture that shows it, the short race's
# strip painted in and its engines' growl recorded by SDL's disk audio driver, and the processor
# use and peak memory of the real game idling in the garage for 10 s, then standing paused for
# 10 s without the keyboard focus; last, the window's costs beside a bare SDL program
# (scripts/window_costs.sh). Exits 1 when a measure misses its target. The headless half is
# also the test suite's `pacing` test; the window's half needs a display and the wall clock.
#
#   scripts/pacing.sh [--tallies]
#
# --tallies also prints what each sequence charged for (counts, polls, characters, primitives,
# pixels), to try other costs against without rebuilding.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}" libbenchmark-dev googletest libgtest-dev xvfb xauth xdotool

build="$ROOT/build/bench"
cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKIIHDYTYS_WERROR=ON >/dev/null
cmake --build "$build" -j "$(jobs)" --target kiihdytys-pacing kiihdytys-pacing-window kiihdytys

status=0
echo "== Game time (headless) =="
"$build/bench/kiihdytys-pacing" "$@" || status=1

echo
echo "== The window, under Xvfb =="
xvfb_pid=
game_pid=
sound_dir=$(mktemp -d)
cleanup() {
  if [ -n "$game_pid" ]; then kill -TERM "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill -TERM "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$sound_dir"
}
trap cleanup EXIT

if ! start_xvfb 1920x1080x24; then
  echo "no Xvfb could be started"
  exit 1
fi

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$sound_dir/sound.raw" \
  "$build/bench/kiihdytys-pacing-window" || status=1

echo "Idling in the garage for 10 s:"
# Its careers are kept in the build folder, not in the home of whoever measures, and it starts
# from the default window settings, not the user's; in Finnish, whose paused title is looked for
# below.
rm -rf "$build/pacing_config"
env -u LC_ALL -u LC_MESSAGES LANG=fi_FI.UTF-8 XDG_CONFIG_HOME="$build/pacing_config" \
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$build/src/kiihdytys" --state-dir "$build/pacing-careers" >/dev/null 2>&1 </dev/null &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^kiihdytys$' | head -n 1)
if [ -z "$window" ]; then
  echo "no window appeared"
  exit 1
fi
xdotool mousemove --window "$window" 10 10
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool type --delay 60 "Testi"
xdotool key Return
sleep 2

# utime and stime, in clock ticks, are fields 14 and 15 of /proc/PID/stat (after the name).
cpu_ticks() { awk '{sub(/.*\) /, ""); print $12 + $13}' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(cpu_ticks)
start=$(date +%s%N)
sleep 10
after=$(cpu_ticks)
elapsed_ns=$(($(date +%s%N) - start))
peak_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$game_pid/status")

awk -v t="$((after - before))" -v hz="$hz" -v ns="$elapsed_ns" -v kb="$peak_kb" 'BEGIN {
  cpu = 100 * t / hz / (ns / 1e9);
  mb = kb / 1024;
  printf "  processor: %.2f %% of one core over %.1f s (target at most 2 %%): %s\n", cpu, ns / 1e9,
         cpu <= 2 ? "ok" : "OUT";
  printf "  peak resident memory: %.1f MB (target at most 100 MB): %s\n", mb,
         mb <= 100 ? "ok" : "OUT";
  exit (cpu <= 2 && mb <= 100) ? 0 : 1
}' || status=1

# Nobody looking: the keyboard focus goes to the desktop (the root window, there being no window
# manager), the game stands with " - tauko" in its title, and goes on when the focus comes back.
echo "Paused without the keyboard focus for 10 s:"
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '' | head -n 1)"
sleep 0.5
paused_title=$(xdotool getwindowname "$window")
before=$(cpu_ticks)
start=$(date +%s%N)
sleep 10
after=$(cpu_ticks)
elapsed_ns=$(($(date +%s%N) - start))
xdotool windowfocus --sync "$window"
sleep 0.5
back_title=$(xdotool getwindowname "$window")
awk -v t="$((after - before))" -v hz="$hz" -v ns="$elapsed_ns" -v paused="$paused_title" \
  -v back="$back_title" 'BEGIN {
  cpu = 100 * t / hz / (ns / 1e9);
  titled = paused == "kiihdytys - tauko" && back == "kiihdytys";
  printf "  processor: %.2f %% of one core over %.1f s (target under 0.5 %%); title \"%s\", then " \
         "\"%s\" with the focus back: %s\n", cpu, ns / 1e9, paused, back,
         cpu < 0.5 && titled ? "ok" : "OUT";
  exit (cpu < 0.5 && titled) ? 0 : 1
}' || status=1

echo
cleanup
trap - EXIT
"$ROOT/scripts/window_costs.sh" || status=1
exit $status
