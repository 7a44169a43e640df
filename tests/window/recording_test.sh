#!/bin/bash
# Recordings of play from the real window on a virtual X display.
#
#   recording_test.sh GAME REPLAY COMPARE
#
# A session played with xdotool: a name, the purchase of a car, a short race through its lights
# with a reaction start, then a long race with held keys (the keyboard's repeats and releases)
# and steering, stood with Pause, its picture taken with F12, and the window closed. The
# recording the game kept, played by the replay tool, ends in the same career (every field but
# the dates) and the same picture as F12's; `--play` of it in the window shows the same picture
# and says in its title that the recording has ended. A second session killed with SIGKILL in
# the middle of a long race keeps a recording that plays to its last snapshot of the career.
#
# Work files stay in ./recording_test. Exit status 77 (skipped) when Xvfb or xdotool is missing.

set -u

if [ $# -ne 3 ]; then
  echo "usage: $0 GAME REPLAY COMPARE" >&2
  exit 2
fi
game=$(realpath "$1")
replay=$(realpath "$2")
compare=$(realpath "$3")

source "$(dirname "$(realpath "$0")")/xvfb.sh"
require_tools Xvfb xdotool
enter_work_dir recording_test
start_xvfb || exit 1
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=kiihdytys_no_audio
# The port's words in Finnish, as the titles checked below are.
unset LC_ALL LC_MESSAGES
export LANG=fi_FI.UTF-8
recordings=$XDG_STATE_HOME/kiihdytys/recordings

# start_game ARGS...: the game in its window, focused; sets game_pid and window.
start_game() {
  XDG_PICTURES_DIR="$PWD/pictures" "$game" "$@" >>game.out 2>>game.err </dev/null &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --pid "$game_pid" --name '^kiihdytys' | head -n 1)
  if [ -z "$window" ]; then
    fail "no window appeared for kiihdytys $*"
    sed 's/^/  game stderr: /' game.err
    exit 1
  fi
  xdotool mousemove --window "$window" 10 10
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

# to_last_driver DOWNS: the race ladder's last driver, from the garage with a car: DOWNS to
# "- Lahde Kisoihin -", the drive-out, then Down x12.
to_last_driver() {
  for _ in $(seq "$1"); do xdotool key Down; sleep 0.2; done
  xdotool key space
  sleep 4
  for _ in $(seq 12); do xdotool key Down; sleep 0.1; done
  xdotool key space
  sleep 0.5
}

# Waits for the game to end by itself after the window is closed (SIGTERM is the same).
close_game() {
  kill -TERM "$game_pid"
  for _ in $(seq 100); do exited "$game_pid" && break; sleep 0.05; done
  wait "$game_pid"
  local status=$?
  game_pid=
  [ "$status" -eq 0 ] || fail "the game exited with status $status after SIGTERM"
}

# latest_picture: F12's newest picture.
latest_picture() { ls -t pictures/kiihdytys-*.png 2>/dev/null | head -n 1; }

# A kept career without its dates.
undated() { grep -v -E '"(startedAt|savedAt)"' "$1"; }

mkdir -p pictures

# --- A session in the window. ------------------------------------------------------------------

start_game
xdotool type --delay 60 "Testi"
xdotool key --delay 200 Return
# The dealership, and its first car bought.
xdotool key --delay 200 Down Down Down Down Down space space
sleep 0.5
# The short race: the strip, a key for the lights, and one after "GO !".
to_last_driver 1
xdotool key space
sleep 3
xdotool key space
sleep 2.5
xdotool key space
sleep 6
xdotool key space
sleep 1
# The long race (from the garage's first entry, where a race hands back): Down held down to set
# the car going, steering, Down held again.
to_last_driver 6
xdotool key --delay 300 Down space
sleep 1.5
xdotool keydown Down
sleep 1.6
xdotool keyup Down
xdotool key --delay 150 Right Left
xdotool keydown Down
sleep 1.2
xdotool keyup Down
xdotool keydown Right
sleep 0.3
xdotool keyup Right
sleep 1
# Pause stands the game; F12 takes its picture; then the window is closed.
xdotool key Pause
sleep 0.5
xdotool key F12
sleep 0.5
shown=$(latest_picture)
close_game

kept=("$recordings"/*.txt)
if [ ${#kept[@]} -ne 1 ] || [ ! -s "${kept[0]}" ]; then
  fail "the session kept no recording in $recordings"
  exit 1
fi
recording=${kept[0]}
echo "ok: recording ${recording##*/}: $(wc -l <"$recording") lines"
case ${recording##*/} in
  [0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]-[0-9][0-9][0-9][0-9][0-9][0-9]-Testi.txt) ;;
  *) fail "the recording's name ${recording##*/} is not the date, the time and the driver" ;;
