#!/bin/sh
# Runs the fuzz targets of a fuzz build: each over its seed corpus under fuzz/corpus/<target>/
# and then fuzzing for SECONDS (with the dictionary fuzz/<target>.dict where there is one), up to
# JOBS processes at a time. With RUNS set in the environment, a target instead runs RUNS
# executions in all, shared out among WORKERS processes (1 unless set) that fuzz the same corpus
# side by side; SECONDS is then ignored. New inputs go to BUILD/corpus/<target>/ (the seeds under
# version control are not touched), inputs that broke a target to BUILD/findings/. Prints one
# line per target with its executions, summed over its processes, and the seconds the slowest
# took, and ends with status 1 when a target failed.
#   [RUNS=N [WORKERS=W]] scripts/run-fuzzers.sh BUILD SECONDS JOBS [TARGET...]
set -u
build=$1 seconds=$2 jobs=$3
shift 3
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-0}
workers=${WORKERS:-1}
[ "$runs" -gt 0 ] || workers=1

if [ "${1:-}" = "--one" ]; then  # one process of one target, run by the loop below
  t=$2 w=$3
  dict=""
  [ -f "$root/fuzz/$t.dict" ] && dict="-dict=$root/fuzz/$t.dict"
  if [ "$runs" -gt 0 ]; then
    limit="-runs=$(( (runs + workers - 1) / workers )) -seed=$((w + 1))"
  else
    limit="-max_total_time=$seconds"
  fi
  start=$(date +%s)
  # A run longer than 10 s on one input counts as a hang.
  "$build/fuzzers/$t" $limit -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" $dict \
    "$build/corpus/$t" "$root/fuzz/corpus/$t" >"$build/logs/$t.$w.log" 2>&1
  echo $? >"$build/logs/$t.$w.status"
  echo $(( $(date +%s) - start )) >"$build/logs/$t.$w.seconds"
  exit 0
fi

targets=${*:-$(ls "$root/fuzz/corpus")}
mkdir -p "$build/corpus" "$build/findings" "$build/logs"
for t in $targets; do
  mkdir -p "$build/corpus/$t"
  rm -f "$build/logs/$t".*
  w=0
  while [ "$w" -lt "$workers" ]; do echo "$t $w"; w=$((w + 1)); done
done | xargs -P "$jobs" -L 1 sh "$0" "$build" "$seconds" "$jobs" --one

failed=0
for t in $targets; do
  executions=0 slowest=0 ok=1 w=0
  while [ "$w" -lt "$workers" ]; do
    log="$build/logs/$t.$w.log"
    status=$(cat "$build/logs/$t.$w.status" 2>/dev/null || echo 1)
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" 2>/dev/null | tail -n 1)
    executions=$((executions + ${n:-0}))
    s=$(cat "$build/logs/$t.$w.seconds" 2>/dev/null || echo 0)
    [ "$s" -gt "$slowest" ] && slowest=$s
    if [ "$status" != 0 ]; then
      ok=0
      echo "$t: FAILED (log: $log)"
      grep -m 3 -E 'invariant failed|ERROR: |SUMMARY: |Test unit written' "$log" | sed 's/^/  /'
    fi
    w=$((w + 1))
  done
  if [ "$ok" = 1 ]; then
    echo "$t: $executions executions in $slowest s, no finding"
  else
    failed=1
  fi
done
exit $failed
