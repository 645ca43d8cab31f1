#!/bin/sh
# Builds the tests of the Windows build and runs them through ctest under wine: a wineserver is
# kept running for the whole run (wineserver -p), so that no test pays wine's start-up, and
# stopped at the end (wineserver -k). Without wine the tests are skipped, and it says so, also in
# the build's test results (Testing/junit.xml), which make test sums up at its end.
# Usage: scripts/test-windows.sh BUILD_FOLDER JOBS
build=$1
jobs=${2:-2}
scripts=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$build/Testing"
results="$(cd "$build" && pwd)/Testing/junit.xml"
statuses="$(cd "$build" && pwd)/Testing/wine-status.log"
rm -f "$results" "$statuses"
if ! command -v wine >/dev/null 2>&1 || ! command -v wineserver >/dev/null 2>&1; then
  why="wine is not installed, so the Windows tests cannot run"
  echo "test-windows: SKIPPED: $why"
  printf '<testsuite><testcase name="the Windows tests" status="notrun"><skipped/><system-out>SKIP: %s</system-out></testcase></testsuite>\n' \
    "$why" >"$results"
  exit 0
fi
WINEPREFIX="$(cd "$build" && pwd)/wine"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
mkdir -p "$WINEPREFIX"
wineserver -p
trap 'wineserver -k 2>/dev/null' EXIT INT TERM
# The first run makes the prefix; the tests' discovery and the tests then find it ready.
wine cmd /c exit >/dev/null 2>&1
cmake --build "$build" -j "$jobs" || exit 1
cd "$build" || exit 1
XJ_WINE_STATUS_LOG="$statuses" ctest --output-on-failure -j "$jobs" --output-junit "$results" && exit 0
# Now and then, with many tests at a time, wine fails to start a test program at all. Only such a
# test runs once more, alone (scripts/wine-retry.py tells which they are, and names every failed
# test with what it decided); any other failure fails the run at once.
again=$(python3 "$scripts/wine-retry.py" "$results" "$statuses") || exit 1
ctest --output-on-failure -j 1 -R "$again" || exit 1
echo "test-windows: the tests that wine could not start at first passed when run again"
