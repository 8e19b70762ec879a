#!/usr/bin/env python3
"""The include check's own tests.

Small trees, each with the faults the whole check must report; and the rules
of this repository's floors.txt, one include line at a time: a file of src/
(it need not exist), a line it might hold, and the verdict the check must give
(None: allowed), judged against the real tree.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "include_floors.py")
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
import include_floors  # noqa: E402
TABLE = ("0 src/base/\n1 src/platform/\n2 src/engine/\n2 src/preset/\n3 src/plugin/plugin.hpp\n"
         "only imgui*.h src/platform/ src/engine/\n")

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
    ("angle, relative and confined includes, each reported where it stands",
     {"src/engine/e.cpp": "#include <preset/p.hpp>\n#include \"imgui.h\"\n#include \"../preset/p.hpp\"\n",
      "src/preset/p.hpp": "#include <backends/imgui_impl_opengl3.h>\n", "src/base/a.hpp": "#include \"../../x.h\"\n",
      "x.h": ""},
     1, ["src/engine/e.cpp:1: includes src/preset/p.hpp sideways (floor 2 src/engine/ -> floor 2 src/preset/) "
         "as <preset/p.hpp>",
         "src/engine/e.cpp:3: includes src/preset/p.hpp sideways (floor 2 src/engine/ -> floor 2 src/preset/) "
         "as \"../preset/p.hpp\"",
         "src/preset/p.hpp:1: includes <backends/imgui_impl_opengl3.h>, which only src/platform/ src/engine/ "
         "may include (only imgui*.h)",
         "src/base/a.hpp:1: includes x.h as \"../../x.h\", outside src/",
         "4 include(s) against the rules"]),
]

LINES = [
    # (including file, include line, verdict: None, "up", "sideways", "outside" or "confined")
    # Written from src/, as the tree does.
    ("src/ui/widgets/knob.cpp", '#include "base/result.hpp"', None),
    ("src/ui/widgets/knob.cpp", '#include "ui/editor/state.hpp"', "up"),
    ("src/ui/file_pool/pool_editor.cpp", '#include "ui/settings/settings_window.hpp"', "sideways"),
    # Angle brackets: a name below src/ is ours, anything else is not.
    ("src/ui/widgets/knob.cpp", "#include <ui/editor/state.hpp>", "up"),
    ("src/ui/file_pool/pool_editor.cpp", "#include <ui/settings/settings_window.hpp>", "sideways"),
    ("src/ui/editor/editor_window.cpp", "#include <ui/editor/state.hpp>", None),
    ("src/ui/widgets/knob.cpp", "#include <base/result.hpp>", None),
    ("src/base/logging.cpp", "#  include <vector>", None),
    # Relative: the including file's folder first, as the compiler looks.
    ("src/ui/widgets/knob.cpp", '#include "../editor/state.hpp"', "up"),
    ("src/ui/widgets/knob.cpp", '#include "./../editor/state.hpp"', "up"),
    ("src/ui/editor/state.hpp", '#include "handlers.hpp"', "up"),
    ("src/ui/editor/handlers.hpp", '#include "state.hpp"', None),
    ("src/ui/editor/editor_window.cpp", '#include "../widgets/knob.hpp"', None),
    ("src/base/logging.cpp", '#include "../../tests/support/log_capture.hpp"', "outside"),
    ("src/base/logging.cpp", '#include "../../../../no/such/file.hpp"', None),
    # Dear ImGui: the toolkit and the runtime only.
    ("src/ui/toolkit/colour.cpp", "#include <imgui.h>", None),
    ("src/ui/runtime/gl_backend.cpp", '#include "backends/imgui_impl_opengl3.h"', None),
    ("src/ui/widgets/knob.cpp", "#include <imgui.h>", "confined"),
    ("src/ui/widgets/knob.cpp", '#include "imgui_internal.h"', "confined"),
    ("src/ui/editor/setup.cpp", '#include "backends/imgui_impl_opengl2.h"', "confined"),
    ("src/ui/widgets/knob.cpp", '#include "ui/toolkit/colour.hpp"', None),
    # X11, GLX, Win32 and WGL: the platform layer and the runtime that draws.
    ("src/platform/x_keys_posix.cpp", "#include <X11/Xlib.h>", None),
    ("src/ui/runtime/gl_backend.cpp", "#include <X11/Xlib.h>", None),
    ("src/ui/editor/editor_window.cpp", "#include <X11/Xlib.h>", "confined"),
    ("src/plugin/plugin.cpp", "#include <X11/keysym.h>", "confined"),
    ("src/platform/plugin_window_posix.cpp", "#include <GL/glx.h>", None),
    ("src/utilities/general/x.cpp", "#include <GL/glx.h>", "confined"),
    ("src/ui/runtime/gl_backend.cpp", "#include <GL/gl.h>", None),
    ("src/platform/os_error_win32.cpp", "#include <windows.h>", None),
    ("src/ui/runtime/gl_backend.cpp", "#include <windows.h>", None),
    ("src/plugin/plugin.cpp", "#include <windows.h>", "confined"),
    ("src/framework/wrapper/x.cpp", '#include "Windows.h"', "confined"),
    ("src/ui/widgets/knob.cpp", "#include <windowsx.h>", "confined"),
    ("src/ui/widgets/knob.cpp", "#include <GL/wglext.h>", "confined"),
    ("src/platform/random_source_win32.cpp", "#include <bcrypt.h>", None),
    ("src/ui/runtime/gl_backend.cpp", "#include <shlobj.h>", "confined"),
    ("src/utilities/crash_log/x.cpp", "#include <shellapi.h>", "confined"),
    # spdlog in src/base only; fmt in src/base and the editor.
    ("src/base/logging.cpp", "#include <spdlog/logger.h>", None),
    ("src/platform/os_error_posix.cpp", "#include <spdlog/spdlog.h>", "confined"),
    ("src/ui/editor/modals.cpp", '#include "spdlog/sinks/dist_sink.h"', "confined"),
    ("src/base/logging.cpp", "#include <fmt/format.h>", None),
    ("src/ui/widgets/curves.cpp", "#include <fmt/format.h>", None),
    ("src/sound_engine/x.cpp", "#include <fmt/format.h>", "confined"),
    ("src/platform/x.cpp", "#include <fmt/core.h>", "confined"),
]


def check_lines():
    rules = include_floors.read_table(os.path.join(HERE, "floors.txt"))
    failed = 0
    for path, line, verdict in LINES:
        fault = include_floors.include_fault(ROOT, rules, path, include_floors.row_of(path, rules.floors), line)
        got = fault[0] if fault else None
        if got != verdict:
            failed += 1
            print(f"FAIL {path}: {line}: got {got} ({fault[1] if fault else 'allowed'}), wanted {verdict}")
    print(f"{'ok  ' if not failed else 'FAIL'} {len(LINES) - failed} of {len(LINES)} include lines judged as wanted")
    return failed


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
    failed += check_lines()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
