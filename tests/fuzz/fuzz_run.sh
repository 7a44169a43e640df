#!/bin/bash
# A short fuzzing run of the key streams, from the kept inputs.
#
#   fuzz_run.sh FUZZER SECONDS KEPT
#
# FUZZER is the libFuzzer build of key_stream_fuzz.cpp, KEPT the folder of kept inputs (only
# read). New inputs go to ./fuzz_run/found, which starts empty each time so that the run stays
# as short as asked. A failing input is left in ./fuzz_run as crash-*, timeout-* or oom-*, with
# the replay script that reproduces it on stderr; copy it into KEPT as a regression case.
set -u

if [ $# -ne 3 ]; then
  echo "usage: $0 FUZZER SECONDS KEPT" >&2
  exit 2
fi
fuzzer=$(realpath "$1")
seconds=$2
kept=$(realpath "$3")

work=$PWD/fuzz_run
rm -rf "$work"
mkdir -p "$work/found"
cd "$work" || exit 2

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
"$fuzzer" -max_total_time="$seconds" -max_len=2048 -timeout=60 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/found" "$kept"
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: the fuzzer found an input that breaks the game (status $status):"
  ls -1 "$work" | grep -E '^(crash|timeout|oom|leak|slow-unit)-' | sed "s|^|  $work/|"
  echo "Copy it into $kept to keep it as a regression case."
fi
exit "$status"
