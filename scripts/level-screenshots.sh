#!/usr/bin/env bash
# One picture of each campaign level in play, from its HARD replay.
#
# One picture of each campaign level in play, taken from its recorded HARD
# flight with --png-at, a third of the way through the flight (the lander is
# then well inside the cave, with the flight display and a key or two on the
# screen). Writes OUT/level_NN.png; look at them after changing a map or the
# art of a theme.
#   scripts/level-screenshots.sh [BUILD_DIR] [OUT_DIR]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
BUILD=$(tuk_path "${1:-$TUK_ROOT/build/release}")
OUT=$(tuk_path "${2:-$TUK_ROOT/build/level-screenshots}")
GAMEDIR=$BUILD/gamedir
tuk_headless
mkdir -p "$OUT"
MS=$(mktemp -d)
trap 'rm -rf "$MS"' EXIT
missing=0
for flight in tests/replays/campaign_*_hard.txt; do
  nn=$(basename "$flight" | sed 's/campaign_\([0-9]*\)_hard.txt/\1/')
  samples=$(awk '!/^#/ { n = 1; if ($2 ~ /^x[0-9]+$/) n = substr($2, 2); s += n } END { print s }' "$flight")
  at=$((samples / 3))
  read -r -a args < "${flight%.txt}.args"
  args=("${args[@]//@GAMEDIR@/$GAMEDIR}")
  "$BUILD/tuklander" --headless --seed 1 --game-dir "$GAMEDIR" \
    --ms-root "$MS" --input "$flight" --frames $((at + 1)) --png-at "$at=$OUT/level_$nn.png" "${args[@]}" \
    > /dev/null 2>&1 || true  # --frames ends the run early on purpose; the picture is what counts
  if [ -f "$OUT/level_$nn.png" ]; then
    echo "level $nn: pass $at -> $OUT/level_$nn.png"
  else
    echo "level $nn: no picture" >&2
    missing=1
  fi
done
exit $missing
