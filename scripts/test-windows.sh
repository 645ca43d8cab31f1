#!/bin/sh
# Builds the tests of the Windows build and runs them through ctest under wine: a wineserver is
# kept running for the whole run (wineserver -p), so that no test pays wine's start-up, and
# stopped at the end (wineserver -k). Without wine the tests are skipped, and it says so.
# Usage: scripts/test-windows.sh BUILD_FOLDER JOBS
build=$1
jobs=${2:-2}
if ! command -v wine >/dev/null 2>&1 || ! command -v wineserver >/dev/null 2>&1; then
  echo "test-windows: SKIPPED: wine is not installed, so the Windows tests cannot run"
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
ctest --output-on-failure -j "$jobs" && exit 0
# Now and then, with many tests at a time, wine fails to start a test program at all: it ends at
# once, with no output. The tests that failed run once more, one at a time, and say so; a test
# that fails again fails the run.
echo "test-windows: running the failed tests again, one at a time:"
sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log | tr '\n' ' '
echo
ctest --rerun-failed --output-on-failure -j 1
