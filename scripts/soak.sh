#!/usr/bin/env bash
# A long seeded random walk through the menus, play and pause.
#
# Soak: a seeded random controller script through the menus, play, pause, the
# file browser and name entry, on a copy of the game folder whose assets are
# read-only. Fails on any sanitizer report, a status other than 0, a changed
# file outside data/saves/ and name.cfg, or (with --rss-mb) memory growth.
#
#   scripts/soak.sh [--build DIR] [--samples N] [--seed S] [--rss-mb MB]
#
# The game is started again with the rest of the script whenever the random
# walk chooses Exit, until every sample has been used.
#   CI:     scripts/soak.sh --samples 20000            (the test suite runs this)
#   longer: scripts/soak.sh --build build/release --samples 2000000 --rss-mb 16
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"

BUILD=$TUK_ROOT/build/asan SAMPLES=20000 SEED=1 RSS_MB=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build) BUILD=$2; shift 2 ;;
    --samples) SAMPLES=$2; shift 2 ;;
    --seed) SEED=$2; shift 2 ;;
    --rss-mb) RSS_MB=$2; shift 2 ;;
    *) echo "soak.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
BUILD=$(tuk_path "$BUILD")
EXE=$BUILD/tuklander
WORK=$(mktemp -d /tmp/tuk_soak.XXXXXX)
trap 'chmod -R u+w "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
GAME=$WORK/game MS0=$WORK/ms0
cp -r "$BUILD/gamedir" "$GAME"
mkdir -p "$MS0"
# Assets read-only: only the saves folder and the name file stay writable.
chmod -R a-w "$GAME"
chmod u+w "$GAME" "$GAME/data" "$GAME/data/saves" "$GAME"/data/saves/* 2>/dev/null || true
[ -e "$GAME/name.cfg" ] && chmod u+w "$GAME/name.cfg"

fingerprint() {
  (cd "$GAME" && find . -path ./data/saves -prune -o -name name.cfg -prune -o -type f -print0 |
     sort -z | xargs -0 md5sum)
}
fingerprint > "$WORK/before"

# One sample a line: runs of 1..12 samples (now and then a long one so fades
# finish and the lander flies) of weighted buttons.
awk -v n="$SAMPLES" -v seed="$SEED" 'BEGIN {
  srand(seed)
  split("- CROSS CROSS CROSS UP DOWN LEFT RIGHT UP DOWN - START CIRCLE CIRCLE SQUARE L R CROSS+LEFT CROSS+RIGHT SELECT TRIANGLE", b, " ")
  total = 0
  while (total < n) {
    k = b[int(rand() * length(b)) + 1]
    r = rand() < 0.1 ? 30 + int(rand() * 90) : 1 + int(rand() * 12)
    if (k == "TRIANGLE") r = 1
    for (i = 0; i < r && total < n; i++) { print k; total++ }
  }
}' > "$WORK/script.txt"

runs=0 used=0 peak=0 early=0
while [ "$used" -lt "$SAMPLES" ]; do
  runs=$((runs + 1))
  tail -n "+$((used + 1))" "$WORK/script.txt" > "$WORK/rest.txt"
  rm -f "$WORK/rec.txt"
  set +e
  "$EXE" --headless --skip-intro --seed "$SEED" --game-dir "$GAME" --ms-root "$MS0" \
    --input "$WORK/rest.txt" --record "$WORK/rec.txt" --trace "$WORK/trace_$runs.jsonl" \
    >/dev/null 2>"$WORK/stderr.txt" &
  pid=$!
  samples_rss=()
  while kill -0 "$pid" 2>/dev/null; do
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && samples_rss+=("$rss")
    sleep 1
  done
  wait "$pid"
  status=$?
  set -e
  if grep -qE "ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer" "$WORK/stderr.txt"; then
    echo "soak.sh: sanitizer report in run $runs:" >&2
    cat "$WORK/stderr.txt" >&2
    exit 1
  fi
  if [ "$status" -ne 0 ]; then
    echo "soak.sh: run $runs ended with status $status" >&2
    tail -20 "$WORK/stderr.txt" >&2
    echo "soak.sh: the files written so far:" >&2
    cat "$WORK"/trace_*.jsonl | grep -E '"event":"(save|file)".*"op":"write"|"event":"save"' >&2 || true
    exit 1
  fi
  got=$(awk '!/^#/ {n = 1; if ($NF ~ /^x[0-9]+$/) n = substr($NF, 2); t += n} END {print t + 0}' "$WORK/rec.txt")
  [ "$got" -le 0 ] && got=1
  used=$((used + got))
  # Memory of a long run: the last reading against the reading at a quarter.
  if [ -n "$RSS_MB" ] && [ ${#samples_rss[@]} -ge 8 ]; then
    q=${samples_rss[$(( ${#samples_rss[@]} / 4 ))]}
    last=${samples_rss[$(( ${#samples_rss[@]} - 1 ))]}
    growth=$(( (last - q) / 1024 ))
    echo "soak.sh: run $runs RSS ${q} kB at a quarter, ${last} kB at the end"
    if [ "$growth" -gt "$RSS_MB" ]; then
      echo "soak.sh: memory grew by $growth MB in run $runs (limit $RSS_MB)" >&2
      exit 1
    fi
  fi
done

fingerprint > "$WORK/after"
if ! diff -u "$WORK/before" "$WORK/after" >&2; then
  cat "$WORK"/trace_*.jsonl | grep -E '"event":"save"' >&2 || true
  echo "soak.sh: files outside data/saves/ and name.cfg changed" >&2
  exit 1
fi
# The walk has to have been everywhere it is meant to exercise.
count() { cat "$WORK"/trace_*.jsonl | grep -c "$1" || true; }
play=$(count '"inPlay":1') paused=$(count '"paused":1')
browser=$(count '"kind":"browser"') naming=$(count '"kind":"nameEntry"')
echo "soak.sh: passes in play $play, paused $paused; browser opened $browser, name entry $naming times"
if [ "$play" -eq 0 ] || [ "$paused" -eq 0 ] || [ "$browser" -eq 0 ] || [ "$naming" -eq 0 ]; then
  echo "soak.sh: the random walk missed a screen; choose another --seed or more --samples" >&2
  exit 1
fi
echo "soak.sh: $SAMPLES samples in $runs runs, no sanitizer report, assets unchanged"
