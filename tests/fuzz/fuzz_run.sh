#!/bin/bash
# A short fuzzing run of one fuzzer (the key streams, the career or the settings reader), from
# its kept inputs.
#
#   fuzz_run.sh FUZZER SECONDS KEPT [LONGEST]
#
# FUZZER is a libFuzzer build of one of tests/fuzz/*_fuzz.cpp, KEPT the folder of kept inputs (only
# read). New inputs go to ./fuzz_run/found, which starts empty each time so that the run stays
# as short as asked. A failing input is left in ./fuzz_run as crash-*, timeout-* or oom-*, with
# the replay script that reproduces it on stderr; copy it into KEPT as a regression case.
set -u

if [ $# -ne 3 ] && [ $# -ne 4 ]; then
  echo "usage: $0 FUZZER SECONDS KEPT [LONGEST]" >&2
  exit 2
fi
fuzzer=$(realpath "$1")
seconds=$2
kept=$(realpath "$3")
longest=${4:-2048}  # bytes of an input at most

work=$PWD/fuzz_run
rm -rf "$work"
mkdir -p "$work/found"
cd "$work" || exit 2

export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
"$fuzzer" -max_total_time="$seconds" -max_len="$longest" -timeout=60 -rss_limit_mb=4096 \
  -print_final_stats=1 -artifact_prefix="$work/" "$work/found" "$kept"
status=$?
if [ "$status" -ne 0 ]; then
  echo "FAIL: the fuzzer found an input that breaks the game (status $status):"
  ls -1 "$work" | grep -E '^(crash|timeout|oom|leak|slow-unit)-' | sed "s|^|  $work/|"
  echo "Copy it into $kept to keep it as a regression case."
fi
exit "$status"
