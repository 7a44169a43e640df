#!/bin/bash
# The real game's window and sound device on a virtual X display.
#
#   devices_test.sh GAME REPLAY WINDOW_CLOSE TONE_MATCH
#
# GAME is the kiihdytys binary, REPLAY the kiihdytys-replay tool, WINDOW_CLOSE the helper that
# closes a window as a window manager's close button does, TONE_MATCH the helper that compares
# recorded sound with a tone log.
#
# - Closing the window on the title screen, in the garage, during the engines' growl (checked
#   in the recording: a tone is sounding at the close), in the middle of the drive-out, under
#   the red lights, while the cars race and in the long race ends the game within a second with
#   status 0. The keys are typed as in a replay script; the replay tool tells how much game time
#   each step takes, so the window is closed at the same moment of the game however fast its
#   operations are. (The trophy's bounce needs a championship, which takes far too long to win
#   with keys alone; the desktop backend's tests close the window there.)
# - SDL's disk audio driver records what the game played for a round of the garage, the
#   sponsors' refusal, the dealership and the appearance shop; the tones found in the recording
#   are the tone log of the same keys, in order and at their frequencies.
#
# Each case runs on an Xvfb of its own, all at once, once that display answers. Work files stay
# in ./devices_test, a folder a case. A case that cannot get a display answering says so and is
# not counted as failed; exit status 77 (skipped) when no case could, or when Xvfb or xdotool is
# missing.

set -u

if [ $# -ne 4 ]; then
  echo "usage: $0 GAME REPLAY WINDOW_CLOSE TONE_MATCH" >&2
  exit 2
fi
game=$(realpath "$1")
replay=$(realpath "$2")
window_close=$(realpath "$3")
tone_match=$(realpath "$4")

source "$(dirname "$(realpath "$0")")/xvfb.sh"
require_tools Xvfb xdotool
enter_work_dir devices_test

# --- Replay scripts as keys in the window. ------------------------------------------------------

# The game time in ms that the replay tool has played after the script in $1.
game_ms() {
  "$replay" "$1" 2>/dev/null | sed -n 's/^ *"time_ms": \([0-9]*\),*$/\1/p'
}

# The start in ms of the first tone of $2 Hz at or after $3 ms in the tone log $1.
tone_ms() {
  awk -v hz="$2" -v from="$3" '$2 == hz && $1 >= from { printf "%d\n", $1; exit }' "$1"
}

# One replay line as keys in the window: `type TEXT` or `key NAME [xN]`; `wait MS` sleeps.
send() {
  local line=$1
  case "$line" in
    "type "*) xdo type --delay 60 "${line#type }" ;;
    "wait "*) sleep "$(awk -v ms="${line#wait }" 'BEGIN { print ms / 1000 }')" ;;
    "key "*)
      local rest=${line#key } name times=1
      name=${rest%% *}
      if [ "$rest" != "$name" ]; then times=${rest##* x}; fi
      case "$name" in
        Space) name=space ;;
        Enter) name=Return ;;
        Esc) name=Escape ;;
        Backspace) name=BackSpace ;;
      esac
      local keys=()
      for _ in $(seq "$times"); do keys+=("$name"); done
      xdo key --delay 60 "${keys[@]}"
      ;;
  esac
}

start_game() {
  # The display answers before the game is started on it.
  display_answers || no_display "$DISPLAY before the game started"
  SDL_VIDEODRIVER=x11 "$@" "$game" >game.out 2>game.err </dev/null &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --pid "$game_pid" --name '^kiihdytys$' | head -n 1)
  if [ -z "$window" ]; then
    # A display that went away under the game is not the game's fault.
    display_answers 2 || no_display "$DISPLAY, gone while the game opened its window"
    fail "no window named kiihdytys appeared"
    sed 's/^/  game stderr: /' game.err
    return 1
  fi
  # With no window manager the keyboard goes where the pointer is; focus the window as well.
  xdo mousemove --window "$window" 10 10
  xdo windowfocus --sync "$window"
  sleep 0.3
}

