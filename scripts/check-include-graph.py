#!/usr/bin/env python3
"""Checks that the game's sources include one another as the layering allows.

usage: check-include-graph.py [--show] [ROOT]

The allowed graph is the one written in ROOT/game/CMakeLists.txt: every
tuk_module(NAME LIBRARY ... BELOW module ...) call names a module and the
modules its sources may include. This script reads those calls, then every
#include "module/file.h" of every source and header under ROOT/game, and fails
(status 1) on:
  - a missing game folder, a missing or module-less CMakeLists.txt, no sources;
  - an include of a module that is neither the file's own nor below it;
  - an include that names no module;
  - a cycle between modules, or between files: a file (x.h with x.cpp) that
    includes, through other files, a header of its own.
--show prints the allowed graph, one module a line, and exits.
ROOT defaults to the repository this script lives in.
"""
import pathlib
import re
import sys

TOP = "main"  # game/main.cpp sits above every module
CALL = re.compile(r"^\s*tuk_module\(([^)]*)\)", re.MULTILINE | re.DOTALL)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
KEYWORDS = {"SOURCES", "BELOW"}


def read_modules(cmake: pathlib.Path):
    """{module: set of modules it may include} from the tuk_module calls."""
    text = re.sub(r"#[^\n]*", "", cmake.read_text(encoding="utf-8"))
    modules = {}
    for call in CALL.findall(text):
        words = call.split()
        if len(words) < 2 or words[0].startswith("$"):
            continue  # the function's own definition
        name, rest = words[0], words[2:]
        below, key = [], None
        for w in rest:
            if w in KEYWORDS:
                key = w
            elif key == "BELOW":
                below.append(w)
        modules[name] = set(below)
    return modules


def visible(modules, src, dst):
    if src == TOP or dst == src:
        return True
    allowed = modules[src]
    return dst in allowed or ("platform" in allowed and dst.startswith("platform/"))


def module_of(modules, rel: str):
    """The longest module whose folder holds rel (a path under game/)."""
    best = None
    for m in modules:
        if rel.startswith(m + "/") and (best is None or len(m) > len(best)):
            best = m
    return best


def find_cycle(edges):
    state, stack = {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def show(modules):
    for m in modules:
        below = ", ".join(sorted(modules[m])) or "(nothing)"
        print(f"{m:17} may include {below}")


def main(argv) -> int:
    args = [a for a in argv if not a.startswith("-")]
    if "-h" in argv or "--help" in argv:
        print(__doc__.strip())
        return 0
    root = pathlib.Path(args[0]) if args else pathlib.Path(__file__).resolve().parent.parent
    game = root / "game"
    cmake = game / "CMakeLists.txt"
    if not game.is_dir() or not cmake.is_file():
        print(f"include graph: no game folder with a CMakeLists.txt under {root}", file=sys.stderr)
        return 1
    modules = read_modules(cmake)
    if not modules:
        print(f"include graph: {cmake} declares no tuk_module", file=sys.stderr)
        return 1
    if "--show" in argv:
        show(modules)
        return 0

    problems = []
    module_edges = {}
    file_edges = {}
    sources = [p for p in sorted(game.rglob("*")) if p.suffix in (".h", ".cpp") and p.is_file()]
    if not sources:
        print(f"include graph: no sources under {game}", file=sys.stderr)
        return 1
    for path in sources:
        rel = path.relative_to(game).as_posix()
        where = f"{path.relative_to(root)}"
        src = TOP if "/" not in rel else module_of(modules, rel)
        if src is None:
            problems.append(f"{where}: lies in no module of game/CMakeLists.txt")
            continue
        unit = rel.rsplit(".", 1)[0]
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            dst = module_of(modules, target)
            if dst is None:
                problems.append(f'{where}: include "{target}" names no module')
                continue
            if dst != src:
                module_edges.setdefault(src, set()).add(dst)
            if not visible(modules, src, dst):
                problems.append(f'{where}: {src} -> {dst} ("{target}") is not allowed')
            target_unit = target.rsplit(".", 1)[0]
            if target_unit != unit:
                file_edges.setdefault(unit, set()).add(target_unit)

    for src in sorted(module_edges):
        print(f"{src:17} -> {', '.join(sorted(module_edges[src]))}")
    cycle = find_cycle(module_edges)
    if cycle:
        problems.append("module cycle: " + " -> ".join(cycle))
    cycle = find_cycle(file_edges)
    if cycle:
        problems.append("file cycle: " + " -> ".join(cycle))
    for p in problems:
        print("include graph:", p, file=sys.stderr)
    if problems:
        return 1
    print(f"include graph: {len(sources)} files, no cycle, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
