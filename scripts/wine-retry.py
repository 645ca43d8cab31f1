#!/usr/bin/env python3
"""Tells which failed Windows tests wine could not start, and so may run once more.

Now and then, with many tests at a time, wine does not start a test program at all: the program's
loader fails before main(), the process ends at once and says nothing (wine's own messages are
off). Its exit status is then the low byte of the loader's NTSTATUS:

  53  c0000135  STATUS_DLL_NOT_FOUND    a DLL of the program was not found
  66  c0000142  STATUS_DLL_INIT_FAILED  a DLL failed to initialise

(checked under wine 8: a program whose DLL is missing ends with 53, one whose DLL refuses to
initialise with 66, both with no output). A failed test is taken for such a start failure only
when it ended with one of those statuses, within START_FAILURE_SECONDS, and with no output at all:
a GoogleTest program that started always prints its banner. Every other failure, an assertion or
a crash among them, is real and fails the run at once.

Reads ctest's JUnit results (ctest --output-junit) and the exit statuses that wine-run logs
(XJ_WINE_STATUS_LOG: one line per run, the status, a blank and the program's arguments). Prints
to standard error what it decided of each failed test, and on standard output a ctest -R pattern
of the tests to run again. Exits 0 when every failed test may run again, 1 when one failed for
real, 2 on bad input.
Usage: scripts/wine-retry.py JUNIT STATUS_LOG
       scripts/wine-retry.py --self-test
"""

import re
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

START_FAILURE_STATUSES = {
    53: "c0000135, a DLL was not found",
    66: "c0000142, a DLL failed to initialise",
}
START_FAILURE_SECONDS = 5.0
FILTER = re.compile(r"--gtest_filter=(\S+)")


def failed_tests(junit_path):
    """(name, seconds, output) of every failed test in a ctest JUnit file."""
    tree = ElementTree.parse(junit_path)
    for case in tree.getroot().iter("testcase"):
        if case.get("status") != "fail":
            continue
        out = case.find("system-out")
        yield case.get("name"), float(case.get("time") or 0), (out.text or "") if out is not None else ""


def exit_statuses(log_path):
    """The last exit status logged for each test, by the name its --gtest_filter gives."""
    statuses = {}
    for line in Path(log_path).read_text(encoding="utf-8", errors="replace").splitlines():
        status, _, arguments = line.partition(" ")
        m = FILTER.search(arguments)
        if m and status.isdigit():
            statuses[m.group(1)] = int(status)
    return statuses


def decide(name, seconds, output, status):
    """(may run again, why) for one failed test."""
    if status is None:
        return False, "no exit status was logged for it"
    if status not in START_FAILURE_STATUSES:
        return False, "exit status %d" % status
    if output.strip():
        return False, "exit status %d, with output" % status
    if seconds > START_FAILURE_SECONDS:
        return False, "exit status %d after %.1f s" % (status, seconds)
    return True, "exit status %d (%s), no output, %.1f s" % (
        status, START_FAILURE_STATUSES[status], seconds)


def retry_pattern(names):
    """A ctest -R pattern that matches exactly `names`."""
    return "^(" + "|".join(re.escape(n) for n in names) + ")$"


def run(junit_path, log_path, report):
    """Decides on every failed test; returns (names to run again, whether all may)."""
    statuses = exit_statuses(log_path) if Path(log_path).exists() else {}
    again, all_again = [], True
    for name, seconds, output in failed_tests(junit_path):
        may, why = decide(name, seconds, output, statuses.get(name))
        if may:
            again.append(name)
            report("test-windows: wine could not start %s (%s): it runs again, alone" % (name, why))
        else:
            all_again = False
            report("test-windows: %s failed (%s): not run again" % (name, why))
    return again, all_again


def self_test():
    def junit(cases):
        body = "".join(
            '<testcase name="%s" time="%s" status="%s">%s</testcase>' %
            (name, seconds, status, "<system-out>%s</system-out>" % output if output else "")
            for name, seconds, status, output in cases)
        return '<?xml version="1.0"?><testsuite>%s</testsuite>' % body

    banner = "Running main() from gtest_main.cc\n[ RUN      ] A.B\nboom\n"
    # (what, JUnit cases, logged statuses, names run again, whether the run may go on)
    cases = [
        ("a start failure is run again",
         [("A.Start", 0.2, "fail", "")], {"A.Start": 66}, ["A.Start"], True),
        ("a failure with output is not run again",
         [("A.Assert", 0.3, "fail", banner)], {"A.Assert": 1}, [], False),
        ("a crash is not run again, even one whose status a start failure has",
         [("A.Crash", 0.3, "fail", banner)], {"A.Crash": 53}, [], False),
        ("a silent failure with another status is not run again",
         [("A.Silent", 0.1, "fail", "")], {"A.Silent": 1}, [], False),
        ("a silent failure that took long is not run again",
         [("A.Slow", 40.0, "fail", "")], {"A.Slow": 66}, [], False),
        ("a failure with no logged status is not run again",
         [("A.Unknown", 0.1, "fail", "")], {}, [], False),
        ("passing tests are left alone; a start failure beside one real failure fails the run",
         [("A.Ok", 0.1, "run", banner), ("A.Start", 0.1, "fail", ""),
          ("A.Assert", 0.2, "fail", banner)], {"A.Start": 53, "A.Assert": 1}, ["A.Start"], False),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for what, tests, statuses, expected_again, expected_ok in cases:
            junit_path = Path(folder) / "junit.xml"
            log_path = Path(folder) / "status.log"
            junit_path.write_text(junit(tests), encoding="utf-8")
            log_path.write_text("".join(
                "%d Z:\\t.exe --gtest_filter=%s --gtest_also_run_disabled_tests\n" % (s, n)
                for n, s in statuses.items()), encoding="utf-8")
            lines = []
            again, ok = run(junit_path, log_path, lines.append)
            named = all(any(name in line for line in lines) for name, _, s, _ in tests if s == "fail")
            if again != expected_again or ok != expected_ok or not named:
                failures += 1
                print("wine-retry self-test: %s: ran again %s (due %s), run may go on %s (due %s); "
                      "report %s" % (what, again, expected_again, ok, expected_ok, lines))
    pattern = retry_pattern(["A.B", "C/D.E_1"])
    if not re.match(pattern, "C/D.E_1") or re.match(pattern, "AxB") or re.match(pattern, "A.BC"):
        failures += 1
        print("wine-retry self-test: the pattern %s matches other names" % pattern)
    return failures == 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 0 if self_test() else 1
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    try:
        again, all_again = run(sys.argv[1], sys.argv[2], lambda line: print(line, file=sys.stderr))
    except (OSError, ElementTree.ParseError) as error:
        print("wine-retry: %s" % error, file=sys.stderr)
        return 2
    if again:
        print(retry_pattern(again))
    return 0 if all_again and again else 1


if __name__ == "__main__":
    sys.exit(main())
