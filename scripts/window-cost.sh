#!/usr/bin/env bash
# The window's cost: processor time a windowed pass takes with each renderer.
#
# Under a virtual X screen (Xvfb, 1280x800x24, so Mesa's llvmpipe stands
# behind SDL's accelerated renderer) plays level 5 from its HARD replay in a
# window at scale 2, with settings.ini's [window] renderer set to auto,
# software and accelerated in turn, ROUNDS times. For each run it prints the
# game's CPU time per pass (all its threads, start-up taken out by a second
# run of START passes), its share of one core at 60 passes a second, and the
# late passes (more than 25 ms after the one before: the gaps between the
# main thread's sleeps, in a third run under strace when strace is
# installed). Beside that run a plain 60 Hz pacer (a Python loop sleeping to
# the next sixtieth) counts its own late wake-ups, the yardstick for them.
#
#   scripts/window-cost.sh BUILD_DIR     # a build with tuklander and gamedir
#
# Environment: PASSES (passes a run plays, default 600), START (passes of the
# start-up run, default 30), ROUNDS (default 2), RENDERERS (default "auto
# software accelerated"), SCALE (default 2), DISPLAY_NUM (default 91).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
. "$TUK_ROOT/scripts/xvfb.sh"

[ $# -eq 1 ] || { echo "usage: scripts/window-cost.sh BUILD_DIR" >&2; exit 2; }
BUILD=$(tuk_path "$1")
GAME=$BUILD/tuklander
[ -x "$GAME" ] && [ -d "$BUILD/gamedir/data" ] || {
  echo "no game at $GAME (build the tuklander and gamedir targets)" >&2
  exit 2
}
PASSES=${PASSES:-600}
START=${START:-30}
ROUNDS=${ROUNDS:-2}
RENDERERS=${RENDERERS:-auto software accelerated}
SCALE=${SCALE:-2}
REPLAY=$TUK_ROOT/tests/replays/campaign_05_hard.txt
MAP=$BUILD/gamedir/data/maps/tuk_story/level_5.map

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"; kill "${XVFB_PID:-}" 2>/dev/null || true' EXIT
start_xvfb "${DISPLAY_NUM:-91}" 1280x800x24
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cat >"$WORK/pacer.py" <<'EOF'
import sys, time
seconds = float(sys.argv[1])
period = 1 / 60
late = wakes = 0
start = last = time.monotonic()
due = start + period
while last - start < seconds:
    time.sleep(max(0.0, due - time.monotonic()))
    now = time.monotonic()
    late += now - last > 0.025
    wakes += 1
    last = now
    due = max(due + period, now)
print(f"{late} of {wakes}")
EOF

# CPU seconds (user + system) of one windowed run of N passes.
cpu_of_run() {
  local renderer=$1 passes=$2 trace=${3:-}
  local cfg=$WORK/cfg-$renderer
  rm -rf "$cfg"
  mkdir -p "$cfg"
  printf '[window]\nrenderer = %s\nscale = %s\n' "$renderer" "$SCALE" >"$cfg/settings.ini"
  local cmd=("$GAME" --config-dir "$cfg" --ms-root "$cfg/ms0" --seed 1 --frames "$passes"
    --input "$REPLAY" --skip-intro --difficulty 0 --map "$MAP")
  if [ -n "$trace" ]; then
    # Stopped only at the sleeps, so that tracing barely slows the rest.
    cmd=(strace --seccomp-bpf -f -qq -ttt -e trace=clock_nanosleep -o "$trace" "${cmd[@]}")
  fi
  /usr/bin/time -f '%U %S' -o "$WORK/time" "${cmd[@]}" >/dev/null 2>"$WORK/err" || {
    echo "the game failed:" >&2
    cat "$WORK/err" >&2
    exit 1
  }
  awk '{ print $1 + $2 }' "$WORK/time"
}

# Late passes: gaps over 25 ms between the main thread's successive sleeps.
late_passes() {
  local trace=$1 main
  # The main thread's id is the process's, the lowest of its threads'.
  main=$(awk '{ print $1 }' "$trace" | sort -n | head -1)
  awk -v main="$main" '$1 == main && /clock_nanosleep/ && !/resumed/ {
      if (seen && $2 - last > 0.025) late++
      last = $2; seen = 1; n++
    } END { printf "%d of %d\n", late, n }' "$trace"
}

echo "machine: $(lscpu | sed -n 's/^Model name: *//p') ($(nproc) cores); load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-12s %14s %14s %16s %16s\n' renderer "CPU per pass" "core share" "late passes" "pacer late"
STRACE=$(command -v strace || true)
for round in $(seq "$ROUNDS"); do
  for r in $RENDERERS; do
    base=$(cpu_of_run "$r" "$START")
    seconds=$(awk -v n="$PASSES" 'BEGIN { print n / 60 }')
    if [ -n "$STRACE" ]; then
      total=$(cpu_of_run "$r" "$PASSES")
      python3 "$WORK/pacer.py" "$seconds" >"$WORK/pacer" &
      pacer=$!
      cpu_of_run "$r" "$PASSES" "$WORK/trace" >/dev/null
      wait "$pacer"
      late=$(late_passes "$WORK/trace")
    else
      python3 "$WORK/pacer.py" "$seconds" >"$WORK/pacer" &
      pacer=$!
      total=$(cpu_of_run "$r" "$PASSES")
      wait "$pacer"
      late=-
    fi
    awk -v r="$r" -v t="$total" -v b="$base" -v n="$PASSES" -v s="$START" \
      -v late="$late" -v pacer="$(cat "$WORK/pacer")" 'BEGIN {
        per = (t - b) / (n - s) * 1000
        printf "%-12s %11.2f ms %12.1f %% %16s %16s\n", r, per, per * 60 / 10, late, pacer
      }'
  done
done
