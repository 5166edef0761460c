#!/usr/bin/env python3
"""The include-graph checker on small trees: it passes a sound tree and fails,
naming the fault, on each way a tree can break the layering."""
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-include-graph.py"

CMAKE = """
tuk_module(low tuk_low SOURCES a.cpp)
tuk_module(high tuk_high BELOW low SOURCES b.cpp)
"""
SOUND = {
    "game/CMakeLists.txt": CMAKE,
    "game/low/a.h": "#pragma once\n",
    "game/low/a.cpp": '#include "low/a.h"\n',
    "game/high/b.h": "#pragma once\n",
    "game/high/b.cpp": '#include "high/b.h"\n#include "low/a.h"\n',
    "game/main.cpp": '#include "high/b.h"\n',
}

# name, files changed from the sound tree (None removes), expected status, text in stderr
CASES = [
    ("sound tree", {}, 0, ""),
    ("no CMakeLists", {"game/CMakeLists.txt": None}, 1, "no game folder"),
    ("no modules", {"game/CMakeLists.txt": "project(x)\n"}, 1, "declares no tuk_module"),
    ("upward include", {"game/low/a.cpp": '#include "high/b.h"\n'}, 1,
     'low -> high ("high/b.h") is not allowed'),
    ("unknown module", {"game/high/b.cpp": '#include "nowhere/c.h"\n'}, 1,
     'include "nowhere/c.h" names no module'),
    ("file circle", {"game/low/c.h": '#include "low/a.h"\n',
                     "game/low/a.cpp": '#include "low/a.h"\n#include "low/c.h"\n'}, 1,
     "file cycle: low/a -> low/c -> low/a"),
    ("file outside modules", {"game/other/d.cpp": "int d;\n"}, 1, "lies in no module"),
]


def run(root):
    return subprocess.run([sys.executable, str(CHECKER), str(root)], capture_output=True, text=True)


def main():
    failures = 0
    for name, changes, status, text in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            files = dict(SOUND)
            files.update(changes)
            for rel, body in files.items():
                if body is None:
                    continue
                path = root / rel
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(body)
            r = run(root)
            if r.returncode != status or text not in r.stderr:
                failures += 1
                print(f"FAIL {name}: status {r.returncode} (want {status}), stderr:\n{r.stderr}")
    for root, status, text in [("/nonexistent", 1, "no game folder"),
                               (str(CHECKER.parents[1]), 0, "")]:
        r = run(root)
        if r.returncode != status or text not in r.stderr:
            failures += 1
            print(f"FAIL {root}: status {r.returncode} (want {status}), stderr:\n{r.stderr}")
    help_run = subprocess.run([sys.executable, str(CHECKER), "--help"], capture_output=True, text=True)
    if help_run.returncode != 0 or "usage" not in help_run.stdout:
        failures += 1
        print("FAIL --help")
    print(f"{failures} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
