#!/bin/bash
# The game in a real window on a virtual X display.
#
#   window_test.sh GAME REPLAY COMPARE ICON
#
# GAME is the kiihdytys binary, REPLAY the kiihdytys-replay tool, COMPARE the window_compare
# helper and ICON the installed 64-pixel icon. The test types a name and moves the garage's
# marker in the window, then checks that the window shows the picture the replay tool draws for
# the same keys through the sharp scaling, at 800x600, 1067x800, 1366x768 and 1920x1080 and
# after a resize that needs black bars, with every one-pixel stroke as wide as the others to
# within a pixel; that F12 writes that picture as a PNG and says so in the title and in a notice
# over the picture (never in the PNG); that Pause shows its mark until a key; that the window's
# icon is the installed icon; that SIGTERM ends the game with status 0 within a second; that the
# settings keep the window's size and not the command line's --mute; and that without a display
# the game says so in one line and exits with 1.
#
# Work files (screenshots, the reference, the game's output) stay in ./window_test.
# Exit status 77 (skipped) when Xvfb, xdotool or import is missing.

set -u

if [ $# -ne 4 ]; then
  echo "usage: $0 GAME REPLAY COMPARE ICON" >&2
  exit 2
fi
game=$(realpath "$1")
replay=$(realpath "$2")
compare=$(realpath "$3")
icon=$(realpath "$4")

source "$(dirname "$(realpath "$0")")/xvfb.sh"
require_tools Xvfb xdotool import xprop convert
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
# F12's pictures go to ./pictures. The port speaks Finnish. --mute is for this run only, and the
# settings file must not keep it.
mkdir -p pictures
env -u LC_ALL -u LC_MESSAGES LANG=fi_FI.UTF-8 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=kiihdytys_no_audio \
  XDG_PICTURES_DIR="$PWD/pictures" "$game" --mute >game.out 2>game.err </dev/null &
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
    if "$compare" --sharp "$shot" reference.png "$sampled" >"${shot%.png}.txt"; then
      echo "ok: $shot: $(head -n 1 "${shot%.png}.txt"), same picture as the replay"
      grep -E '^(columns|rows):' "${shot%.png}.txt" | sed 's/^/  /'
      return
    fi
    [ "$attempt" -eq 1 ] && echo "($shot differs; looking again)"
  done
  fail "$shot differs from the replay's reference.png (kept in $work):"
  sed 's/^/  /' "${shot%.png}.txt"
}

check_window window.png

# --- The window's icon: the installed one, pixel for pixel. ------------------------------------

# _NET_WM_ICON is width, height, then one ARGB number a pixel; the icon file as RGBA bytes.
xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr ',' '\n' |
  awk 'NR == 1 || NR == 2 { printf "%d\n", $1; next }
       { v = $1 + 0; printf "%d %d %d %d\n", int(v / 65536) % 256, int(v / 256) % 256, v % 256,
         int(v / 16777216) }' >window_icon.txt
{
  convert "$icon" -format '%w\n%h\n' info:
  convert "$icon" -depth 8 rgba:- | od -An -v -tu1 -w4 | awk '{ print $1, $2, $3, $4 }'
} >installed_icon.txt
if [ "$(wc -l <window_icon.txt)" -lt 3 ]; then
  fail "the window has no icon (_NET_WM_ICON)"
elif ! cmp -s window_icon.txt installed_icon.txt; then
  fail "the window's icon is not the installed icon $icon (see window_icon.txt)"
