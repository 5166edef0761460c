#!/usr/bin/env bash
# Records the replays the tests play back, with the autopilot, from a built
# tree (default build/release):
#  - for each campaign level the autopilot finishes, a flight on HARD
#    (campaign_NN_hard.txt) and one in which every sample it chooses reaches
#    the game 12 passes late (campaign_NN_late.txt), each with the arguments
#    it is played with (NAME.args);
#  - a run from the start prompt through levels 1 to 5 to the end and
#    credits pictures and back to the menu (full_run.txt), in a copy of the
#    game folder whose pack ends at level 5;
#  - the figures the HARD flights measured (campaign_stats.jsonl), from which
#    scripts/difficulty-table.py writes the README's table.
# Run it after changing a campaign map or the flight rules, then check the
# new files in. LEVELS="1 2 3" limits it to some levels (the other levels'
# figures are kept).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/release}
GAMEDIR=$PWD/$BUILD/gamedir
AUTOPILOT=$BUILD/tools/autopilot
LEVELS=${LEVELS:-"1 2 3 4 5 6 7 8 9 10 12 13 14 15 16 17"}
# The levels whose late-input flight the autopilot finishes.
LATE_LEVELS=${LATE_LEVELS:-"1 3 5 6 7 9 12 13 14 15 16 17"}
OUT=tests/replays
STATS=$(mktemp)
for n in $LEVELS; do
  nn=$(printf %02d "$n")
  map=data/maps/tuk_story/level_$n.map
  kinds=hard
  case " $LATE_LEVELS " in *" $n "*) kinds="hard late" ;; esac
  for kind in $kinds; do
    delay=0; [ $kind = late ] && delay=12
    "$AUTOPILOT" --game-dir "$GAMEDIR" --out "$OUT/campaign_${nn}_$kind.txt" --map "$GAMEDIR/$map" \
      --difficulty 0 --delay $delay --stats "$STATS.$nn.$kind"
    echo "--skip-intro --difficulty 0 --map @GAMEDIR@/$map" > "$OUT/campaign_${nn}_$kind.args"
  done
  # The HARD flight's figures, labelled with the level.
  sed "s/^{\"level\":0,/{\"level\":$n,/" "$STATS.$nn.hard" >> "$STATS"
done
# Levels not recorded this time keep their lines.
if [ -f "$OUT/campaign_stats.jsonl" ]; then
  while IFS= read -r line; do
    n=$(printf '%s' "$line" | sed 's/^{"level":\([0-9]*\),.*/\1/')
    case " $LEVELS " in *" $n "*) ;; *) printf '%s\n' "$line" >> "$STATS" ;; esac
  done < "$OUT/campaign_stats.jsonl"
fi
sort -t: -k2 -n "$STATS" > "$OUT/campaign_stats.jsonl"
rm -f "$STATS" "$STATS".*
# FULL_RUN=0 leaves the whole run as it is (when only some levels changed).
[ "${FULL_RUN:-1}" = 0 ] && exit 0
FULL=$(mktemp -d)
cp -r "$GAMEDIR/." "$FULL"
printf 'Maps=5\nDebug=0\n' > "$FULL/gam.cfg"
"$AUTOPILOT" --game-dir "$FULL" --out "$OUT/full_run.txt" --campaign
rm -rf "$FULL"
