#!/usr/bin/env python3
"""Checks the relative links of the project's Markdown files.

Every link and image of the *.md files in the root, docs/ and man/ that names no scheme (http:,
https:, mailto: and the like are left alone) must name a file or folder that exists, and a
#anchor must name a heading of the Markdown file it points into, as GitHub makes anchors from
headings: lower case, punctuation dropped, blanks turned into hyphens, "-1", "-2", ... for the
second and later headings of the same text. Links inside code (fenced blocks, `spans`) are not
links. Prints every broken link as FILE:LINE: and fails when there is one.
Usage: scripts/check-links.py [--self-test]
"""

import re
import sys
import tempfile
import unicodedata
from pathlib import Path
from urllib.parse import unquote

ROOT = Path(__file__).resolve().parent.parent
FOLDERS = ("docs", "man")
FENCE = re.compile(r"^\s{0,3}(```|~~~)")
HEADING = re.compile(r"^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
INLINE_LINK = re.compile(r"!?\[((?:[^\[\]]|\[[^\[\]]*\])*)\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE = re.compile(r"^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
HTML_ANCHOR = re.compile(r"<a\s+(?:name|id)=\"([^\"]+)\"", re.IGNORECASE)
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def markdown_files(root):
    """The Markdown files the check reads: the root's, and those under docs/ and man/."""
    files = sorted(root.glob("*.md"))
    for folder in FOLDERS:
        files += sorted((root / folder).rglob("*.md"))
    return files


def text_lines(path):
    """The lines of `path` that are text, not code, with their numbers; code spans removed."""
    fence = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        m = FENCE.match(line)
        if m:
            if fence is None:
                fence = m.group(1)
            elif m.group(1) == fence:
                fence = None
            continue
        if fence is None:
            yield number, line


def slug(heading):
    """The anchor GitHub gives a heading's text."""
    text = CODE_SPAN.sub(lambda m: m.group(2), heading)
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a link shows its text
    text = re.sub(r"<[^>]+>", "", text)  # HTML tags show nothing
    text = text.replace("*", "")
    kept = []
    for ch in text.lower():
        category = unicodedata.category(ch)
        if ch in " -_" or category[0] in "LMN":
            kept.append(ch)
    return "".join(kept).replace(" ", "-")


def anchors(path, cache):
    """Every anchor of the Markdown file `path`."""
    if path not in cache:
        found, seen = set(), {}
        for _, line in text_lines(path):
            m = HEADING.match(line)
            if m:
                base = slug(m.group(2))
                count = seen.get(base, 0)
                seen[base] = count + 1
                found.add(base if count == 0 else "%s-%d" % (base, count))
            found.update(HTML_ANCHOR.findall(line))
        cache[path] = found
    return cache[path]


def links(line):
    """The link targets of one line of text."""
    bare = CODE_SPAN.sub("", line)
    targets = [m.group(2) for m in INLINE_LINK.finditer(bare)]
    m = REFERENCE.match(bare)
    if m:
        targets.append(m.group(1))
    return targets


def check(root, files):
    """The broken links of `files`, as 'FILE:LINE: what' lines."""
    problems, cache = [], {}
    for path in files:
        for number, line in text_lines(path):
            for target in links(line):
                if not target or SCHEME.match(target):
                    continue
                where = "%s:%d" % (path.relative_to(root), number)
                name, _, anchor = target.partition("#")
                dest = (path.parent / unquote(name)).resolve() if name else path
                if not dest.exists():
                    problems.append("%s: %s: no such file" % (where, target))
                    continue
                if anchor and dest.is_file() and dest.suffix == ".md":
                    if unquote(anchor) not in anchors(dest, cache):
                        problems.append("%s: %s: no heading with this anchor in %s" %
                                        (where, target, dest.name))
    return problems


SELF_TEST_CASES = [
    # (text of docs/a.md, number of broken links)
    ("[b](b.md) [b's part](b.md#the-part-two) [again](b.md#the-part-two-1)", 0),
    ("[up](../README.md#xinjian-信件处理) [here](#a-heading) [folder](../docs/)", 0),
    ("[web](https://example.org/x.md) [mail](mailto:a@b) `[code](missing.md)`", 0),
    ("```\n[fenced](missing.md)\n```", 0),
    ("![picture](missing.png)", 1),
    ("[gone](gone.md)", 1),
    ("[no such part](b.md#the-part-three)", 1),
    ("[case](b.md#The-Part-Two)", 1),
    ("[ref]: gone.md", 1),
]


def self_test():
    """Runs the check on a small tree of each case; true when every case gives its count."""
    failures = 0
    for text, expected in SELF_TEST_CASES:
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            (root / "docs").mkdir()
            (root / "README.md").write_text("# xinjian (信件处理)\n", encoding="utf-8")
            (root / "docs" / "b.md").write_text(
                "# B\n## The part: `two`\n## The part, two\n", encoding="utf-8")
            (root / "docs" / "a.md").write_text("## A heading\n" + text + "\n", encoding="utf-8")
            found = check(root, [root / "docs" / "a.md"])
            if len(found) != expected:
                failures += 1
                print("self-test: %r gave %d broken links, not %d: %s" %
                      (text, len(found), expected, found))
    return failures == 0


def main():
    if "--self-test" in sys.argv[1:]:
        if not self_test():
            return 1
        print("check-links: self-test passed")
    files = markdown_files(ROOT)
    problems = check(ROOT, files)
    for problem in problems:
        print(problem)
    if problems:
        print("check-links: %d broken links" % len(problems))
        return 1
    print("check-links: the links of %d Markdown files all resolve" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
