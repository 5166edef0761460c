#!/usr/bin/env bash
# Records the campaign's replays and figures with the autopilot.
#
# Records the replays the tests play back, with the autopilot, from a built
# tree (default build/release):
#  - for each campaign level the autopilot finishes, a flight on HARD
#    (campaign_NN_hard.txt) and one in which every sample it chooses reaches
#    the game 12 passes late (campaign_NN_late.txt), each with the arguments
#    it is played with (NAME.args);
#  - a run on EASY from the start prompt through the levels to the end and
#    credits pictures and back to the menu (full_run.txt), in a copy of the
#    game folder whose pack ends at level FULL_MAPS (full_run.cfg);
#  - the figures the HARD flights measured (campaign_stats.jsonl), from which
#    scripts/difficulty-table.py writes the table in docs/replays.md.
# Run it after changing a campaign map or the flight rules, then check the
# new files in. LEVELS="1 2 3" limits it to some levels (the other levels'
# figures stay as they are), FULL_RUN=0 leaves the whole run out.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
BUILD=$(tuk_path "${1:-$TUK_ROOT/build/release}")
GAMEDIR=$BUILD/gamedir
AUTOPILOT=$BUILD/tools/autopilot
# The levels whose HARD flight the autopilot finishes without losing a life.
# The late flights of 16, 18 and 20 and both flights of level 17 were
# recorded by earlier versions of the autopilot (this one loses a life there)
# and are kept as they are.
LEVELS=${LEVELS:-"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 18 19 20"}
# The levels whose late-input flight the autopilot finishes.
LATE_LEVELS=${LATE_LEVELS:-"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 19"}
OUT=tests/replays
STATS=$(mktemp)
# Keep the figures of the levels not recorded this time.
if [ -f "$OUT/campaign_stats.jsonl" ]; then
  keep=$(printf '%s\n' $LEVELS | sed 's/.*/^{"level":&,/')
  grep -v -f <(printf '%s\n' "$keep") "$OUT/campaign_stats.jsonl" > "$STATS" || true
fi
for n in $(printf '%s\n' $LEVELS $LATE_LEVELS | sort -nu); do
  nn=$(printf %02d "$n")
  map=data/maps/tuk_story/level_$n.map
  kinds=
  case " $LEVELS " in *" $n "*) kinds=hard ;; esac
  case " $LATE_LEVELS " in *" $n "*) kinds="$kinds late" ;; esac
  for kind in $kinds; do
    delay=0; [ $kind = late ] && delay=12
    "$AUTOPILOT" --game-dir "$GAMEDIR" --out "$OUT/campaign_${nn}_$kind.txt" --map "$GAMEDIR/$map" \
      --difficulty 0 --delay $delay --stats "$STATS.$nn.$kind"
    echo "--skip-intro --difficulty 0 --map @GAMEDIR@/$map" > "$OUT/campaign_${nn}_$kind.args"
  done
  # The HARD flight's figures, labelled with the level.
  if [ -f "$STATS.$nn.hard" ]; then
    sed "s/^{\"level\":0,/{\"level\":$n,/" "$STATS.$nn.hard" >> "$STATS"
  fi
done
sort -t: -k2 -n "$STATS" > "$OUT/campaign_stats.jsonl"
rm -f "$STATS" "$STATS".*
# FULL_RUN=0 leaves the whole run as it is (when only some levels changed).
[ "${FULL_RUN:-1}" = 0 ] && exit 0
# The whole run: SINGLE PLAYER on EASY from the start prompt through the
# first FULL_MAPS levels of the pack, their pictures, the end and credits
# pictures, and back to the main menu. The pack's length goes into
# full_run.cfg, which the test puts into its copy of the game folder.
FULL_MAPS=${FULL_MAPS:-20}
FULL=$(mktemp -d)
cp -r "$GAMEDIR/." "$FULL"
printf 'Maps=%d\nDebug=0\n' "$FULL_MAPS" > "$OUT/full_run.cfg"
cp "$OUT/full_run.cfg" "$FULL/gam.cfg"
"$AUTOPILOT" --game-dir "$FULL" --out "$OUT/full_run.txt" --campaign
rm -rf "$FULL"
