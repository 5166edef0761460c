#!/usr/bin/env bash
# Records the replays the tests play back, with the autopilot, from a built
# tree (default build/asan). Run it after changing a starter map or the
# flight rules, then check the new scripts in.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/asan}
GAMEDIR=$PWD/$BUILD/gamedir
for n in 1 2 3; do
  "$BUILD/tools/autopilot" --game-dir "$GAMEDIR" --out tests/replays/story_level_$n.txt \
    --map "$GAMEDIR/data/maps/tuk_story/level_$n.map"
done
"$BUILD/tools/autopilot" --game-dir "$GAMEDIR" --out tests/replays/full_run.txt --campaign
