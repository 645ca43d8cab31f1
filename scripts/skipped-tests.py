#!/usr/bin/env python3
"""Sums up the tests that were skipped, with the reason each gave.

Reads the test results that make test leaves in each build folder (BUILD/Testing/junit.xml, as
ctest --output-junit writes them) and prints every skipped test with its reason: the line after
GoogleTest's "Skipped" for a GoogleTest test, the text after "SKIP:" for a script. A skipped test
that gives no reason fails the summary, since a skip must say why; so does a build folder
without results.
Usage: scripts/skipped-tests.py BUILD... | --self-test
"""

import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path


def reason_of(output):
    """The one-line reason a skipped test printed, or ''."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        stripped = line.strip()
        if stripped.startswith("SKIP:") or stripped.startswith("SKIPPED:"):
            return stripped.split(":", 1)[1].strip()
        if stripped.endswith(": Skipped") or stripped == "Skipped":
            for following in lines[i + 1:]:
                if following.startswith("[  SKIPPED ]"):
                    break
                if following.strip():
                    return following.strip()
    return ""


def skipped(results):
    """(name, reason) of every skipped test in one JUnit file."""
    for case in ElementTree.parse(results).getroot().iter("testcase"):
        if case.get("status") == "notrun" or case.find("skipped") is not None:
            out = case.find("system-out")
            yield case.get("name"), reason_of(out.text or "" if out is not None else "")


def summarize(builds, say):
    """Says every skipped test of `builds`; returns whether each gave its reason."""
    ok, lines = True, []
    for build in builds:
        results = Path(build) / "Testing" / "junit.xml"
        if not results.exists():
            lines.append("  %s: no test results (%s is missing)" % (build, results))
            ok = False
            continue
        for name, reason in skipped(results):
            if not reason:
                ok = False
                reason = "NO REASON GIVEN"
            lines.append("  %s: %s: %s" % (build, name, reason))
    if lines:
        say("Skipped tests (%d):" % len(lines))
        for line in lines:
            say(line)
    else:
        say("No test was skipped.")
    return ok


def self_test():
    gtest = ("[ RUN      ] A.B\n/src/a_test.cc:48: Skipped\nno private cupsd: run as root\n\n"
             "[  SKIPPED ] A.B (0 ms)\n")
    junit = ('<testsuite>'
             '<testcase name="A.B" status="notrun"><skipped/><system-out>%s</system-out></testcase>'
             '<testcase name="package" status="notrun"><skipped message="SKIP_RETURN_CODE=77"/>'
             '<system-out>SKIP: dpkg is missing</system-out></testcase>'
             '<testcase name="A.Ok" status="run"><system-out>Skipped nothing</system-out></testcase>'
             '</testsuite>') % gtest
    silent = ('<testsuite><testcase name="A.Quiet" status="notrun"><skipped/>'
              '<system-out>[  SKIPPED ] A.Quiet (0 ms)</system-out></testcase></testsuite>')
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, text in (("good", junit), ("silent", silent)):
            (Path(folder) / name / "Testing").mkdir(parents=True)
            (Path(folder) / name / "Testing" / "junit.xml").write_text(text, encoding="utf-8")
        lines = []
        ok = summarize([str(Path(folder) / "good")], lines.append)
        expected = ["no private cupsd: run as root", "dpkg is missing"]
        if not ok or len(lines) != 3 or not all(any(e in line for line in lines) for e in expected):
            failures += 1
            print("skipped-tests self-test: the reasons were not summed up: %s" % lines)
        lines = []
        if summarize([str(Path(folder) / "silent")], lines.append) or "NO REASON" not in lines[-1]:
            failures += 1
            print("skipped-tests self-test: a skip without a reason passed: %s" % lines)
        if summarize([str(Path(folder) / "none")], lambda line: None):
            failures += 1
            print("skipped-tests self-test: a build folder without results passed")
    return failures == 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 0 if self_test() else 1
    if not sys.argv[1:]:
        print("usage: scripts/skipped-tests.py BUILD...", file=sys.stderr)
        return 2
    return 0 if summarize(sys.argv[1:], print) else 1


if __name__ == "__main__":
    sys.exit(main())
