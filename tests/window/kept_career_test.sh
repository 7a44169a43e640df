#!/bin/bash
# The real game keeps its career: under Xvfb a career is played in the window, the game killed
# (SIGKILL) in the garage, mid-race and at random moments, and every time `--careers` lists a
# career that loads, and `--continue` takes it up in the same garage: the window shows what the
# replay tool draws for the kept career.
#
#   kept_career_test.sh GAME REPLAY COMPARE
#
# Work files stay in ./kept_career_test. Exit status 77 (skipped) when Xvfb, xdotool or import
# is missing.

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
enter_work_dir kept_career_test
start_xvfb || exit 1
careers=$work/careers

# start_game ARGS...: the game in its window, focused; sets game_pid and window.
start_game() {
  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=kiihdytys_no_audio "$game" --state-dir "$careers" "$@" \
    >>game.out 2>>game.err </dev/null &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --pid "$game_pid" --name '^kiihdytys$' | head -n 1)
  if [ -z "$window" ]; then
    fail "no window appeared"
    exit 1
  fi
  xdotool mousemove --window "$window" 10 10
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

kill_game() {
  kill -KILL "$game_pid"
  wait "$game_pid" 2>/dev/null
  game_pid=
}

# The careers as the game lists them, and no file set aside on the way.
check_kept() {
  local label=$1 want=$2
  "$game" --state-dir "$careers" --careers >list.out 2>list.err
  if ! grep -Eq -- "$want" list.out || grep -q "set aside" list.err; then
    fail "$label: --careers does not list '$want'"
    sed 's/^/  list: /' list.out list.err
  else
    echo "ok: $label: $(head -n 1 list.out)"
  fi
}

# --- A career: a name, the Fiat bought, killed in the garage. --------------------------------
start_game
xdotool type --delay 60 "Testi"
xdotool key --delay 200 Return Down Down Down Down Down space space
sleep 1
kill_game
check_kept "killed in the garage" "Testi +9000 mk +Fiat 127"

# --- Continued: the same garage as the replay tool draws it. ----------------------------------
start_game --continue
sleep 1
import -window "$window" continued.png
kept=$(ls "$careers"/*.json | head -n 1)
printf 'continue %s\nshot reference.png\n' "$kept" >reference.txt
"$replay" reference.txt >/dev/null
# The window shows it through the sharp scaling.
if ! "$compare" --sharp continued.png reference.png >compare.out 2>&1; then
  fail "the continued garage is not the kept one"
  sed 's/^/  compare: /' compare.out
else
  echo "ok: --continue shows the kept garage"
fi

# --- Killed mid-race: the stake is lost, the rest kept. --------------------------------------
xdotool key --delay 300 Down space Down Down Down Down Down Down Down Down Down Down Down Down \
  space space
sleep 2
kill_game
check_kept "killed in a race" "Testi +8950 mk +Fiat 127"

# --- Killed at random moments of a career: always one that loads. ----------------------------
for round in 1 2 3 4 5 6; do
  start_game --continue
  xdotool key --delay 40 Up Up Down space Up space Down Down Down Down Down space space &
  keys=$!
  sleep "0.$((RANDOM % 9 + 1))"
  kill_game
  wait "$keys" 2>/dev/null
  check_kept "killed at random ($round)" "Testi"
done

if grep -q "set aside\|cannot keep" game.err; then
  fail "the game complained"
  sed 's/^/  game: /' game.err
fi
[ "$failures" -eq 0 ] && echo "PASS" || echo "$failures FAILED"
[ "$failures" -eq 0 ]
