#!/usr/bin/env bash
# Saves or compares every replay's trace and pictures byte for byte.
#
# Guards determinism across refactors and optimisations: plays every replay in
# tests/replays headless and keeps its trace and a picture every 200 passes.
#
#   scripts/replay-fingerprint.sh save    BUILD_DIR OUT_DIR   # take a reference
#   scripts/replay-fingerprint.sh compare BUILD_DIR REF_DIR   # must match it byte for byte
#
# Take the reference from a build of the code before the change, then compare
# a build of the code after it. A replay named story_level_N*.txt is played
# on that starter map with --map; a replay with a sibling NAME.args file gets
# those arguments; any other replay is played from the start prompt.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
MODE=${1:?save or compare}; BUILD=$(tuk_path "${2:?build dir}"); DEST=$(tuk_path "${3:?folder}")
EXE=$BUILD/tuklander; GAMEDIR=$BUILD/gamedir
[ -x "$EXE" ] || { echo "no game at $EXE" >&2; exit 2; }
OUT=$DEST
[ "$MODE" = compare ] && OUT=$(mktemp -d)
mkdir -p "$OUT"
tuk_headless
export ASAN_OPTIONS=detect_leaks=0
for script in tests/replays/*.txt; do
  name=$(basename "$script" .txt)
  args=()
  if [ -f "tests/replays/$name.args" ]; then
    read -r -a args < "tests/replays/$name.args"
    args=("${args[@]//@GAMEDIR@/$GAMEDIR}")
  elif [[ $name =~ ^story_level_([0-9]+) ]]; then
    args=(--skip-intro --map "$GAMEDIR/data/maps/tuk_story/level_${BASH_REMATCH[1]}.map")
  fi
  passes=$(grep -v '^#' "$script" | awk '{n=1; if ($2 ~ /^x[0-9]+$/) n=substr($2,2); t+=n} END {print t}')
  pngs=()
  for ((p = 0; p < passes; p += 200)); do pngs+=(--png-at "$p=$OUT/$name.$p.png"); done
  ms=$(mktemp -d); mkdir -p "$ms/MUSIC" "$ms/PICTURE"
  timeout 600 "$EXE" --headless --seed 1 --game-dir "$GAMEDIR" --ms-root "$ms" --input "$script" \
    --trace "$OUT/$name.jsonl" "${pngs[@]}" "${args[@]}" >/dev/null 2>&1 || true
  # Traces name the files they read; a reference taken from a build in
  # another folder (a worktree of the old commit) must still compare.
  [ -f "$OUT/$name.jsonl" ] && sed -i "s#$BUILD/#@BUILD@/#g" "$OUT/$name.jsonl"
  rm -rf "$ms"
done
if [ "$MODE" = compare ]; then
  if diff -rq "$DEST" "$OUT"; then
    echo "identical: $(ls "$OUT" | wc -l) files"; rm -rf "$OUT"
  else
    echo "DIFFERENT (new run kept in $OUT)"; exit 1
  fi
else
  echo "saved $(ls "$OUT" | wc -l) files to $OUT"
fi
