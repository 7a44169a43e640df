#!/bin/bash
# The real game keeps its career: under Xvfb a career is played in the window, the game killed
# (SIGKILL) in the garage, mid-race and at random moments, and every time `--careers` lists a
# career that loads, and `--continue` takes it up in the same garage: the window shows what the
# replay tool draws for the kept career. Short races are won and their results closed with Enter
# and an arrow, whose keys the game keeps in the record, and the career still loads; a second
# game asking for a career in play says so and starts a new one.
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
  if ! grep -Eq -- "$want" list.out || grep -q "set aside\|passed over" list.err; then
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

# --- Results closed with Enter and an arrow. ---------------------------------------------------
# A strong car set up by the replay tool, kept as the game keeps it, wins (or draws) its races; a
# result closed with Enter keeps a control byte in the record, one closed with Left a 0 and the
# arrow's scan code. The career reads back all the same.
careers=$work/strong
{
  printf 'type Testi\nkey Enter\nkey Down x5\nkey Space\nkey Space\n'
  for f in engineLevel=9 gearboxLevel=8 carbLevel=10 exhaustLevel=10 turboLevel=7 coolerLevel=4 \
    headLevel=5 camLevel=5 weightCuts=5 fuel=60; do
    echo "set ${f%=*} ${f#*=}"
  done
  # Out to a race: the snapshot at its start is the garage with the car as set.
  printf 'key Down\nkey Space\nkey Down x12\nkey Space\nkey Space\n'
} >strong.txt
"$replay" --state-dir "$careers" strong.txt >/dev/null 2>>game.err
start_game --continue
for close in Return Left; do
  # From the garage's first entry to the last, out to the last driver and the short race; the
  # lights start on a key once the strip is drawn, the car on a key after the green.
  xdotool key --delay 150 Down Down Down Down Down Down space Down Down Down Down Down Down Down \
    Down Down Down Down Down space space
  sleep 9
  xdotool key space
  sleep 2.5
  xdotool key space
  sleep 15
  xdotool key "$close"
  sleep 3
done
kill_game
check_kept "results closed with Enter and Left" "Testi +9050 mk"
if grep -q '"promoText": "\\u0000K"' "$careers"/*.json; then
  echo "ok: the arrow that closed the result is kept and reads back"
else
  fail "the kept promoText is not the arrow's: $(grep promoText "$careers"/*.json)"
fi

# --- Two games on one career: the second says so and starts a new career. --------------------
start_game --continue
first_pid=$game_pid
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=kiihdytys_no_audio "$game" --state-dir "$careers" --continue \
  >second.out 2>second.err </dev/null &
second_pid=$!
sleep 3
kill -KILL "$second_pid"
wait "$second_pid" 2>/dev/null
if grep -q "is being played by another game; a new one starts" second.err &&
  [ "$(grep -c "another game" second.err)" -eq 1 ]; then
  echo "ok: $(grep "another game" second.err)"
else
  fail "a second --continue of a career in play: $(cat second.err)"
fi
game_pid=$first_pid
kill_game

if grep -q "set aside\|cannot keep\|passed over" game.err; then
  fail "the game complained"
  sed 's/^/  game: /' game.err
fi
[ "$failures" -eq 0 ] && echo "PASS" || echo "$failures FAILED"
[ "$failures" -eq 0 ]
