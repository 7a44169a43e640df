#!/usr/bin/env bash
# The long fuzzing run of the key streams (docs/reliability.md, "The fuzzer"): builds the
# libFuzzer build with clang in build/fuzz and fuzzes from the kept inputs in tests/fuzz/corpus.
#
#   scripts/fuzz.sh [MINUTES] [JOBS]
#
# MINUTES (60) of fuzzing on each of JOBS (4) processes at once. New inputs collect in
# build/fuzz/found and are kept from run to run; a failing input is left as build/fuzz/crash-*
# (or timeout-*, oom-*) with the replay script that reproduces it in the job's log. Prints each
# job's executions a second at the end, as libFuzzer counts them.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

minutes=${1:-60}
jobs_wanted=${2:-4}
if ! [[ "$minutes" =~ ^[0-9]+$ && "$jobs_wanted" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [MINUTES] [JOBS]" >&2
  exit 2
fi

install_missing "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
build="$ROOT/build/fuzz"
cmake -S "$ROOT" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DKIIHDYTYS_FUZZ=ON \
  -DKIIHDYTYS_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(jobs)" --target kiihdytys_fuzz

mkdir -p "$build/found"
cd "$build"
rm -f fuzz-*.log
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1"
status=0
# One job runs in the foreground with its output here; more run as workers, each with a log.
if [ "$jobs_wanted" -eq 1 ]; then
  tests/kiihdytys_fuzz -max_len=2048 -len_control=0 -timeout=60 -rss_limit_mb=4096 \
    -max_total_time=$((minutes * 60)) -print_final_stats=1 -artifact_prefix="$build/" \
    found "$ROOT/tests/fuzz/corpus" 2>&1 | tee fuzz-0.log || status=$?
else
  tests/kiihdytys_fuzz -max_len=2048 -len_control=0 -timeout=60 -rss_limit_mb=4096 \
    -max_total_time=$((minutes * 60)) -print_final_stats=1 -artifact_prefix="$build/" \
    -jobs="$jobs_wanted" -workers="$jobs_wanted" found "$ROOT/tests/fuzz/corpus" || status=$?
fi

echo
echo "Executions a second, as each job's libFuzzer last counted them:"
for log in fuzz-*.log; do
  [ -f "$log" ] || continue
  rate=$(grep -o 'exec/s: [0-9]*' "$log" | tail -1)
  average=$(grep -o 'average_exec_per_sec: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  echo "  $log: ${rate:-no count yet}${average:+ (average over the run: $average)}"
done
crashes=$(ls -1 "$build" | grep -E '^(crash|timeout|oom|leak|slow-unit)-' || true)
if [ -n "$crashes" ]; then
  echo "FAIL: the fuzzer found inputs that break the game:"
  echo "$crashes" | sed "s|^|  $build/|"
  echo "Copy one into tests/fuzz/corpus to keep it as a regression case."
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
