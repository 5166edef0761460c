#!/usr/bin/env bash
# Runs the fuzz targets for a while each and reports what they found.
#
# Runs every fuzz target (or the ones named) for SECONDS each, one after
# another, and prints each one's executions and executions per second.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]       default 60 s, every target
#
# Needs the fuzz build (cmake --preset fuzz && cmake --build --preset fuzz).
# New inputs the fuzzer finds interesting collect in build/fuzz/corpus/TARGET
# (the committed seeds in fuzz/corpus/TARGET are only read); a crashing input
# is written to build/fuzz/findings/TARGET/ and makes the script fail.
set -uo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT" || exit 2

SECONDS_EACH="${1:-60}"
shift || true
BIN=build/fuzz/fuzz
ALL=(map save config name bgm wav png mp3 editor_map play_map play_save settings input_script
     command_line)
TARGETS=("$@")
[ ${#TARGETS[@]} -eq 0 ] && TARGETS=("${ALL[@]}")

# A small quarantine lets the allocator reuse the large blocks the game
# allocates per frame instead of mapping fresh pages for each one.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
tuk_headless

failed=()
printf '%-12s %10s %12s %8s %s\n' target seconds executions exec/s result
for t in "${TARGETS[@]}"; do
  exe="$BIN/fuzz_$t"
  if [ ! -x "$exe" ]; then
    echo "fuzz.sh: $exe is not built" >&2
    exit 2
  fi
  work="build/fuzz/corpus/$t"
  findings="build/fuzz/findings/$t"
  log="build/fuzz/logs/$t.log"
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  start=$(date +%s)
  "$exe" "$work" "fuzz/corpus/$t" -max_total_time="$SECONDS_EACH" -max_len=8192 \
    -timeout=30 -rss_limit_mb=2048 -close_fd_mask=1 -print_final_stats=1 \
    -artifact_prefix="$findings/" >"$log" 2>&1
  status=$?
  took=$(( $(date +%s) - start ))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  result=clean
  if [ $status -ne 0 ]; then
    result="FINDING (status $status, see $log and $findings/)"
    failed+=("$t")
  fi
  printf '%-12s %10s %12s %8s %s\n' "$t" "$took" "${runs:-?}" "${rate:-?}" "$result"
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz.sh: findings in ${failed[*]}" >&2
  exit 1
fi
