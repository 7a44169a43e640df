#!/bin/bash
# The real program's command line in English and in Finnish: --help and --version answer on
# stdout with status 0, and a bad option answers with two lines on stderr and status 2 before
# any window opens (no display is given, which would otherwise end the game with status 1).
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

# run NAME LOCALE WANT_STATUS WANT_STDOUT_FIRST WANT_STDERR_FIRST ARGS...: the first lines
# printed (stderr's may go on past what is wanted), with LANG set to LOCALE.
run() {
  local name=$1 locale=$2 status=$3 out=$4 err=$5
  shift 5
  env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES LANG="$locale" SDL_VIDEODRIVER=none \
    XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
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

# The same commands in English (any locale but Finnish) and in Finnish.
run help C 0 "A drag-racing career game in Finnish." "" --help
run help_fi fi_FI.UTF-8 0 "Kiihdytyskisojen urapeli suomeksi." "" --help
run version C 0 "kiihdytys 1.0" "" --version
run version_fi fi_FI.UTF-8 0 "kiihdytys 1.0" "" --version
grep -qx "MIT License" "$work/version.out" || {
  echo "FAIL: --version does not name the licence"
  failures=$((failures + 1))
}
run unknown C 2 "" "kiihdytys: The following argument was not expected: --bogus" --bogus
run unknown_fi fi_FI.UTF-8 2 "" "kiihdytys: tuntematon valinta: --bogus" --bogus
run bad_window C 2 "" "kiihdytys: --window: expected WIDTHxHEIGHT, e.g. 1280x800, not 'big'" \
  --window big
run bad_window_fi fi_FI.UTF-8 2 "" \
  "kiihdytys: --window: odotettiin LEVEYSxKORKEUS, esim. 1280x800, ei 'big'" --window big
run no_careers C 0 "No career is kept in $work/state/kiihdytys/careers." "" --careers
run no_careers_fi fi_FI.UTF-8 0 "Yhtään uraa ei ole tallessa kansiossa $work/state/kiihdytys/careers." \
  "" --careers
# A good command line goes on to open the window, which fails here without a display.
run no_display C 1 "" "kiihdytys: cannot open the display" --mute
run no_display_fi fi_FI.UTF-8 1 "" "kiihdytys: näyttöä ei saada auki" --mute
# A recording that cannot be played is said in one line naming it, before any window opens.
printf 'recording 9 1.0\nnew\n' >"$work/format9.txt"
run bad_recording C 2 "" "$work/format9.txt: line 1: a recording of format 9; this game plays format 1" \
  --play "$work/format9.txt"
run missing_recording C 2 "" "$work/none.txt: No such file or directory" --play "$work/none.txt"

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

# --reset-settings puts the defaults back in the file before the window opens.
mkdir -p "$work/config/kiihdytys"
printf '[window]\nfullscreen = true\nscale = nearest\n' >"$work/config/kiihdytys/kiihdytys.ini"
run reset C 1 "" "kiihdytys: the default settings are back in $work/config/kiihdytys/kiihdytys.ini" \
  --reset-settings --fullscreen
grep -q '^fullscreen = false$' "$work/config/kiihdytys/kiihdytys.ini" &&
  grep -q '^scale = sharp$' "$work/config/kiihdytys/kiihdytys.ini" || {
  echo "FAIL: --reset-settings left the old settings (or wrote --fullscreen)"
  failures=$((failures + 1))
}

# A bad settings file is said in one line, in the player's language, and the defaults taken.
ini=$work/config/kiihdytys/kiihdytys.ini
printf '[sound]\nmute = loud\n' >"$ini"
run bad_settings C 1 "" \
  "kiihdytys: $ini: line 2: expected true or false, not 'loud'; using the default settings" --mute
run bad_settings_fi fi_FI.UTF-8 1 "" \
  "kiihdytys: $ini: rivi 2: odotettiin true tai false, ei 'loud'; käytetään oletusasetuksia" --mute

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; output in $work"
  exit 1
fi
echo "all command-line checks passed"
