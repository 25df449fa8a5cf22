#!/usr/bin/env python3
"""Fails on an #include "..." that crosses from one source folder to another along an edge
the README's table of allowed edges (in its Layout section) does not list, naming the file and
the line. The table is read from the README itself, so the two cannot drift apart.

A folder is a top-level folder of the repository; under platform/, tests/ and tools/ it is the
first two levels (platform/os, tests/core). A quoted include is looked for beside the including
file, then from the repository root, then (for tests) in tests/support; one found nowhere in
the repository is a system header and is not checked.

    tools/check_includes.py            check the repository
    tools/check_includes.py --edges    list every folder-to-folder edge in use
"""

import fnmatch
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_SUFFIXES = (".cpp", ".h", ".c")
SKIPPED = {".git", "Data"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|(.*)\|\s*$")


def folder_of(path):
    """The folder a repository-relative path belongs to."""
    parts = path.split("/")
    if len(parts) > 2 and parts[0] in ("platform", "tests", "tools"):
        return parts[0] + "/" + parts[1]
    return parts[0] if len(parts) > 1 else "."


def read_table():
    """{folder pattern: [allowed folder patterns]} from the README's Layout section."""
    table = {}
    in_layout = False
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as readme:
        for line in readme:
            if line.startswith("## "):
                in_layout = line.strip() == "## Layout"
                continue
            match = ROW.match(line) if in_layout else None
            if match:
                table[match.group(1)] = re.findall(r"`([^`]+)`", match.group(2))
    return table


def allowed_targets(table, folder):
    """The row of a folder: its own name first, else the first pattern that matches it."""
    if folder in table:
        return table[folder]
    for pattern, targets in table.items():
        if fnmatch.fnmatchcase(folder, pattern):
            return targets
    return None


def resolve(source, name):
    """The repository-relative path an include names, or None for a system header."""
    here = os.path.dirname(source)
    candidates = [os.path.join(here, name), name]
    if source.startswith("tests/"):
        candidates.append(os.path.join("tests/support", name))
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if not candidate.startswith("..") and os.path.isfile(os.path.join(ROOT, candidate)):
            return candidate
    return None


def sources():
    for directory, folders, files in os.walk(ROOT):
        relative = os.path.relpath(directory, ROOT)
        folders[:] = sorted(f for f in folders
                            if not (relative == "." and (f in SKIPPED or f.startswith("build"))))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(relative, name))


def edges():
    """Every crossing include: (source, line number, from folder, to folder, include)."""
    for source in sources():
        with open(os.path.join(ROOT, source), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(source, match.group(1))
                if target is None:
                    continue
                start, end = folder_of(source), folder_of(target)
                if start != end:
                    yield source, number, start, end, match.group(1)


def main():
    if "--edges" in sys.argv[1:]:
        for pair in sorted({(start, end) for _, _, start, end, _ in edges()}):
            print("%s -> %s" % pair)
        return 0
    table = read_table()
    if not table:
        print("check_includes: README.md has no table of allowed edges in its Layout section",
              file=sys.stderr)
        return 1
    failures = 0
    for source, number, start, end, name in edges():
        targets = allowed_targets(table, start)
        if targets is None:
            print('%s:%d: folder %s is not in the README\'s table of allowed edges' % (source, number, start),
                  file=sys.stderr)
            failures += 1
        elif not any(fnmatch.fnmatchcase(end, target) for target in targets):
            print('%s:%d: #include "%s": %s may not include %s (README, Layout)' % (source, number, name, start, end),
                  file=sys.stderr)
            failures += 1
    if failures:
        print("check_includes: %d include(s) outside the allowed edges" % failures, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
