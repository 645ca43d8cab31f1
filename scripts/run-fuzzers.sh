#!/bin/sh
# Runs the fuzz targets of a fuzz build: each over its seed corpus under fuzz/corpus/<target>/
# and then fuzzing for SECONDS (with the dictionary fuzz/<target>.dict where there is one), up to
# JOBS targets at a time. New inputs go to
# BUILD/corpus/<target>/ (the seeds under version control are not touched), inputs that broke a
# target to BUILD/findings/. Prints one line per target with its executions and ends with status
# 1 when a target failed.
#   scripts/run-fuzzers.sh BUILD SECONDS JOBS [TARGET...]
set -u
build=$1 seconds=$2 jobs=$3
shift 3
root=$(cd "$(dirname "$0")/.." && pwd)

if [ "${1:-}" = "--one" ]; then  # one target, run by the loop below
  t=$2
  mkdir -p "$build/corpus/$t"
  dict=""
  [ -f "$root/fuzz/$t.dict" ] && dict="-dict=$root/fuzz/$t.dict"
  # A run longer than 10 s on one input counts as a hang.
  "$build/fuzzers/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/findings/$t-" $dict \
    "$build/corpus/$t" "$root/fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1
  echo $? >"$build/logs/$t.status"
  exit 0
fi

targets=${*:-$(ls "$root/fuzz/corpus")}
mkdir -p "$build/corpus" "$build/findings" "$build/logs"
for t in $targets; do echo "$t"; done |
  xargs -P "$jobs" -I{} sh "$0" "$build" "$seconds" "$jobs" --one {}

failed=0
for t in $targets; do
  status=$(cat "$build/logs/$t.status" 2>/dev/null || echo 1)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log" | tail -n 1)
  if [ "$status" = 0 ]; then
    echo "$t: ${runs:-?} executions, no finding"
  else
    failed=1
    echo "$t: FAILED after ${runs:-?} executions (log: $build/logs/$t.log)"
    grep -m 3 -E 'invariant failed|ERROR: |SUMMARY: |Test unit written' "$build/logs/$t.log" |
      sed 's/^/  /'
  fi
done
exit $failed
