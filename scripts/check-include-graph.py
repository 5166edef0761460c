#!/usr/bin/env python3
"""Checks that the game's modules include one another in one direction only.

The module graph is derived from the #include "module/file.h" lines of every
source and header under game/. It fails on an include the layering does not
allow (upwards or sideways) and on any cycle, and prints the graph it found.
The layers, lowest first: codec, platform, then level and music side by side,
play (on both), shell; game/main.cpp sits above every module.
"""
import pathlib
import re
import sys

# Each module and the modules it may include (besides itself).
ALLOWED = {
    "codec": set(),
    "platform": {"codec"},
    "music": {"platform", "codec"},
    "level": {"platform", "codec"},
    "play": {"level", "music", "platform", "codec"},
    "shell": {"play", "level", "music", "platform", "codec"},
}
TOP = "main"  # game/main.cpp

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def module_of(game: pathlib.Path, path: pathlib.Path) -> str:
    rel = path.relative_to(game)
    return rel.parts[0] if len(rel.parts) > 1 else TOP


def find_cycle(edges):
    state = {}
    stack = []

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


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    game = root / "game"
    edges = {}
    problems = []
    for path in sorted(game.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        src = module_of(game, path)
        if src != TOP and src not in ALLOWED:
            problems.append(f"{path.relative_to(root)}: module '{src}' has no place in the layering")
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            parts = pathlib.PurePosixPath(target).parts
            if len(parts) < 2:
                problems.append(f"{path.relative_to(root)}: include \"{target}\" names no module")
                continue
            dst = parts[0]
            if dst == src:
                continue
            edges.setdefault(src, set()).add(dst)
            if src == TOP:
                if dst not in ALLOWED:
                    problems.append(f"{path.relative_to(root)}: includes unknown module \"{target}\"")
            elif dst not in ALLOWED[src]:
                problems.append(f"{path.relative_to(root)}: {src} -> {dst} (\"{target}\") is not allowed")

    for src in sorted(edges):
        print(f"{src:9} -> {', '.join(sorted(edges[src]))}")
    cycle = find_cycle(edges)
    if cycle:
        problems.append("cycle: " + " -> ".join(cycle))
    for p in problems:
        print("include graph:", p, file=sys.stderr)
    if problems:
        return 1
    print("include graph: no cycle, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
