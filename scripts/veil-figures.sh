#!/usr/bin/env bash
# How readable the dark caves are: plays the HARD replays of the dark campaign
# levels (8, 13, 19, 20) headless with "reduce flashing" off and on, keeps a
# picture of every pass from FIRST to LAST, and prints for each run the mean
# brightness of the picture (0..255, Rec. 601 luma), its lowest and highest
# pass, and the flashes per second (a pass whose mean brightness rises by
# more than 10 over the pass before).
#
#   scripts/veil-figures.sh BUILD_DIR [FIRST [LAST]]   # default passes 400..1000
#
# Needs python3 with PIL (Debian: python3-pil).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
BUILD=$(tuk_path "${1:?build dir}")
cd "$TUK_ROOT"; FIRST=${2:-400}; LAST=${3:-1000}
EXE=$BUILD/tuklander; GAMEDIR=$BUILD/gamedir
[ -x "$EXE" ] || { echo "no game at $EXE" >&2; exit 2; }
WORK=$(mktemp -d); trap 'rm -rf "$WORK"' EXIT
tuk_headless
for level in 08 13 19 20; do
  script=tests/replays/campaign_${level}_hard.txt
  read -r -a args < "tests/replays/campaign_${level}_hard.args"
  args=("${args[@]//@GAMEDIR@/$GAMEDIR}")
  for reduce in off on; do
    run=$WORK/$level-$reduce; mkdir -p "$run/cfg" "$run/ms0"
    printf '[game]\nreduce_flashing = %s\n' "$reduce" > "$run/cfg/settings.ini"
    pngs=()
    for ((p = FIRST; p < LAST; ++p)); do pngs+=(--png-at "$p=$run/$p.png"); done
    "$EXE" --headless --seed 1 --game-dir "$GAMEDIR" --ms-root "$run/ms0" --config-dir "$run/cfg" \
      --input "$script" --frames "$LAST" "${pngs[@]}" "${args[@]}" > /dev/null 2>&1 || true
    python3 - "$run" "$FIRST" "$LAST" "level $level, reduce flashing $reduce" <<'EOF'
import sys
from PIL import Image, ImageStat
run, first, last, label = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
means = []
for p in range(first, last):
    try:
        means.append(ImageStat.Stat(Image.open(f"{run}/{p}.png").convert("L")).mean[0])
    except FileNotFoundError:
        break
if not means:
    print(f"{label}: no pictures"); sys.exit()
flashes = sum(1 for a, b in zip(means, means[1:]) if b - a > 10)
print(f"{label}: passes {first}..{first + len(means) - 1}: mean {sum(means) / len(means):.1f}, "
      f"lowest {min(means):.1f}, highest {max(means):.1f}, flashes {flashes * 60 / len(means):.2f}/s")
EOF
  done
done