esac
for what in ' repeat Down ' ' release \| repeat Right \|poll key Right' ' key Space' ' end$'; do
  grep -q -e "$what" "$recording" || fail "the recording has no line with '$what'"
done
if grep -q -E 'F12|Pause' "$recording"; then fail "the port's own keys are in the recording"; fi

# The replay tool plays it to the same career and the same picture.
{
  cat "$recording"
  echo "shot replayed.png"
  echo "save replayed.json"
} >replayed.txt
if ! "$replay" replayed.txt >replayed.state 2>replay.err; then
  fail "the replay tool did not play the recording:"
  sed 's/^/  /' replay.err
fi
if ! grep -q '"screen": "long_race"' replayed.state; then
  fail "the session did not end in the long race: $(grep '"screen"' replayed.state)"
fi
career=$(ls -t "$XDG_STATE_HOME"/kiihdytys/careers/*.json | head -n 1)
if ! diff <(undated "$career") <(undated replayed.json) >career.diff; then
  fail "the replayed career differs from the one the window kept:"
  sed 's/^/  /' career.diff | head -n 20
else
  echo "ok: the replayed career is the window's, money $(grep '"money"' replayed.json)"
fi
if [ -z "$shown" ] || ! "$compare" "$shown" replayed.png >f12.txt; then
  fail "F12's picture ${shown:-(none)} is not the replay's last picture:"
  sed 's/^/  /' f12.txt
else
  echo "ok: the window's last picture is the replay's"
fi

# --- The recording played in the window. -------------------------------------------------------

start_game --play "$recording"
ended=
for _ in $(seq 600); do
  if [ "$(xdotool getwindowname "$window")" = "kiihdytys - tallenne loppui" ]; then
    ended=yes
    break
  fi
  sleep 0.1
done
if [ -z "$ended" ]; then
  fail "the window's title never said the recording had ended: '$(xdotool getwindowname "$window")'"
else
  echo "ok: --play: the title says '$(xdotool getwindowname "$window")'"
  xdotool key F12
  sleep 0.5
  played=$(latest_picture)
  if [ "$played" = "$shown" ] || ! "$compare" "$played" replayed.png >played.txt; then
    fail "--play's last picture $played is not the session's:"
    sed 's/^/  /' played.txt
  else
    echo "ok: --play shows the session's last picture"
  fi
fi
close_game

# --- Killed in the middle of a long race. ------------------------------------------------------

rm -f "$XDG_STATE_HOME"/kiihdytys/careers/*
start_game --record killed.txt
xdotool type --delay 60 "Kuski"
xdotool key --delay 200 Return Down Down Down Down Down space space
sleep 0.5
to_last_driver 1
xdotool key --delay 300 Down space
sleep 1.5
xdotool keydown Down
sleep 1.5
xdotool keyup Down
sleep 0.5
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=
if [ ${#kept[@]} -ne "$(ls "$recordings"/*.txt | wc -l)" ]; then
  fail "--record FILE also wrote into the recordings folder"
fi
{
  cat killed.txt
  echo "save killed.json"
} >killed_replayed.txt
career=$(ls -t "$XDG_STATE_HOME"/kiihdytys/careers/*.json | head -n 1)
if ! "$replay" killed_replayed.txt >killed.state 2>killed.err; then
  fail "the recording of the killed game does not play:"
  sed 's/^/  /' killed.err
elif ! diff <(undated "$career") <(undated killed.json) >killed.diff; then
  fail "the killed game's recording does not play to its last snapshot:"
  sed 's/^/  /' killed.diff | head -n 20
else
  echo "ok: kill -9: $(wc -l <killed.txt) lines kept, played to the last snapshot of the career"
fi

# --- The replay tool: the kept recordings, and a bad one refused in one line. ---------------

listed=$("$replay" --recordings 2>&1)
if [ "$listed" != "$recording" ]; then
  fail "kiihdytys-replay --recordings lists '$listed', not '$recording'"
else
  echo "ok: kiihdytys-replay --recordings: $listed"
fi
head -c 300 "$recording" >cut.txt
echo "at 0.5 poll key Space" >>cut.txt
"$replay" cut.txt >cut.state 2>cut.err
status=$?
if [ "$status" -ne 2 ] || [ "$(wc -l <cut.err)" -ne 1 ] || ! grep -q '^cut.txt: line ' cut.err; then
  fail "a bad recording gave status $status and: $(cat cut.err)"
else
  echo "ok: a bad recording: $(cat cut.err)"
fi

if [ -s game.err ]; then
  fail "the game wrote on stderr:"
  sed 's/^/  /' game.err
fi
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; files in $work"
  exit 1
fi
echo "all recording checks passed"
