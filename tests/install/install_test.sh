#!/bin/bash
# The desktop install, into temporary DESTDIRs.
#
#   install_test.sh CMAKE BUILD_DIR TEST_DIR
#
# Installs the build twice, once with the prefix it was configured with and once with
# --prefix /opt/kiihdytys, and checks that exactly the expected files land under each; that the
# menu entry passes desktop-file-validate and says what it must; that the icons are square PNGs
# of their sizes with a transparent background and the car in the middle; that the manual
# formats without warnings; that the AppStream description passes appstreamcli; and that the
# installed replay tool plays a script.
# Exit status 77 (skipped) when desktop-file-validate, appstreamcli, man or ImageMagick is missing.

set -u

if [ $# -ne 3 ]; then
  echo "usage: $0 CMAKE BUILD_DIR TEST_DIR" >&2
  exit 2
fi
cmake=$1
build=$(realpath "$2")
tests=$(realpath "$3")

for tool in desktop-file-validate appstreamcli man identify convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed"
    exit 77
  fi
done

work=$PWD/install_test
rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [ -z "$configured" ]; then
  fail "no CMAKE_INSTALL_PREFIX in $build/CMakeCache.txt"
  exit 1
fi

# The icon sizes installed into hicolor.
icon_sizes="16 24 32 48 64 128 256"

# What an install with prefix $1 puts where, relative to the DESTDIR.
expected_files() {
  local p=${1#/}
  cat <<EOF | sort
$p/bin/kiihdytys
$p/bin/kiihdytys-replay
$p/share/applications/kiihdytys.desktop
$(for size in $icon_sizes; do echo "$p/share/icons/hicolor/${size}x$size/apps/kiihdytys.png"; done)
$p/share/man/man6/kiihdytys.6
$p/share/metainfo/fi.kiihdytys.Kiihdytys.metainfo.xml
EOF
}

# The value of key $2 in the [Desktop Entry] group of file $1.
desktop_value() {
  awk -v key="$2" '
    /^\[/ { group = $0; next }
    group == "[Desktop Entry]" && index($0, key "=") == 1 { print substr($0, length(key) + 2) }
  ' "$1"
}

check_install() {
  local label=$1 prefix=$2
  shift 2
  local dest=$work/$label
  if ! DESTDIR=$dest "$cmake" --install "$build" "$@" >"$work/$label.log" 2>&1; then
    fail "$label: cmake --install failed"
    sed 's/^/  /' "$work/$label.log"
    return
  fi
  local landed
  landed=$(cd "$dest" && find . -type f -o -type l | sed 's|^\./||' | sort)
  if [ "$landed" != "$(expected_files "$prefix")" ]; then
    fail "$label: the files under DESTDIR are not the expected ones:"
    diff <(expected_files "$prefix") <(echo "$landed") | sed 's/^/  /'
    return
  fi
  echo "ok: $label: $(echo "$landed" | wc -l) files under DESTDIR$prefix"

  local root=$dest$prefix
  for program in kiihdytys kiihdytys-replay; do
    [ -x "$root/bin/$program" ] || fail "$label: bin/$program is not executable"
  done

  local entry=$root/share/applications/kiihdytys.desktop
  local complaints
  complaints=$(desktop-file-validate "$entry" 2>&1)
  if [ $? -ne 0 ] || [ -n "$complaints" ]; then
    fail "$label: desktop-file-validate:"
    echo "$complaints" | sed 's/^/  /'
  fi
  local want
  for want in "Type=Application" "Name=Kiihdytys" "Exec=kiihdytys" "Icon=kiihdytys" \
    "Terminal=false" "Categories=Game;SportsGame;"; do
    [ "$(desktop_value "$entry" "${want%%=*}")" = "${want#*=}" ] || fail "$label: $want missing"
  done
  [ -n "$(desktop_value "$entry" 'Name[fi]')" ] || fail "$label: no Name[fi]"
  [ -n "$(desktop_value "$entry" 'Comment[fi]')" ] || fail "$label: no Comment[fi]"
  # The menu's action in English and in Finnish.
  [ "$(awk '/^\[/ { g = $0; next } g == "[Desktop Action continue]" && /^Name(\[fi\])?=./' \
    "$entry" | wc -l)" = 2 ] || fail "$label: the continue action lacks Name= or Name[fi]="

  local size icon
  for size in $icon_sizes; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/kiihdytys.png
    local shape
    shape=$(identify -format '%m %w %h %[channels]' "$icon" 2>&1)
    [ "$shape" = "PNG $size $size srgba" ] || fail "$label: $icon is '$shape'"
    local middle corner
    middle=$(convert "$icon" -format '%[fx:p{w/2,h/2}.a]' info: 2>&1)
    corner=$(convert "$icon" -format '%[fx:p{0,0}.a + p{w-1,h-1}.a]' info: 2>&1)
    [ "$middle" = 1 ] || fail "$label: the ${size}x$size icon's middle is not opaque ($middle)"
    [ "$corner" = 0 ] || fail "$label: the ${size}x$size icon's corners are not transparent"
  done

  local metainfo=$root/share/metainfo/fi.kiihdytys.Kiihdytys.metainfo.xml
  if ! complaints=$(appstreamcli validate --no-net "$metainfo" 2>&1); then
    fail "$label: appstreamcli validate:"
    echo "$complaints" | sed 's/^/  /'
  fi
  grep -q '<launchable type="desktop-id">kiihdytys.desktop</launchable>' "$metainfo" ||
    fail "$label: the AppStream description does not name the menu entry"

  local manual=$root/share/man/man6/kiihdytys.6
  local warnings
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manual" 2>&1 \
    >"$work/$label.man")
  [ -z "$warnings" ] || fail "$label: the manual formats with warnings: $warnings"
  for section in KEYS WINDOW "REPLAY SCRIPTS"; do
    grep -q "^$section" "$work/$label.man" || fail "$label: the manual has no $section section"
  done
}

check_install configured "$configured"
check_install opt /opt/kiihdytys --prefix /opt/kiihdytys

# The installed replay tool plays the new career's script from the test suite.
(
  cd "$work" || exit 1
  "$work/configured$configured/bin/kiihdytys-replay" "$tests/replays/new_garage.txt" \
    >replay.json 2>replay.err
) || fail "the installed replay tool failed: $(cat "$work/replay.err")"
[ -s "$work/new_garage.png" ] || fail "the installed replay tool wrote no picture"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; files in $work"
  exit 1
fi
echo "all install checks passed"
