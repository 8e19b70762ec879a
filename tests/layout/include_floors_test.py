#!/usr/bin/env python3
"""The include check against small trees: each case is one tree and the faults it must report."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "include_floors.py")
TABLE = "0 src/base/\n1 src/platform/\n2 src/engine/\n2 src/preset/\n3 src/plugin/plugin.hpp\n"

CASES = [
    # (name, files {path: text}, expected exit code, lines the report must hold)
    ("downward and own row pass",
     {"src/base/a.hpp": "#include <vector>\n#include \"base/b.hpp\"\n", "src/base/b.hpp": "",
      "src/platform/p.cpp": "#include \"base/a.hpp\"\n#include \"imgui.h\"\n",
      "src/plugin/plugin.hpp": "#include \"engine/e.hpp\"\n#include \"preset/p.hpp\"\n",
      "src/engine/e.hpp": "", "src/preset/p.hpp": ""},
     0, ["every include goes down or stays in its row"]),
    ("one upward include",
     {"src/base/a.hpp": "// a\n#include \"platform/p.hpp\"\n", "src/platform/p.hpp": ""},
     1, ["src/base/a.hpp:2: includes src/platform/p.hpp up (floor 0 src/base/ -> floor 1 src/platform/)"]),
    ("sideways on one floor",
     {"src/engine/e.cpp": "#include \"preset/p.hpp\"\n", "src/preset/p.hpp": ""},
     1, ["src/engine/e.cpp:1: includes src/preset/p.hpp sideways (floor 2 src/engine/ -> floor 2 src/preset/)"]),
    ("a file of no row",
     {"src/stray/s.cpp": "", "src/base/a.hpp": ""},
     1, ["src/stray/s.cpp: matches no row of the floor table"]),
    ("a generated header counts as its template",
     {"src/base/version.hpp.in": "", "src/platform/p.cpp": "#include \"base/version.hpp\"\n",
      "src/base/a.hpp": "#include \"platform/p.cpp\"\n#include \"base/version.hpp\"\n"},
     1, ["src/base/a.hpp:1: includes src/platform/p.cpp up"]),
]


def run_case(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        table = os.path.join(root, "floors.txt")
        with open(table, "w", encoding="utf-8") as f:
            f.write(TABLE)
        done = subprocess.run([sys.executable, CHECK, root, table], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    failed = 0
    for name, files, code, expected in CASES:
        got_code, out = run_case(files)
        missing = [line for line in expected if line not in out]
        if got_code != code or missing:
            failed += 1
            print(f"FAIL {name}: exit {got_code} (wanted {code}), missing {missing}\n{out}")
        else:
            print(f"ok   {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
