#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of the test suite), then sums up the headless
# machine's pace: game time played over wall time taken, the best and the median of the runs.
# Arguments go to Google Benchmark (e.g. --benchmark_filter=LongRace); without any, each case
# runs five times.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing "${BUILD_PACKAGES[@]}" libbenchmark-dev googletest libgtest-dev python3
cmake -S "$ROOT" -B "$ROOT/build/bench" -DCMAKE_BUILD_TYPE=Release -DKIIHDYTYS_WERROR=ON >/dev/null
cmake --build "$ROOT/build/bench" -j "$(jobs)" --target kiihdytys_bench
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(--benchmark_repetitions=5)
results="$ROOT/build/bench/results.json"
"$ROOT/build/bench/bench/kiihdytys_bench" --benchmark_out="$results" \
  --benchmark_out_format=json "${args[@]}"

python3 - "$results" <<'EOF'
import json, statistics, sys

# The headless cases, what they play, and the pace each should reach.
cases = [
    ("BM_LongRace", "long race (47 s of game time)", 20000),
    ("BM_GarageIdle", "garage idling, replayed (10 min)", 10000),
    ("BM_GarageIdleWatched", "garage idling, every look a wait point", None),
    ("BM_Career", "whole career (bench/career.txt)", 10000),
]
# The machine's drawing and the window's frame, timed alone.
drawing = [
    ("BM_FloodFillWholeScreen", "a flood fill of the whole screen"),
    ("BM_MemsetFramebuffer", "a memset of the screen's pixels"),
    ("BM_PrintFullTextScreen", "a full text screen of prints"),
    ("BM_ConvertFrame", "one frame converted to the window's pixels"),
]
runs, times = {}, {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") == "aggregate":
        continue
    name = b["run_name"].split("/")[0]
    if "x_real_time" in b:
        runs.setdefault(name, []).append(b["x_real_time"])
    elif b.get("time_unit") == "ns":
        times.setdefault(name, []).append(b["real_time"])
if any(name in runs for name, _, _ in cases):
    print("\nGame time played over wall time taken, as multiples of real time:")
    print(f"  {'':42} {'best':>12} {'median':>12}  target")
    for name, what, target in cases:
        if name not in runs:
            continue
        xs = runs[name]
        best, median = max(xs), statistics.median(xs)
        goal = f"at least {target:,}x {'ok' if best >= target else 'MISSED'}" if target else ""
        print(f"  {what:42} {best:>11,.0f}x {median:>11,.0f}x  {goal}")
if any(name in times for name, _ in drawing):
    print("\nWall time of one operation, the median of the runs:")
    for name, what in drawing:
        if name in times:
            print(f"  {what:42} {statistics.median(times[name]) / 1000:>10.2f} us")
EOF
