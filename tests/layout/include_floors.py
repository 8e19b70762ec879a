#!/usr/bin/env python3
"""Checks that every #include "..." in a source tree goes down or stays in its row.

The floor table (floors.txt) has lines `<floor> <path-prefix>`; a prefix is a
folder ending in "/" or a single file. A file belongs to the row with the
longest matching prefix. It may include files of its own row and of any row
with a lower floor; anything else (up, or sideways into another row of the
same floor) is a fault, as is a file that matches no row. Includes that name
no file of the tree (the standard library, third-party headers) are not ours
to judge; a header generated from `name.in` counts as the template's path.

Usage: include_floors.py <root> <floors.txt>   (paths in the table are relative to root)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".c", ".hpp.in", ".h.in")


def read_table(path):
    rows = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            text = line.split("#", 1)[0].strip()
            if not text:
                continue
            parts = text.split()
            if len(parts) != 2 or not parts[0].isdigit():
                raise SystemExit(f"{path}:{number}: expected '<floor> <path-prefix>', got {line.strip()!r}")
            rows.append((int(parts[0]), parts[1]))
    return rows


def row_of(path, rows):
    best = None
    for floor, prefix in rows:
        matches = path == prefix or (prefix.endswith("/") and path.startswith(prefix))
        if matches and (best is None or len(prefix) > len(best[1])):
            best = (floor, prefix)
    return best


def resolve(root, name):
    """The tree path of an included name, or None when the tree has no such file."""
    for candidate in (name, name + ".in"):
        if os.path.isfile(os.path.join(root, "src", candidate)):
            return "src/" + candidate
    return None


def source_files(root):
    for folder, _, names in os.walk(os.path.join(root, "src")):
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def faults(root, rows):
    found = []
    for path in sorted(source_files(root)):
        own = row_of(path, rows)
        if own is None:
            found.append(f"{path}: matches no row of the floor table")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(root, match.group(1))
                if target is None:
                    continue
                other = row_of(target, rows)
                if other is None or other == own or other[0] < own[0]:
                    continue  # an unlisted target is reported as its own file
                way = "up" if other[0] > own[0] else "sideways"
                found.append(f"{path}:{number}: includes {target} {way} "
                             f"(floor {own[0]} {own[1]} -> floor {other[0]} {other[1]})")
    return found


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    root, table = argv[1], argv[2]
    found = faults(root, read_table(table))
    for fault in found:
        print(fault)
    if found:
        print(f"{len(found)} include(s) against the floors in {table}")
        return 1
    print("every include goes down or stays in its row")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
