#!/bin/bash
# The real program's command line: --help and --version answer on stdout with status 0, and a
# bad option answers with two lines on stderr and status 2 before any window opens (no display
# is given, which would otherwise end the game with status 1).
#
#   cli_test.sh KIIHDYTYS

set -u
if [ $# -ne 1 ]; then
  echo "usage: $0 KIIHDYTYS" >&2
  exit 2
fi
game=$1
work=$PWD/cli_test
rm -rf "$work"
mkdir -p "$work"
failures=0

# run NAME WANT_STATUS WANT_STDOUT_FIRST WANT_STDERR_FIRST ARGS...: the first lines printed
# (stderr's may go on past what is wanted).
run() {
  local name=$1 status=$2 out=$3 err=$4
  shift 4
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none XDG_CONFIG_HOME="$work/config" \
    "$game" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null
  local got=$?
  local gotOut gotErr
  gotOut=$(head -n 1 "$work/$name.out")
  gotErr=$(head -n 1 "$work/$name.err")
  if [ "$got" != "$status" ] || [ "$gotOut" != "$out" ] || [[ "$gotErr" != "$err"* ]] || { [ -z "$err" ] && [ -n "$gotErr" ]; }; then
    echo "FAIL: $name: status $got, stdout '$gotOut', stderr '$gotErr'"
    echo "      wanted status $status, stdout '$out', stderr '$err'"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

run help 0 "A drag-racing career game in Finnish." "" --help
run version 0 "kiihdytys 1.0" "" --version
run unknown 2 "" "kiihdytys: The following argument was not expected: --bogus" --bogus
run bad_window 2 "" "kiihdytys: --window: expected WIDTHxHEIGHT, e.g. 1280x800, not 'big'" \
  --window big
# A recording that cannot be played is said in one line naming it, before any window opens.
printf 'recording 9 1.0\nnew\n' >"$work/format9.txt"
run bad_recording 2 "" "$work/format9.txt: line 1: a recording of format 9; this game plays format 1" \
  --play "$work/format9.txt"
run missing_recording 2 "" "$work/none.txt: No such file or directory" --play "$work/none.txt"
# A good command line goes on to open the window, which fails here without a display.
run no_display 1 "" "kiihdytys: näyttöä ei saada auki" --mute

[ "$(wc -l <"$work/bad_recording.err")" -eq 1 ] || {
  echo "FAIL: a bad recording should print one line"
  failures=$((failures + 1))
}
[ "$(wc -l <"$work/unknown.err")" -eq 2 ] || {
  echo "FAIL: a bad option should print two lines"
  failures=$((failures + 1))
}
grep -q -- '--window WIDTHxHEIGHT' "$work/help.out" || {
  echo "FAIL: --help does not list --window"
  failures=$((failures + 1))
}
[ ! -e "$work/config" ] || {
  echo "FAIL: a run that never opened a window wrote settings"
  failures=$((failures + 1))
}

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; output in $work"
  exit 1
fi
echo "all command-line checks passed"
