#!/usr/bin/env python3
"""Writes the campaign's difficulty table into docs/replays.md, between the lines
<!-- campaign-table --> and <!-- /campaign-table -->, from the maps in
levels/tuk_story and the figures the autopilot measured on HARD
(tests/replays/campaign_stats.jsonl, written by scripts/record-replays.sh)."""
import json
import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
THEMES = {"t_cave": "cave", "t_moon": "moon", "t_ice": "ice", "t_lava": "lava",
          "t_crystal": "crystal", "t_base": "base"}


def read_map(path):
    tokens = open(path, newline="").read().split()
    w, h = int(tokens[0]), int(tokens[1])
    m = {"w": w, "h": h, "gravity": float(tokens[2]), "title": tokens[3], "tiles": tokens[4],
         "move": int(tokens[7]), "spin": int(tokens[8]), "time": int(tokens[9]), "dark": int(tokens[10])}
    cells = [int(t) for t in tokens[11:11 + w * h]]
    m["keys"] = cells.count(9)
    m["enemies"] = cells.count(6) + cells.count(7)
    return m


def main():
    stats = {}
    path = os.path.join(ROOT, "tests", "replays", "campaign_stats.jsonl")
    if os.path.exists(path):
        for line in open(path):
            if line.strip():
                s = json.loads(line)
                stats[s["level"]] = s
    rows = ["| # | Title | Size | Theme | Gravity | Keys | Enemies | Dark | Time | Passes | Fuel used | Lowest fuel | Closest wall | Closest enemy |",
            "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    n = 1
    while os.path.exists(os.path.join(ROOT, "levels", "tuk_story", "level_%d.map" % n)):
        m = read_map(os.path.join(ROOT, "levels", "tuk_story", "level_%d.map" % n))
        g = m["gravity"]
        grav = ("%.3f up" % -g) if g < 0 else "%.3f" % g
        enemies = "%d%s" % (m["enemies"], " (near only)" if m["enemies"] and m["move"] == 0 else "")
        row = ["%d" % n, m["title"], "%d×%d" % (m["w"], m["h"]), THEMES.get(m["tiles"].removesuffix("_ceiling"), m["tiles"]), grav,
               str(m["keys"]), enemies, str(m["dark"]) if m["dark"] else "–",
               str(m["time"]) if m["time"] else "–"]
        s = stats.get(n)
        if s:
            row += ["%d" % s["passes"], "%.0f" % s["fuelUsed"], "%.0f" % max(0.0, s["lowestFuel"]),
                    "%.0f px" % s["closestWall"],
                    "%.0f px" % s["closestEnemy"] if s["closestEnemy"] >= 0 else "–"]
        else:
            row += ["not proven"] + [""] * 4
        rows.append("| " + " | ".join(row) + " |")
        n += 1
    table = "\n".join(rows)
    readme = os.path.join(ROOT, "docs", "replays.md")
    text = open(readme).read()
    begin, end = "<!-- campaign-table -->", "<!-- /campaign-table -->"
    if begin not in text:
        sys.exit("docs/replays.md has no %s marker" % begin)
    text = re.sub(re.escape(begin) + ".*?" + re.escape(end), begin + "\n" + table + "\n" + end, text,
                  flags=re.S)
    open(readme, "w").write(text)
    print(table)


if __name__ == "__main__":
    if any(a in ("-h", "--help") for a in sys.argv[1:]):
        print(__doc__)
        sys.exit(0)
    main()
