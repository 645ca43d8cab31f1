#!/usr/bin/env python3
"""Checks that no test goes on after it was skipped.

GoogleTest's GTEST_SKIP() returns from the function it is written in. In a test body or in a
fixture's SetUp() that ends the test (GoogleTest runs no body after a SetUp that skipped), but in a
helper function or a lambda it returns from the helper only, and the test goes on without what the
helper did not start. So:

- GTEST_SKIP() stands in a TEST/TEST_F/TEST_P body, in SetUp() or in SetUpTestSuite(), or in a
  helper function; never in a lambda.
- A function that can skip (it holds GTEST_SKIP() or calls a function that can) is followed, at
  every call, by `if (IsSkipped() ...) return;` (or the call is the last statement of its
  function). That holds for a fixture's own SetUp() called from a derived fixture's too.

Functions are told apart by name within one file, as the tests write them. Reads every .cc and .h
file under src/, cups/, fuzz/ and bench/; prints each finding as FILE:LINE: and fails when there
is one.
Usage: scripts/check-skips.py [--self-test]
"""

import re
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
FOLDERS = ("src", "cups", "fuzz", "bench")
# Functions whose GTEST_SKIP() ends the test itself.
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P"}
ENDS_TEST = TEST_MACROS | {"SetUp", "SetUpTestSuite"}
CONTROL = {"if", "for", "while", "switch", "catch", "else", "do", "try"}
SCOPE = re.compile(r"^(?:template\s*<.*>\s*)?(namespace|class|struct|union|enum)\b")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*$")
CHECK_AFTER = re.compile(
    r"\s*if\s*\(\s*(?:!\s*)?(?:IsSkipped\(\)|HasFatalFailure\(\)\s*\|\|\s*IsSkipped\(\))")
SKIP = re.compile(r"\bGTEST_SKIP\s*\(")


def blank_out(source):
    """`source` with comments, string and character literals turned into blanks; lines kept."""
    out = []
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            j = source.find("\n", i)
            j = n if j < 0 else j
        elif source.startswith("/*", i):
            j = source.find("*/", i + 2)
            j = n if j < 0 else j + 2
        elif c == "R" and source.startswith('R"', i) and not (i and source[i - 1].isalnum()):
            m = re.match(r'R"([^(\s]*)\(', source[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = source.find(")" + m.group(1) + '"', i + m.end())
            j = n if end < 0 else end + len(m.group(1)) + 2
        elif c in "\"'" and not (c == "'" and i and source[i - 1].isalnum()):
            j = i + 1
            while j < n and source[j] != c:
                j += 2 if source[j] == "\\" else 1
            j += 1
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r"[^\n]", " ", source[i:j]))
        i = j
    return "".join(out)


class Block:
    """A brace pair: what it is (function, lambda, block, scope), its name and its extent."""

    def __init__(self, kind, name, start):
        self.kind, self.name, self.start, self.end = kind, name, start, None


def classify(header):
    """What a `{` opens, from the text before it: (kind, name)."""
    header = header.strip()
    if not header or header.endswith(("=", ",", "(", "return")):
        return "init", ""
    if SCOPE.match(header):
        return "scope", ""
    if header.endswith("]") or re.search(r"\]\s*\([^()]*\)[\w\s&>:-]*$", header):
        return "lambda", ""
    word = IDENTIFIER.search(header)
    if word and word.group(0) in CONTROL:
        return "block", ""
    # The name before the first top-level parenthesis: `void Helper(int x = {})`, `TEST_F(A, B)`.
    depth = 0
    for k, ch in enumerate(header):
        if ch == "(":
            if depth == 0:
                before = header[:k].rstrip()
                m = IDENTIFIER.search(before)
                if not m:
                    return "block", ""
                if m.group(0) in CONTROL:
                    return "block", ""
                return "function", m.group(0)
            depth += 1
        elif ch == ")":
            depth -= 1
    return "block", ""


def blocks_of(text):
    """Every brace pair of `text` (already blanked), outermost first."""
    found, stack, paren = [], [], [0]
    boundary = 0
    for i, ch in enumerate(text):
        if ch == "(":
            paren[-1] += 1
        elif ch == ")":
            paren[-1] -= 1
        elif ch == "{":
            in_parens = paren[-1] > 0
            kind, name = classify(text[boundary:i])
            if in_parens and kind != "lambda":
                kind, name = "init", ""
            block = Block(kind, name, i)
            found.append(block)
            # Braces within parentheses (a default argument, a lambda passed on) leave the
            # statement around them going on.
            stack.append((block, boundary if in_parens else None))
            paren.append(0)
            boundary = i + 1
        elif ch == "}":
            saved = None
            if stack:
                block, saved = stack.pop()
                block.end = i
            if len(paren) > 1:
                paren.pop()
            boundary = i + 1 if saved is None else saved
        elif ch == ";" and paren[-1] == 0:
            boundary = i + 1
    return found


def enclosing(blocks, position):
    """The innermost function or lambda around `position`, or None."""
    best = None
    for block in blocks:
        if block.kind in ("function", "lambda") and block.start < position and (
                block.end is None or position < block.end):
            if best is None or block.start > best.start:
                best = block
    return best


def line_of(text, position):
    return text.count("\n", 0, position) + 1