else
  # The car's own colours: light red body (12), light blue glass (9), white stripes (15).
  colours=$(awk 'NR > 2 && $4 == 255 { n[$1 " " $2 " " $3]++ }
    END { print n["255 85 85"] + 0, n["85 85 255"] + 0, n["255 255 255"] + 0 }' window_icon.txt)
  read -r red blue white <<<"$colours"
  if [ "$red" -lt 200 ] || [ "$blue" -lt 20 ] || [ "$white" -lt 10 ]; then
    fail "the icon lacks the car's colours: $red light red, $blue light blue, $white white pixels"
  else
    echo "ok: icon $(head -n 2 window_icon.txt | paste -sd x), the installed one; $red light red," \
      "$blue light blue, $white white pixels"
  fi
fi

# How many of the window's screen pixels in rows FIRST to LAST (0-based) stand out from the
# reference's (a channel 64 levels or more apart): the window read back to 640x200 at the centre
# of each pixel's block.
differing_in_rows() {
  local shot=$1 first=$2 last=$3
  "$compare" "$shot" reference.png "${shot%.png}_sampled.png" >/dev/null
  local crop="640x$((last - first + 1))+0+$first"
  paste -d ' ' \
    <(convert "${shot%.png}_sampled.png" -crop "$crop" +repage -depth 8 rgb:- | od -An -v -tu1 -w3) \
    <(convert reference.png -crop "$crop" +repage -depth 8 rgb:- | od -An -v -tu1 -w3) |
    awk 'function d(a, b) { return a > b ? a - b : b - a }
      d($1, $4) >= 64 || d($2, $5) >= 64 || d($3, $6) >= 64 { n++ } END { print n + 0 }'
}

# --- F12: the screen as a PNG, said in the title and over the picture for two seconds. --------

xdotool key F12
sleep 0.5
import -window "$window" f12_window.png 2>/dev/null
notice=$(differing_in_rows f12_window.png 0 15)
below=$(differing_in_rows f12_window.png 16 199)
if [ "$notice" -lt 100 ] || [ "$below" -ne 0 ]; then
  fail "after F12 the window shows $notice changed pixels in the notice's rows, $below below"
else
  echo "ok: F12's notice over the picture: $notice pixels in the top rows, none below"
fi
title=$(xdotool getwindowname "$window")
pictures=(pictures/kiihdytys-*.png)
if [ ! -e "${pictures[0]}" ] || [ ${#pictures[@]} -ne 1 ]; then
  fail "F12 wrote no picture into pictures/ (title: $title)"
elif [[ $title != "kiihdytys - kuva tallennettu: $PWD/${pictures[0]}" ]]; then
  fail "after F12 the title is '$title'"
elif ! "$compare" "${pictures[0]}" reference.png >f12.txt ||
  [ "$(head -n 1 f12.txt)" != "screenshot 1280x960, picture at 0,0 size 1280x960" ]; then
  fail "F12's picture ${pictures[0]} is not the screen at 1280x960:"
  sed 's/^/  /' f12.txt
else
  echo "ok: F12: ${pictures[0]##*/}, the screen at 1280x960; title '$title'"
fi
sleep 2
title=$(xdotool getwindowname "$window")
if [ "$title" != kiihdytys ]; then fail "two seconds after F12 the title is still '$title'"; fi

# --- Pause: a mark in the middle of the picture until any key. ---------------------------------

xdotool key Pause
sleep 0.5
import -window "$window" pause_window.png 2>/dev/null
mark=$(differing_in_rows pause_window.png 79 119)
elsewhere=$(( $(differing_in_rows pause_window.png 0 78) + $(differing_in_rows pause_window.png 120 199) ))
title=$(xdotool getwindowname "$window")
if [ "$mark" -lt 200 ] || [ "$elsewhere" -ne 0 ] || [ "$title" != "kiihdytys - tauko" ]; then
  fail "paused, the window shows $mark changed pixels in the middle, $elsewhere elsewhere, title '$title'"
else
  echo "ok: Pause: the mark over the picture ($mark pixels), title '$title'"
fi
# Any key ends the pause; the game does not get it, so the picture is the reference again.
xdotool key x
check_window after_pause.png

# --- The sharp scaling at the usual sizes. -----------------------------------------------------

# The window at the top left, so that a screenshot of the whole screen's size is not clipped.
xdotool windowmove "$window" 0 0
for size in 800x600 1067x800 1366x768 1920x1080; do
  xdotool windowsize "$window" "${size%x*}" "${size#*x}"
  check_window "sharp_$size.png"
done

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

# The settings keep what was done in the window (its last size), not the command line's --mute.
settings=$XDG_CONFIG_HOME/kiihdytys/kiihdytys.ini
if ! grep -qx 'width = 1400' "$settings" || ! grep -qx 'height = 700' "$settings" ||
  ! grep -qx 'mute = false' "$settings"; then
  fail "the settings after the run are not the window's 1400x700 with the sound as it was:"
  sed 's/^/  /' "$settings"
else
  echo "ok: the settings keep the window's 1400x700 and not --mute"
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
