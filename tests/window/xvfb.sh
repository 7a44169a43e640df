# Shared by the scripts that play the real game in a window on a virtual X display: checks and
# their count, a display of our own in :50..:69, and the game's exit.
# Source it; it sets `failures`, and the trap that stops what the script started.

# require_tools TOOL...: skip the whole script (status 77) when one is not installed.
require_tools() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

# enter_work_dir NAME: a fresh ./NAME for the script's files, kept after the run. The game's
# window settings live there too, so every run starts from the defaults and none touches the
# user's.
enter_work_dir() {
  work=$PWD/$1
  rm -rf "$work"
  mkdir -p "$work"
  cd "$work" || exit 2
  # The game keeps its careers here, not in the home of whoever runs the tests.
  export XDG_STATE_HOME=$work/state
  export XDG_CONFIG_HOME=$work/config
}

# In a sanitized build the X and GL libraries' own leaks at exit would fill stderr; the game's
# memory is checked by the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

xvfb_pid=
game_pid=
cleanup() {
  if [ -n "$game_pid" ]; then kill -KILL "$game_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then
    kill -TERM "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

display_free() {
  [ ! -e "/tmp/.X$1-lock" ] && [ ! -e "/tmp/.X11-unix/X$1" ]
}

# A display number in :69..:50 that no server holds, for the checks without a display.
dead_display() {
  for n in $(seq 69 -1 50); do
    if display_free "$n"; then
      echo "$n"
      return 0
    fi
  done
}

source "$(dirname "${BASH_SOURCE[0]}")/xvfb_server.sh"

# Starts Xvfb on the first free display in :50..:69 other than $1 and exports DISPLAY.
start_xvfb() {
  if xvfb_start 50 69 1920x1080x24 xvfb.log "${1:-}"; then
    echo "Xvfb on $DISPLAY"
    return 0
  fi
  fail "no Xvfb could be started on displays :50..:69"
  return 1
}

# display_answers [SECONDS]: whether the X server on $DISPLAY takes a connection and answers,
# trying for up to SECONDS (10 by default): a case checks it before it uses the display.
display_answers() {
  local tries=$((${1:-10} * 10))
  for _ in $(seq "$tries"); do
    if xdotool getdisplaygeometry >/dev/null 2>&1; then return 0; fi
    if [ -n "$xvfb_pid" ] && ! kill -0 "$xvfb_pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
  return 1
}

# xdo ARGS...: xdotool, tried again (up to five times) when it could not connect to the
# display at all, which a loaded X server can refuse for a moment; nothing has been done then,
# so trying again sends no key twice. Any other failure is xdotool's own.
xdo() {
  local err status
  for _ in 1 2 3 4 5; do
    err=$(mktemp)
    xdotool "$@" 2>"$err"
    status=$?
    if [ "$status" -eq 0 ] || ! grep -qE "Failed creating new xdo instance|Can't open display" "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return "$status"
    fi
    rm -f "$err"
    sleep 0.5
  done
  return "$status"
}

# A case that could not get a display answering says so and ends with this status, which is
# not a failed check.
kNoDisplay=75
no_display() {
  echo "NOT RUN: $*: no display answered"
  exit "$kNoDisplay"
}

exited() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}

# Waits up to a second for the game to end after `start` (date +%s%N); sets exit_status (or
# leaves it empty when the game still runs) and elapsed_ms, and forgets the game.
await_exit_within_a_second() {
  local start=$1
  while ! exited "$game_pid"; do
    if [ $(($(date +%s%N) - start)) -gt 1000000000 ]; then break; fi
    sleep 0.01
  done
  elapsed_ms=$((($(date +%s%N) - start) / 1000000))
  exit_status=
  if exited "$game_pid"; then
    wait "$game_pid"
    exit_status=$?
    game_pid=
  fi
}
