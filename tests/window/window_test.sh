#!/bin/bash
# The game in a real window on a virtual X display.
#
#   window_test.sh GAME REPLAY COMPARE
#
# GAME is the kiihdytys binary, REPLAY the kiihdytys-replay tool and COMPARE the
# window_compare helper. The test types a name and moves the garage's marker in the window,
# then checks that the window shows exactly the picture the replay tool draws for the same
# keys, also after a resize that needs black bars; that SIGTERM ends the game with status 0
# within a second; and that without a display the game says so in one line and exits with 1.
#
# Work files (screenshots, the reference, the game's output) stay in ./window_test.
# Exit status 77 (skipped) when Xvfb, xdotool or import is missing.

set -u

if [ $# -ne 3 ]; then
  echo "usage: $0 GAME REPLAY COMPARE" >&2
  exit 2
fi
game=$(realpath "$1")
replay=$(realpath "$2")
compare=$(realpath "$3")

source "$(dirname "$(realpath "$0")")/xvfb.sh"
require_tools Xvfb xdotool import
enter_work_dir window_test

# --- Without a display: one line on stderr, status 1. ----------------------------------------

dead=$(dead_display)

check_no_display() {
  local label=$1
  shift
  timeout 10 env "$@" "$game" >"nodisplay.out" 2>"nodisplay.err" </dev/null
  local rc=$?
  local lines
  lines=$(wc -l <nodisplay.err)
  if [ "$rc" -ne 1 ] || [ "$lines" -ne 1 ] || [ -s nodisplay.out ]; then
    fail "$label: status $rc (want 1), $lines lines on stderr (want 1)"
    sed 's/^/  stderr: /' nodisplay.err
    sed 's/^/  stdout: /' nodisplay.out
  else
    echo "ok: $label: $(cat nodisplay.err)"
  fi
}

check_no_display "no DISPLAY" -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER
check_no_display "no DISPLAY, x11 asked for" -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11
if [ -n "$dead" ]; then
  check_no_display "DISPLAY :$dead with no server" -u WAYLAND_DISPLAY DISPLAY=":$dead" \
    SDL_VIDEODRIVER=x11
fi

# --- A virtual display of our own. --------------------------------------------------------------

start_xvfb "$dead" || exit 1

# --- The game in its window. ---------------------------------------------------------------------

# An audio driver that does not exist: the game has no sound card and must go on silently.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=kiihdytys_no_audio "$game" >game.out 2>game.err </dev/null &
game_pid=$!

window=$(timeout 20 xdotool search --sync --name '^kiihdytys$' | head -n 1)
if [ -z "$window" ]; then
  fail "no window named kiihdytys appeared"
  sed 's/^/  game stderr: /' game.err
  exit 1
fi
echo "window $window: $(xdotool getwindowgeometry "$window" | grep Geometry)"

# With no window manager the keyboard goes where the pointer is; focus the window as well.
xdotool mousemove --window "$window" 10 10
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool type --delay 60 "Testi"
xdotool key --delay 150 Return Down Down

cat >reference.txt <<'EOF'
type Testi
key Enter
key Down x2
shot reference.png
EOF
if ! "$replay" reference.txt >reference.json 2>replay.err || [ ! -s reference.png ]; then
  fail "the replay tool made no reference picture"
  sed 's/^/  replay: /' replay.err
  exit 1
fi

# Screenshots the window into $1 and compares it with the reference; a picture that is still
# on its way gets one more second.
check_window() {
  local shot=$1
  local sampled=${shot%.png}_sampled.png
  for attempt in 1 2; do
    sleep 1
    if ! import -window "$window" "$shot" 2>import.err; then
      fail "import could not screenshot the window"
      sed 's/^/  import: /' import.err
      return
    fi
    if "$compare" "$shot" reference.png "$sampled" >"${shot%.png}.txt"; then
      echo "ok: $shot: $(head -n 1 "${shot%.png}.txt"), same picture as the replay"
      return
    fi
    [ "$attempt" -eq 1 ] && echo "($shot differs; looking again)"
  done
  fail "$shot differs from the replay's reference.png (kept in $work):"
  sed 's/^/  /' "${shot%.png}.txt"
}

check_window window.png

# Wider than 4:3: the picture keeps its shape between black bars.
xdotool windowsize "$window" 1400 700
check_window window_resized.png

# --- SIGTERM ends the game at once, as a closed window does. ----------------------------------

start=$(date +%s%N)
kill -TERM "$game_pid"
await_exit_within_a_second "$start"
if [ -z "$exit_status" ]; then
  fail "the game was still running a second after SIGTERM"
elif [ "$exit_status" -ne 0 ]; then
  fail "after SIGTERM the game exited with status $exit_status (want 0)"
else
  echo "ok: SIGTERM: status 0 after $elapsed_ms ms"
fi

if [ -s game.err ]; then
  fail "the game wrote on stderr:"
  sed 's/^/  /' game.err
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; files in $work"
  exit 1
fi
echo "all window checks passed"
