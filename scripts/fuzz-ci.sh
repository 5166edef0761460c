#!/usr/bin/env bash
# CI's fuzzing: replays every committed input, then fuzzes each target briefly.
#
# CI: builds the fuzz targets, replays every committed input (the regression
# inputs of past faults and each target's seed corpus) under AddressSanitizer
# and UndefinedBehaviorSanitizer, then fuzzes each target for a short while.
#
#   scripts/fuzz-ci.sh [SECONDS_PER_TARGET]      default 20
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
SECONDS_EACH=${1:-20}
export ASAN_OPTIONS=detect_leaks=0
tuk_headless

cmake --preset fuzz
cmake --build --preset fuzz -j"$(nproc)"

for dir in fuzz/corpus/*/ fuzz/regression/*/; do
  t=$(basename "$dir")
  files=("$dir"*)
  [ -e "${files[0]}" ] || continue
  # Inputs of other readers (input scripts) are replayed by the game tests.
  [ -x "build/fuzz/fuzz/fuzz_$t" ] || continue
  echo "fuzz-ci: replaying ${#files[@]} inputs of $dir"
  build/fuzz/fuzz/fuzz_"$t" -close_fd_mask=1 "${files[@]}" > "build/fuzz/replay_$t.log" 2>&1 || {
    echo "fuzz-ci: an input of $dir fails:" >&2
    tail -40 "build/fuzz/replay_$t.log" >&2
    exit 1
  }
done

bash scripts/fuzz.sh "$SECONDS_EACH"
