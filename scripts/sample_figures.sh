#!/usr/bin/env bash
# Runs the scripts that measure the game and keeps what they print as dated samples in
# docs/measured/, so that the documentation quotes figures a script printed instead of copies
# typed into prose.
#
#   scripts/sample_figures.sh [pacing] [bench] [page] [fuzz]
#
# Without arguments all four, in that order: pacing (scripts/pacing.sh), bench (the summary of
# scripts/bench.sh), page (the measure of tests/web/e2e.mjs --measure, after scripts/web.sh)
# and fuzz (scripts/fuzz.sh for FUZZ_MINUTES, 2 unless set, on one job). Each writes
# docs/measured/NAME.md with the date, the commit and the machine's load. The wall-clock figures
# move with the machine; a sample is what one run printed, not a promise.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

samples=("$@")
[ ${#samples[@]} -gt 0 ] || samples=(pacing bench page fuzz)
for name in "${samples[@]}"; do
  case "$name" in
    pacing | bench | page | fuzz) ;;
    *)
      echo "usage: $0 [pacing] [bench] [page] [fuzz]" >&2
      exit 2
      ;;
  esac
done

out_dir="$ROOT/docs/measured"
mkdir -p "$out_dir"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The lines of a run worth keeping; the rest is build output and per-iteration detail.
run() {
  case "$1" in
    pacing)
      echo "scripts/pacing.sh"
      "$ROOT/scripts/pacing.sh" 2>&1 | grep -Ev '^\[ *[0-9]+%\]'
      ;;
    bench)
      echo "scripts/bench.sh"
      "$ROOT/scripts/bench.sh" 2>&1 | sed -n '/^Game time played over wall time/,$p'
      ;;
    page)
      echo "tests/web/e2e.mjs --measure"
      # Run where set -e does not reach (the caller tests the status): each step must pass.
      "$ROOT/scripts/web.sh" >/dev/null &&
        (cd "$ROOT/tests/web" && npm ci --no-audit --no-fund --loglevel=error) >/dev/null &&
        (cd "$ROOT/build/web" && node "$ROOT/tests/web/e2e.mjs" "$ROOT/build/web/site" --measure) \
          2>&1 | grep '^measure:'
      ;;
    fuzz)
      echo "scripts/fuzz.sh ${FUZZ_MINUTES:-2} 1"
      "$ROOT/scripts/fuzz.sh" "${FUZZ_MINUTES:-2}" 1 2>&1 | sed -n '/^Executions a second/,$p'
      ;;
  esac
}

for name in "${samples[@]}"; do
  load=$(cut -d' ' -f1 /proc/loadavg)
  started=$(date -u '+%Y-%m-%d %H:%M UTC')
  status=0
  run "$name" >"$work/out" || status=$?
  command=$(head -n 1 "$work/out")
  commit=$(git -C "$ROOT" rev-parse --short HEAD)
  if ! git -C "$ROOT" diff --quiet HEAD -- CMakeLists.txt src bench tests web scripts \
    ':!scripts/sample_figures.sh'; then
    commit="$commit (with changes)"
  fi
  {
    echo "# A sample of \`$command\`"
    echo
    echo "What \`$command\` printed on $started at commit $commit,"
    echo "on a machine of $(nproc) cores with a load average of $load as it began (exit status $status)."
    echo "A dated sample, not a promise: run the command for today's figures. Written by"
    echo "\`scripts/sample_figures.sh $name\`; not edited by hand."
    echo
    echo '```text'
    tail -n +2 "$work/out"
    echo '```'
  } >"$out_dir/$name.md"
  echo "docs/measured/$name.md (exit status $status)"
done
