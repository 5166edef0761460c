#!/usr/bin/env bash
# Plays replays on each drawing path this processor has; all must match.
#
# The renderer draws with the widest instructions the processor has
# (AVX-512, AVX2, SSE2) and TUK_SIMD caps it lower. This plays a set of the
# recorded replays under TUK_SIMD=scalar, the reference the vector routines
# are held to, keeping each one's trace and a picture every few hundred
# passes, then again under every other path this processor can run, and
# fails unless every trace and picture is byte-identical to the scalar
# run's. BUILD_DIR is an optimised build with the game and gamedir built.
#
#   scripts/simd-replays.sh BUILD_DIR
#
# Environment: SIMD_PATHS (the paths, default every one this processor
# has), SIMD_REPLAYS (replay names in tests/replays; default a light, a
# dark and a busy campaign level, the largest cave, and the first 20000
# passes of the whole run through the menus), SIMD_PNG_EVERY (passes
# between pictures, default 300).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
BUILD=$(tuk_path "${1:?build dir}")
EXE=$BUILD/tuklander; GAMEDIR=$BUILD/gamedir
[ -x "$EXE" ] || { echo "no game at $EXE" >&2; exit 2; }
EVERY=${SIMD_PNG_EVERY:-300}
REPLAYS=${SIMD_REPLAYS:-campaign_01_hard campaign_05_hard campaign_08_hard campaign_12_hard campaign_19_hard full_run}
# The paths as the game's own processor test has them: AVX-512 needs F and BW.
flags=$(grep -m1 '^flags' /proc/cpuinfo 2>/dev/null || true)
has() { [[ " $flags " == *" $1 "* ]]; }
paths="scalar sse2"
has avx2 && paths="$paths avx2"
has avx512f && has avx512bw && paths="$paths avx512"
paths=${SIMD_PATHS:-$paths}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
tuk_headless

# play PATH OUT: every replay of the set under TUK_SIMD=PATH into OUT.
play() {
  local path=$1 out=$2 name script args passes limit p ms
  mkdir -p "$out"
  for name in $REPLAYS; do
    script=tests/replays/$name.txt
    [ -f "$script" ] || { echo "no replay $script" >&2; exit 2; }
    args=()
    [ -f "tests/replays/$name.args" ] && read -r -a args < "tests/replays/$name.args"
    args=("${args[@]//@GAMEDIR@/$GAMEDIR}")
    passes=$(grep -v '^#' "$script" | awk '{n=1; if ($2 ~ /^x[0-9]+$/) n=substr($2,2); t+=n} END {print t}')
    limit=()
    if [ "$name" = full_run ] && [ "$passes" -gt 20000 ]; then passes=20000; limit=(--frames 20000); fi
    pngs=()
    for ((p = 0; p < passes; p += EVERY)); do pngs+=(--png-at "$p=$out/$name.$p.png"); done
    ms=$(mktemp -d -p "$WORK"); mkdir -p "$ms/MUSIC" "$ms/PICTURE"
    if ! TUK_SIMD=$path timeout 600 "$EXE" --headless --seed 1 --game-dir "$GAMEDIR" --ms-root "$ms" \
        --input "$script" --trace "$out/$name.jsonl" "${pngs[@]}" "${limit[@]}" "${args[@]}" \
        >/dev/null 2>"$WORK/err"; then
      echo "$name under TUK_SIMD=$path failed:" >&2; cat "$WORK/err" >&2; exit 1
    fi
    grep -q "drawing on the $path path" "$WORK/err" ||
      { echo "$name: the game did not draw on the $path path:" >&2; cat "$WORK/err" >&2; exit 1; }
    sed -i "s#$ms/#@MS@/#g" "$out/$name.jsonl"
    rm -rf "$ms"
  done
}

status=0
first=
for path in $paths; do
  start=$SECONDS
  play "$path" "$WORK/$path"
  if [ -z "$first" ]; then
    first=$path
    echo "$path: $(ls "$WORK/$path" | wc -l) files ($((SECONDS - start)) s)"
  elif diff -rq "$WORK/$first" "$WORK/$path" >"$WORK/diff"; then
    echo "$path: identical to $first ($((SECONDS - start)) s)"
  else
    echo "$path: DIFFERENT from $first:"; head -5 "$WORK/diff"; status=1
  fi
done
exit $status