def check_text(source, label):
    """The findings of one file's source, as 'LABEL:LINE: text'."""
    text = blank_out(source)
    blocks = blocks_of(text)
    findings = []
    skipping = set()
    for m in SKIP.finditer(text):
        owner = enclosing(blocks, m.start())
        if owner is None:
            continue
        if owner.kind == "lambda":
            findings.append("%s:%d: GTEST_SKIP() in a lambda returns from the lambda only; skip in "
                            "the test or a helper function" % (label, line_of(text, m.start())))
        elif owner.name not in TEST_MACROS:
            skipping.add(owner.name)
    # A function that calls one that can skip can skip too.
    functions = [b for b in blocks if b.kind == "function" and b.end is not None]
    changed = True
    while changed:
        changed = False
        for f in functions:
            if f.name in skipping or f.name in TEST_MACROS:
                continue
            body = text[f.start:f.end]
            if any(re.search(r"\b%s\s*\(" % re.escape(h), body) for h in skipping):
                skipping.add(f.name)
                changed = True
    for name in sorted(skipping):
        for m in re.finditer(r"\b%s\s*\(" % re.escape(name), text):
            owner = enclosing(blocks, m.start())
            if owner is None or owner.kind != "function":
                continue
            # A definition's own name stands before its body, not in it.
            if any(b.kind == "function" and b.name == name and m.start() < b.start and
                   not text[m.end():b.start].count(";") for b in blocks):
                continue
            end = text.find(";", m.end())
            if end < 0:
                continue
            after = text[end + 1:]
            if CHECK_AFTER.match(after) or after.lstrip().startswith("}"):
                continue
            findings.append("%s:%d: %s() can skip the test; follow the call with "
                            "`if (IsSkipped() || HasFatalFailure()) return;`" %
                            (label, line_of(text, m.start()), name))
    return findings


def source_files(root):
    for folder in FOLDERS:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix in (".cc", ".h") and path.is_file():
                yield path


def check(root):
    findings = []
    for path in source_files(root):
        source = path.read_text(encoding="utf-8", errors="replace")
        if "GTEST_SKIP" in source or "IsSkipped" in source:
            findings += check_text(source, str(path.relative_to(root)))
    return findings


SELF_TEST_CASES = [
    ("a skip in a test body", """
TEST(A, B) {
  if (x) GTEST_SKIP() << "why";
  Run();
}""", 0),
    ("a skip in SetUp, with a default argument and a string that holds braces", """
class F : public testing::Test {
  void SetUp() override {
    Start({}, "{ GTEST_SKIP() }");
    if (!ok) GTEST_SKIP() << "no";
  }
};""", 0),
    ("a helper that skips, checked at its call", """
class F : public testing::Test {
 protected:
  void StartOrSkip(const Setup& setup = {}) {
    if (!Start(setup)) GTEST_SKIP() << "no";
    ASSERT_TRUE(More());
  }
};
TEST_F(F, A) {
  StartOrSkip();
  if (IsSkipped() || HasFatalFailure()) return;
  Use();
}""", 0),
    ("a member helper with a default argument that skips, unchecked", """
class F : public testing::Test {
 protected:
  void StartOrSkip(const Setup& setup = {}) {
    if (!Start(setup)) GTEST_SKIP() << "no";
  }
};
TEST_F(F, A) {
  StartOrSkip();
  Use();
}""", 1),
    ("a helper that skips and a test that goes on", """
void StartOrSkip() { if (!Start()) GTEST_SKIP() << "no"; }
TEST_F(F, A) {
  StartOrSkip();
  Use();
}""", 1),
    ("a helper that skips as the last statement of SetUp", """
void StartOrSkip() { if (!Start()) GTEST_SKIP() << "no"; }
void SetUp() override { Prepare(); StartOrSkip(); }""", 0),
    ("a helper calling a helper that skips, neither checked", """
void Inner() { GTEST_SKIP() << "no"; }
void Outer() { Inner(); Go(); }
TEST(A, B) { Outer(); Use(); }""", 2),
    ("a skip in a lambda", """
TEST(A, B) {
  auto start = [&](int n) { if (n) GTEST_SKIP() << "no"; };
  start(1);
  ForEach([&] { GTEST_SKIP(); });
}""", 2),
    ("a base fixture's SetUp called unchecked, and checked", """
class Base : public testing::Test {
  void SetUp() override { if (!root) GTEST_SKIP() << "needs root"; }
};
class Derived : public Base {
  void SetUp() override { Base::SetUp(); Mount(); }
};
class Checked : public Base {
  void SetUp() override {
    Base::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Mount();
  }
};""", 1),
    ("GTEST_SKIP in comments and raw strings is no skip", """
// A helper would call GTEST_SKIP() here.
void Helper() { const char* s = R"(GTEST_SKIP() {)"; Use(s); }
TEST(A, B) { Helper(); Use(); }""", 0),
]


def self_test():
    failures = 0
    for name, source, expected in SELF_TEST_CASES:
        found = check_text(source, "case")
        if len(found) != expected:
            failures += 1
            print("check-skips self-test: %s: %d findings where %d were due: %s" %
                  (name, len(found), expected, found))
    # The whole check on a small tree, as it runs on the project.
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        (root / "src").mkdir()
        (root / "src" / "a_test.cc").write_text(SELF_TEST_CASES[3][1], encoding="utf-8")
        if len(check(root)) != 1:
            failures += 1
            print("check-skips self-test: a finding in a file of the tree was not reported")
    return failures == 0


def main():
    if "--self-test" in sys.argv[1:] and not self_test():
        return 1
    findings = check(ROOT)
    for finding in findings:
        print(finding)
    if findings:
        print("check-skips: %d test(s) can go on after a skip" % len(findings))
        return 1
    print("check-skips: every skip ends its test")
    return 0


if __name__ == "__main__":
    sys.exit(main())
