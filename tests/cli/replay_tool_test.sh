#!/bin/bash
# The replay tool's files: a script that is not a regular file of at most 1 MiB, or whose
# numbers or outputs are out of bounds, stops it with one line and status 2, at once; outputs go
# into --out DIR; a career taken up with `continue` and --state-dir is kept under its own name.
#
#   replay_tool_test.sh REPLAY

set -u
if [ $# -ne 1 ]; then
  echo "usage: $0 REPLAY" >&2
  exit 2
fi
replay=$(realpath "$1")
work=$PWD/replay_tool_test
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 2
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# refused NAME SAYS ARGS...: status 2 within 10 s, and stderr's one line holds SAYS.
refused() {
  local name=$1 says=$2
  shift 2
  timeout 10 "$replay" "$@" >"$name.out" 2>"$name.err" </dev/null
  local got=$?
  if [ "$got" != 2 ] || [ "$(wc -l <"$name.err")" != 1 ] || ! grep -qF -- "$says" "$name.err"; then
    fail "$name: status $got (wanted 2), stderr: $(head -c 300 "$name.err")"
  else
    echo "ok: $name: $(cat "$name.err")"
  fi
}

mkdir folder
mkfifo fifo
head -c $((1024 * 1024 + 1)) /dev/zero | tr '\0' '#' >large.txt
refused script_folder "cannot read folder (not a regular file)" folder
refused script_fifo "cannot read fifo (not a regular file)" fifo
refused script_zero "cannot read /dev/zero (not a regular file)" /dev/zero
refused script_large "cannot read large.txt (larger than 1 MiB)" large.txt
printf 'continue folder\n' >continue_folder.txt
refused continue_folder "line 1: cannot read folder (not a regular file)" continue_folder.txt
printf 'continue fifo\n' >continue_fifo.txt
refused continue_fifo "line 1: cannot read fifo (not a regular file)" continue_fifo.txt
printf 'continue /dev/zero\n' >continue_zero.txt
refused continue_zero "line 1: cannot read /dev/zero (not a regular file)" continue_zero.txt
printf 'wait 9223372036854775807\n' >wait.txt
refused wait_overflow "line 1: wait takes a whole number of milliseconds, at most 1000000000" wait.txt
printf 'key Down x2147483647\n' >presses.txt
refused many_presses "line 1: expected a count such as x3 after the key, at most x1000000" \
  presses.txt
printf 'key Enter\nstate /tmp/x.json\n' >absolute.txt
refused absolute_output "line 2: state /tmp/x.json: an output stays inside the output folder" \
  absolute.txt
printf 'key Enter\nsave ../x.json\n' >up.txt
refused output_up "line 2: save ../x.json: an output stays inside the output folder" up.txt

# A type line of 2 MB is one command, not a million: refused by the size cap before anything.
{ printf 'type '; head -c 2000000 /dev/zero | tr '\0' 'a'; echo; } >typed.txt
refused long_type "larger than 1 MiB" typed.txt

# --out DIR takes the outputs; a relative `continue` still reads from here.
printf 'type Ville\nkey Enter\nsave kept.json\nshot garage.png\n' >keep.txt
if "$replay" --out outputs keep.txt >/dev/null 2>keep.err && [ -s outputs/kept.json ] &&
  [ -s outputs/garage.png ] && [ ! -e kept.json ]; then
  echo "ok: --out DIR holds the outputs"
else
  fail "--out: $(cat keep.err)"
fi

# continue with --state-dir: the career goes on in its own file, as the game's --continue does.
mkdir state
cp outputs/kept.json state/Ville-20260101-000000.json
printf 'continue state/Ville-20260101-000000.json\nkey Down\n' >goes_on.txt
"$replay" --state-dir state goes_on.txt >/dev/null 2>goes_on.err
names=$(cd state && ls -A | grep -v '^\.' | tr '\n' ' ')
if [ "$names" = "Ville-20260101-000000.bak Ville-20260101-000000.json " ]; then
  echo "ok: continue keeps the career under its own name"
else
  fail "continue with --state-dir left: $names $(cat goes_on.err)"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; output in $work"
  exit 1
fi
echo "all replay tool checks passed"