# Plays the lines of a case in the window, each followed by the game time it takes in the
# replay and a margin, except the last: after that the window is closed `close_ms` later, or
# `close_ms` after the first tone of `close_tone` Hz that the last line starts.
play_case() {
  local label=$1 close_tone=$2 close_ms=$3 audio=$4
  shift 4
  local lines=("$@") prefix=prefix.txt before=0 after
  : >"$prefix"
  start_game env SDL_AUDIODRIVER="$audio" SDL_DISKAUDIOFILE="$PWD/$label.raw" || return
  local n=${#lines[@]} i last_key_at=0
  for ((i = 0; i < n; ++i)); do
    echo "${lines[$i]}" >>"$prefix"
    after=$(game_ms "$prefix")
    send "${lines[$i]}"
    # A wait has slept its time already; after a key the game is given the time the replay
    # took for it, and some.
    if ((i < n - 1)) && [[ ${lines[$i]} != wait* ]]; then
      sleep "$(awk -v d=$((after - before)) 'BEGIN { print 0.15 + 1.1 * d / 1000 }')"
    fi
    last_key_at=$before
    before=$after
  done
  local wait_ms=$close_ms
  if [ "$close_tone" != - ]; then
    { cat "$prefix"; echo "wait 10000"; echo "tones $label.tones"; } >probe.txt
    "$replay" probe.txt >/dev/null 2>&1
    local at
    at=$(tone_ms "$label.tones" "$close_tone" "$last_key_at")
    if [ -z "$at" ]; then
      fail "$label: the replay plays no $close_tone Hz tone after its last key"
      return
    fi
    wait_ms=$((at - last_key_at + close_ms))
  fi
  sleep "$(awk -v ms="$wait_ms" 'BEGIN { print ms / 1000 }')"
  local start
  start=$(date +%s%N)
  "$window_close" "$window"
  await_exit_within_a_second "$start"
  if [ -z "$exit_status" ]; then
    fail "$label: the game was still running a second after the window was closed"
  elif [ "$exit_status" -ne 0 ]; then
    fail "$label: the game exited with status $exit_status after the close (want 0)"
  else
    echo "ok: closed $label: status 0 after $elapsed_ms ms"
  fi
  if [ -s game.err ]; then
    fail "$label: the game wrote on stderr:"
    sed 's/^/  /' game.err
  fi
}

# --- The cases, each on a display of its own, side by side. -------------------------------------

no_audio=kiihdytys_no_audio
fiat=("type Testi" "key Enter" "key Down x5" "key Space" "key Space" "key Down")
to_veera=("${fiat[@]}" "key Space" "key Down x12" "key Space")

close_title() {
  play_case title_screen - 300 "$no_audio"
}

close_garage() {
  play_case garage - 300 "$no_audio" "type Testi" "key Enter"
}

# Half-way down the drive-out, which the last Space starts and the ladder ends.
close_drive_out() {
  printf '%s\n' "${fiat[@]}" >d1.txt
  printf '%s\n' "${fiat[@]}" "key Space" >d2.txt
  local half=$((($(game_ms d2.txt) - $(game_ms d1.txt)) / 2))
  play_case drive_out - "$half" "$no_audio" "${fiat[@]}" "key Space"
}

# 60 ms into the growl's first 90 Hz tone, recorded to see that a tone still sounds.
close_engines_growl() {
  play_case engines_growl 90 60 disk "${to_veera[@]}" "key Space"
  if [ ! -s engines_growl.raw ]; then
    fail "engines_growl: SDL's disk audio driver recorded nothing"
    return
  fi
  local loudest
  loudest=$(tail -c 1920 engines_growl.raw | od -An -v -td2 -w2 |
    awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }')
  if [ "$loudest" -lt 1000 ]; then
    fail "engines_growl: the recording ends in silence (loudest $loudest): the close missed the tone"
  else
    echo "ok: engines_growl: a tone was sounding at the close (level $loudest)"
  fi
}

# 0.7 s after the first red light.
close_red_lights() {
  play_case red_lights 600 700 "$no_audio" "${to_veera[@]}" "key Space" "key Space"
}

# Away at the green, then 0.6 s of the race.
close_racing() {
  printf '%s\n' "${to_veera[@]}" "key Space" "key Space" >g0.txt
  { cat g0.txt; echo "wait 10000"; echo "tones green.tones"; } >g.txt
  "$replay" g.txt >/dev/null 2>&1
  local ready green
  ready=$(game_ms g0.txt)
  green=$(tone_ms green.tones 900 "$ready")
  if [ -z "$green" ]; then
    fail "racing: the replay shows no green light"
    return
  fi
  play_case racing - 600 "$no_audio" "${to_veera[@]}" "key Space" "key Space" \
    "wait $((green - ready + 150))" "key Space"
}

close_long_race() {
  play_case long_race - 1500 "$no_audio" "${to_veera[@]}" "key Down" "key Space"
}

# A round of the garage, the sponsors' refusal, the dealership and the appearance shop, one key
# at a time, each well after the tones of the one before.
record_sound() {
  local keys=("type Testi" "key Enter" "key Down" "key Down" "key Space" "key x" "key Down x5"
    "key Space" "key Space" "key Up x5" "key Space" "key Down" "key Space" "key Down"
    "key Space" "key Down x5" "key Down" "key Space")
  printf '%s\n' "${keys[@]}" "tones sound.tones" >sound.txt
  "$replay" sound.txt >/dev/null 2>&1
  start_game env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$PWD/sound.raw" || return
  local line
  for line in "${keys[@]}"; do
    case "$line" in
      "key "*" x"*)
        for _ in $(seq "${line##* x}"); do
          send "${line% x*}"
          sleep 0.2
        done
        ;;
      *)
        send "$line"
        sleep 0.3
        ;;
    esac
  done
  sleep 0.4
  local start
  start=$(date +%s%N)
  kill -TERM "$game_pid"
  await_exit_within_a_second "$start"
  if [ "${exit_status:-1}" -ne 0 ]; then fail "sound: the game did not end cleanly on SIGTERM"; fi
  if "$tone_match" sound.raw sound.tones >tone_match.txt; then
    echo "ok: sound: $(head -n 1 tone_match.txt), every one at its frequency"
  else
    fail "sound: the recording does not hold the tone log's tones:"
    sed 's/^/  /' tone_match.txt
  fi
}

cases=(close_title close_garage close_drive_out close_engines_growl close_red_lights close_racing
  close_long_race record_sound)
pids=()
for c in "${cases[@]}"; do
  mkdir -p "$c"
  (
    cd "$c" || exit 2
    trap cleanup EXIT
    if ! start_xvfb >/dev/null; then no_display "${c#close_}: no Xvfb started"; fi
    "$c"
    exit "$failures"
  ) >"$c/log.txt" 2>&1 &
  pids+=($!)
done
not_run=0
for i in "${!cases[@]}"; do
  wait "${pids[$i]}"
  status=$?
  if [ "$status" -eq "$kNoDisplay" ]; then
    not_run=$((not_run + 1))
  else
    failures=$((failures + status))
  fi
  cat "${cases[$i]}/log.txt"
done
if [ "$not_run" -eq "${#cases[@]}" ]; then
  echo "SKIP: no case could get a display that answered"
  exit 77
fi
if [ "$not_run" -gt 0 ]; then echo "$not_run case(s) not run: no display answered"; fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; files in $work"
  exit 1
fi
echo "all device checks passed"
