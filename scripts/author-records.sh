#!/usr/bin/env bash
# Writes the author records: the campaign's proven HARD flights as time-trial records.
#
#   scripts/author-records.sh EXE GAMEDIR [OUT]
#
# Flies each tests/replays/campaign_NN_hard.txt headless with the arguments
# of its .args file and --seed 1, as the game itself records a finished
# level (into a temporary user folder), and keeps the record in OUT (default
# GAMEDIR/data/records). The build runs it (the author_records target), so
# the records always match the maps and the game that ship. A flight that
# does not finish its level stops it with status 1. With VERIFY=1 each
# record is also checked with --verify-run (the tests check them all).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"

EXE=$(tuk_path "${1:?the game executable}")
GAMEDIR=$(tuk_path "${2:?the game folder}")
OUT=$(tuk_path "${3:-$GAMEDIR/data/records}")
cd "$TUK_ROOT"
tuk_headless

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
rm -rf "$OUT.new"
mkdir -p "$OUT.new"
count=0
for script in tests/replays/campaign_*_hard.txt; do
  name=$(basename "$script" .txt)
  read -r -a args < "tests/replays/$name.args"
  args=("${args[@]//@GAMEDIR@/$GAMEDIR}")
  user=$WORK/$name
  mkdir -p "$user"
  "$EXE" --headless --seed 1 --game-dir "$GAMEDIR" --user-dir "$user" --input "$script" \
    "${args[@]}" > /dev/null 2> "$WORK/$name.err" || true
  shopt -s nullglob
  records=("$user"/records/*.run)
  shopt -u nullglob
  if [ "${#records[@]}" -ne 1 ]; then
    echo "author-records: $name did not finish its level" >&2
    cat "$WORK/$name.err" >&2
    exit 1
  fi
  if [ "${VERIFY:-0}" = 1 ] &&
    ! "$EXE" --game-dir "$GAMEDIR" --verify-run "${records[0]}" > "$WORK/$name.verify" 2>&1; then
    echo "author-records: $name: $(tail -1 "$WORK/$name.verify")" >&2
    exit 1
  fi
  cp "${records[0]}" "$OUT.new/"
  count=$((count + 1))
done
rm -rf "$OUT"
mv "$OUT.new" "$OUT"
echo "author-records: $count records in $OUT"
