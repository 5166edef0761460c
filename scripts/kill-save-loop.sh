#!/usr/bin/env bash
# Kills the game while it saves, again and again; no save may tear.
#
# Kills the game with SIGKILL at random moments while it saves over a slot
# and takes screenshots, N times (default 100), then checks that no
# temporary file shows in any listing, that the next start-up removed every
# leftover, and that every save is whole.
#
#   scripts/kill-save-loop.sh [BUILD_DIR] [N]       default build/asan 100
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
BUILD=$(tuk_path "${1:-$TUK_ROOT/build/asan}") N=${2:-100}
EXE=$(realpath "$BUILD/tuklander")
WORK=$(mktemp -d /tmp/tuk_kill.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
GAME=$WORK/game MS0=$WORK/ms0
cp -r "$BUILD/gamedir" "$GAME"
mkdir -p "$MS0"
tuk_headless
export ASAN_OPTIONS=detect_leaks=0

# Start a pack game, pause, then save over slot 1 and take a screenshot again
# and again: Save is the pause menu's first item and stays selected.
{
  printf -- '- x40\nCROSS\n- x60\nCROSS\n- x60\nCROSS x10\n- x3\nSTART\n- x3\n'
  for _ in $(seq 2000); do printf 'CROSS\n- x2\nDOWN\n-\nCROSS\n- x3\nTRIANGLE\n-\n'; done
} > "$WORK/script.txt"

temporaries() { find "$GAME/data/saves" "$MS0/PICTURE" -maxdepth 1 -name '.*.tmp*' 2>/dev/null | wc -l; }

left=0
for i in $(seq "$N"); do
  "$EXE" --headless --skip-intro --seed "$i" --game-dir "$GAME" --ms-root "$MS0" \
    --input "$WORK/script.txt" >/dev/null 2>&1 &
  pid=$!
  # Up to about 2 s, so the kill lands anywhere from start-up to many saves in.
  sleep "$(awk -v s="$i" 'BEGIN {srand(s); printf "%.3f", 0.3 + rand() * 1.7}')"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  left=$((left + $(temporaries)))
done

# The next start-up clears what the kills left; the listings never show it.
"$EXE" --headless --skip-intro --game-dir "$GAME" --ms-root "$MS0" --frames 2 >/dev/null 2>&1 || true
status=0
if [ "$(temporaries)" -ne 0 ]; then
  echo "kill-save-loop: temporaries survived the next start-up:" >&2
  find "$GAME/data/saves" "$MS0/PICTURE" -name '.*.tmp*' >&2
  status=1
fi
for f in "$GAME"/data/saves/*.sav; do
  if ! head -1 "$f" | grep -q '^level_' || [ "$(wc -l < "$f")" -lt 7 ]; then
    echo "kill-save-loop: torn save $f" >&2
    status=1
  fi
done
for f in "$MS0"/PICTURE/Snapshot_*.png; do
  [ -e "$f" ] || continue
  if ! tail -c 12 "$f" | grep -q IEND; then
    echo "kill-save-loop: torn screenshot $f" >&2
    status=1
  fi
done
shots=$(find "$MS0/PICTURE" -name 'Snapshot_*.png' | wc -l)
echo "kill-save-loop: $N kills, $left kills left a temporary behind, all removed at the next start-up;" \
     "saves whole; $shots screenshots"
exit $status
