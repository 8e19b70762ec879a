#!/usr/bin/env python3
"""Checks that every #include in a source tree goes down or stays in its row.

The floor table (floors.txt) has lines `<floor> <path-prefix>`; a prefix is a
folder ending in "/" or a single file. A file belongs to the row with the
longest matching prefix. It may include files of its own row and of any row
with a lower floor; anything else (up, or sideways into another row of the
same floor) is a fault, as is a file that matches no row.

An include names a file of the tree the way the compiler finds it: "name" in
the including file's folder first, then below src/ (the include path);
<name> below src/ only. So <ui/x.hpp> and "../x.hpp" are judged like
"ui/x.hpp", and a file outside src/ reached by a relative name is a fault.
A header generated from `name.in` counts as the template's path.

Includes that name no file of the tree (the standard library, other
libraries, the system) are free, except those the table confines with lines
`only <pattern> <path-prefix>...`: only files of those prefixes may include
a header the pattern matches. The pattern is matched without regard to case
against the name as written, or against its last part when the pattern has
no "/" (so imgui*.h matches backends/imgui_impl_opengl3.h).

Usage: include_floors.py <root> <floors.txt>   (paths in the table are relative to root)
"""
import fnmatch
import os
import posixpath
import re
import sys
from collections import namedtuple

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".c", ".hpp.in", ".h.in")

Rules = namedtuple("Rules", "floors confined")  # [(floor, prefix)], [(pattern, [prefix])]


def read_table(path):
    floors, confined = [], []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            parts = line.split("#", 1)[0].split()
            if not parts:
                continue
            if len(parts) == 2 and parts[0].isdigit():
                floors.append((int(parts[0]), parts[1]))
            elif len(parts) >= 3 and parts[0] == "only":
                confined.append((parts[1], parts[2:]))
            else:
                raise SystemExit(f"{path}:{number}: expected '<floor> <path-prefix>' or "
                                 f"'only <pattern> <path-prefix>...', got {line.strip()!r}")
    return Rules(floors, confined)


def in_prefix(path, prefix):
    return path == prefix or (prefix.endswith("/") and path.startswith(prefix))


def row_of(path, floors):
    best = None
    for floor, prefix in floors:
        if in_prefix(path, prefix) and (best is None or len(prefix) > len(best[1])):
            best = (floor, prefix)
    return best


def resolve(root, including, name, quoted):
    """The tree path of an included name, or None when the tree has no such file."""
    bases = [posixpath.dirname(including), "src"] if quoted else ["src"]
    for base in bases:
        path = posixpath.normpath(posixpath.join(base, name))
        if path.startswith("../"):
            continue  # above the root: not a file of this tree
        for candidate in (path, path + ".in"):
            if os.path.isfile(os.path.join(root, candidate)):
                return candidate
    return None


def confining_rule(name, confined):
    folded = name.lower()
    last = folded.rsplit("/", 1)[-1]
    for pattern, prefixes in confined:
        subject = folded if "/" in pattern else last
        if fnmatch.fnmatchcase(subject, pattern.lower()):
            return pattern, prefixes
    return None


def include_fault(root, rules, path, own, line):
    """What is wrong with one line of `path` (row `own`), or None. Returns (kind, text)."""
    match = INCLUDE.match(line)
    if not match:
        return None
    quoted = match.group(1) is not None
    name = match.group(1) if quoted else match.group(2)
    written = f'"{name}"' if quoted else f"<{name}>"
    target = resolve(root, path, name, quoted)
    if target is None:
        rule = confining_rule(name, rules.confined)
        if rule is None or any(in_prefix(path, prefix) for prefix in rule[1]):
            return None
        return "confined", (f"includes {written}, which only {' '.join(rule[1])} may include "
                            f"(only {rule[0]})")
    how = "" if written == f'"{target[len("src/"):]}"' else f" as {written}"
    if not target.startswith("src/"):
        return "outside", f"includes {target}{how}, outside src/"
    other = row_of(target, rules.floors)
    if other is None or other == own or other[0] < own[0]:
        return None  # an unlisted target is reported as its own file
    way = "up" if other[0] > own[0] else "sideways"
    return way, (f"includes {target} {way} (floor {own[0]} {own[1]} -> floor {other[0]} {other[1]})"
                 f"{how}")


def source_files(root):
    for folder, _, names in os.walk(os.path.join(root, "src")):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def faults(root, rules):
    found = []
    for path in sorted(source_files(root)):
        own = row_of(path, rules.floors)
        if own is None:
            found.append(f"{path}: matches no row of the floor table")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                if "include" not in line:
                    continue
                fault = include_fault(root, rules, path, own, line)
                if fault is not None:
                    found.append(f"{path}:{number}: {fault[1]}")
    return found


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    root, table = argv[1], argv[2]
    found = faults(root, read_table(table))
    for fault in found:
        print(fault)
    if found:
        print(f"{len(found)} include(s) against the rules in {table}")
        return 1
    print("every include goes down or stays in its row, and confined headers stay where they may")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
