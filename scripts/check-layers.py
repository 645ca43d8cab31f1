#!/usr/bin/env python3
"""Prints the include graph of src/ by folder and checks it against the layer table.

The layer table is the one in DEVELOPERS.md. The check fails when
- the table and the libraries' PUBLIC links in the CMake files disagree,
- a source of a library includes a header of a folder its library does not link (directly or
  through the libraries it links), or
- the folders include one another in a cycle.
Tests (*_test.cc), test support (testing/) and the tools' main.cc are not part of a layer and are
left out. Usage: scripts/check-layers.py [--quiet]
"""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
TABLE_ROW = re.compile(r"^\|\s*`([a-z_]+)`\s*\|([^|]*)\|")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')
LINK = re.compile(r"target_link_libraries\((\w+)\s+PUBLIC\s+([^)]*)\)")


def layer_table():
    """The libraries of the DEVELOPERS.md table and the libraries each one links."""
    table = {}
    for line in (ROOT / "DEVELOPERS.md").read_text(encoding="utf-8").splitlines():
        m = TABLE_ROW.match(line)
        if not m:
            continue
        table[m.group(1)] = set(re.findall(r"`([a-z_]+)`", m.group(2)))
    return table


def cmake_links(libraries):
    """The PUBLIC links of every library, as the CMake files declare them."""
    links = {}
    for cmake in SRC.glob("*/CMakeLists.txt"):
        for m in LINK.finditer(cmake.read_text(encoding="utf-8")):
            if m.group(1) in libraries:
                words = m.group(2).split()
                links[m.group(1)] = {w for w in words if w in libraries}
    return links


def closure(table, library):
    """Every library `library` reaches through its links."""
    seen, todo = set(), [library]
    while todo:
        for nxt in table.get(todo.pop(), ()):
            if nxt not in seen:
                seen.add(nxt)
                todo.append(nxt)
    return seen


def folder_libraries(table):
    """The libraries built from each folder of src/."""
    folders = {}
    for lib in table:
        folder = lib if (SRC / lib).is_dir() else "host"
        folders.setdefault(folder, set()).add(lib)
    return folders


def library_sources(folder):
    for path in sorted((SRC / folder).rglob("*")):
        rel = path.relative_to(SRC / folder)
        if path.suffix not in (".cc", ".h") or "testing" in rel.parts:
            continue
        if path.name.endswith("_test.cc") or path.name == "main.cc":
            continue
        yield path


def main():
    quiet = "--quiet" in sys.argv
    table = layer_table()
    problems = []
    declared = cmake_links(table)
    for lib, links in sorted(table.items()):
        built = declared.get(lib, set())
        if built != links:
            problems.append(
                f"DEVELOPERS.md says {lib} links {sorted(links) or 'nothing'}, "
                f"the build says {sorted(built) or 'nothing'}")
    folders = folder_libraries(table)
    graph = {}
    for folder, libs in sorted(folders.items()):
        allowed = set()
        for lib in libs:
            allowed |= closure(table, lib) | {lib}
        allowed_folders = {f for f, fl in folders.items() if fl & allowed}
        for path in library_sources(folder):
            for line in path.read_text(encoding="utf-8", errors="replace").splitlines():
                m = INCLUDE.match(line)
                if not m or m.group(1) == folder or not (SRC / m.group(1)).is_dir():
                    continue
                target = m.group(1)
                graph.setdefault(folder, {}).setdefault(target, 0)
                graph[folder][target] += 1
                if target not in allowed_folders:
                    problems.append(
                        f"{path.relative_to(ROOT)} includes {line.strip()[9:]}, "
                        f"but {folder} does not link {target}")
    # A cycle between folders, found by a walk that keeps the folders on its path.
    state = {}

    def walk(folder, path):
        state[folder] = "open"
        for nxt in sorted(graph.get(folder, {})):
            if state.get(nxt) == "open":
                problems.append("the folders include one another: " + " -> ".join(path + [nxt]))
            elif nxt not in state:
                walk(nxt, path + [nxt])
        state[folder] = "done"

    for folder in sorted(graph):
        if folder not in state:
            walk(folder, [folder])
    if not quiet:
        print("Include graph of src/ (folder -> folder: includes):")
        for folder in sorted(graph):
            edges = ", ".join(f"{t} ({n})" for t, n in sorted(graph[folder].items()))
            print(f"  {folder} -> {edges}")
        sys.stdout.flush()
    for p in problems:
        print("layer check: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
