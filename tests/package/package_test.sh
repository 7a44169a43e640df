#!/bin/bash
# The Debian package: built with dpkg-buildpackage from a copy of the source (so the checkout
# gets nothing written into it), checked with lintian (no errors), its AppStream description
# and menu entry validated, unpacked into a temporary root with dpkg -x, and the game run from
# there with --version.
#
#   package_test.sh [SOURCE_DIR]

set -euo pipefail
src=$(realpath "${1:-$(dirname "${BASH_SOURCE[0]}")/../..}")
for tool in dpkg-buildpackage dh lintian appstreamcli desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "package_test: $tool is missing" >&2
    exit 1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kiihdytys-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The files git knows (tracked, and new ones not ignored); without git, all but the builds.
mkdir "$work/kiihdytys"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 -I{} sh -c '[ -e "{}" ] && printf "%s\0" "{}"' |
    tar --null -T - -cf -) | tar -xf - -C "$work/kiihdytys"
else
  tar -C "$src" --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$work/kiihdytys"
fi

version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
deb=$work/kiihdytys_${version}_${arch}.deb

echo "Building kiihdytys_${version}_${arch}.deb"
if ! (cd "$work/kiihdytys" && dpkg-buildpackage -us -uc -b -j"$(nproc)") >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "FAIL: dpkg-buildpackage"
  exit 1
fi
[ -f "$deb" ] || {
  echo "FAIL: no $deb"
  ls "$work"
  exit 1
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# lintian: errors fail; warnings are shown.
lintian --allow-root --tag-display-limit 0 "$deb" "$work"/kiihdytys_*.changes >"$work/lintian.txt" 2>&1 || true
sed 's/^/  lintian: /' "$work/lintian.txt"
if grep -q '^E:' "$work/lintian.txt"; then fail "lintian reports errors"; fi

root=$work/root
dpkg -x "$deb" "$root"
for want in usr/games/kiihdytys usr/games/kiihdytys-replay usr/share/applications/kiihdytys.desktop \
  usr/share/metainfo/fi.kiihdytys.Kiihdytys.metainfo.xml usr/share/man/man6/kiihdytys.6.gz \
  usr/share/icons/hicolor/128x128/apps/kiihdytys.png usr/share/doc/kiihdytys/copyright; do
  [ -e "$root/$want" ] || fail "the package has no /$want"
done
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/fi.kiihdytys.Kiihdytys.metainfo.xml" ||
  fail "appstreamcli validate"
desktop-file-validate "$root/usr/share/applications/kiihdytys.desktop" || fail "desktop-file-validate"

got=$("$root/usr/games/kiihdytys" --version) || fail "kiihdytys --version exited with $?"
[ "$(head -n 1 <<<"$got")" = "kiihdytys ${version%%-*}" ] || fail "kiihdytys --version printed '$got'"
grep -q MIT <<<"$got" || fail "kiihdytys --version does not name the licence: '$got'"
# The licence the package declares is the project's, word for word.
grep -qx 'License: Expat' "$root/usr/share/doc/kiihdytys/copyright" || fail "the copyright file names no Expat licence"
grep -q '<project_license>MIT</project_license>' "$root/usr/share/metainfo/fi.kiihdytys.Kiihdytys.metainfo.xml" ||
  fail "the AppStream description names no project licence"

if [ "$failures" -ne 0 ]; then
  echo "$failures package check(s) failed"
  exit 1
fi
echo "ok: kiihdytys_${version}_${arch}.deb builds, passes lintian and runs: $(head -n 1 <<<"$got")"
