#!/usr/bin/env bash
# Benchmarks: a table of medians and the passes per second of three replays.
#
# Builds the bench preset, runs every benchmark with repetitions and prints a
# table of medians (wall clock and CPU time) and of ratios of CPU time to
# BM_FrameCopy (one frame copied: the memory floor of a pass, measured in the
# same run), with the CPU model and the load average. The repetitions of all
# the benchmarks are interleaved in random order, so that a machine whose
# speed drifts during the run (a shared virtual machine) moves the yardstick
# and the passes alike rather than skewing their ratio.
# Then plays three campaign replays headless and prints passes per second
# of CPU time, and the CPU time of starting up to the first pass.
#
#   scripts/bench.sh              # build build/bench and measure it
#   scripts/bench.sh BUILD_DIR    # measure an existing build, no building
#
# Environment: BENCH_REPS (repetitions, default 10), BENCH_FILTER (a
# --benchmark_filter regex, default everything), REPLAY_RUNS (timed runs of
# each replay, default 3; the median is shown), STARTUP_RUNS (runs of each
# start-up, default 10).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
REPS=${BENCH_REPS:-10}
FILTER=${BENCH_FILTER:-.}
RUNS=${REPLAY_RUNS:-3}
if [ $# -ge 1 ]; then
  BUILD=$(tuk_path "$1")
else
  cmake --preset bench >/dev/null
  cmake --build --preset bench
  BUILD=$PWD/build/bench
fi
BENCH=$BUILD/bench/tuk_bench
EXE=$BUILD/tuklander
[ -x "$BENCH" ] || { echo "no benchmarks at $BENCH" >&2; exit 2; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
tuk_headless

# A 20-second stereo MP3 for BM_Mp3Decode, when sox and lame are there.
if command -v sox >/dev/null && command -v lame >/dev/null; then
  sox -n -r 44100 -c 2 "$WORK/tone.wav" synth 20 sine 220-880 sine 330 2>/dev/null &&
    lame --quiet -b 128 "$WORK/tone.wav" "$WORK/tone.mp3" && export TUK_BENCH_MP3=$WORK/tone.mp3
fi

cpu=$(lscpu | sed -n 's/^Model name: *//p' | head -1)
echo "CPU: $cpu ($(nproc) cores), load average: $(cut -d' ' -f1-3 /proc/loadavg)"
"$BENCH" --benchmark_filter="$FILTER" --benchmark_repetitions="$REPS" \
  --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_out="$WORK/bench.json" \
  --benchmark_out_format=json >"$WORK/console.txt" 2>&1 || { cat "$WORK/console.txt"; exit 1; }

"$BENCH" --benchmark_filter="$FILTER" --benchmark_list_tests >"$WORK/order.txt"
python3 - "$WORK/bench.json" "$WORK/order.txt" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
# The table keeps the order the benchmarks are declared in, whatever order
# the interleaved repetitions ran in.
declared = {n.strip(): i for i, n in enumerate(open(sys.argv[2]))}
scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
real, cpu, cv, label = {}, {}, {}, {}
for b in runs:
    if b.get("error_occurred"):
        print(f"{b['run_name']}: skipped ({b.get('error_message', '')})")
        continue
    name = b["run_name"]
    if b.get("aggregate_name") == "median":
        real[name] = b["real_time"] * scale[b["time_unit"]]
        cpu[name] = b["cpu_time"] * scale[b["time_unit"]]
        label[name] = b.get("label", "")
    elif b.get("aggregate_name") == "cv":
        cv[name] = b["cpu_time"] * 100
# Ratios use the CPU time: on a shared machine the wall clock also counts
# the time other processes held the core.
base = cpu.get("BM_FrameCopy")
print(f"{'Benchmark':<44} {'real µs':>9} {'CPU µs':>9} {'× FrameCopy':>12} {'cv %':>6}")
order = sorted(cpu, key=lambda n: (n != "BM_FrameCopy", declared.get(n, len(declared))))
for name in order:
    t = cpu[name]
    ratio = f"{t / base:12.2f}" if base else f"{'-':>12}"
    shown = name + (f" ({label[name]})" if label[name] else "")
    print(f"{shown:<44} {real[name]:9.2f} {t:9.2f} {ratio} {cv.get(name, 0):6.1f}")
PY

# Three campaign replays, headless and unpaced: passes per second of the
# process's own CPU time (user + system), which other work on a shared
# machine disturbs far less than the wall clock.
[ -x "$EXE" ] || { echo "no game at $EXE" >&2; exit 2; }
printf '\n%-24s %8s %12s %12s\n' "Replay (headless)" passes "median CPU s" "passes/s"
for name in campaign_01_hard campaign_05_hard campaign_09_hard; do
  script=tests/replays/$name.txt
  [ -f "$script" ] || continue
  read -r -a args < "tests/replays/$name.args"
  args=("${args[@]//@GAMEDIR@/$BUILD/gamedir}")
  passes=$(grep -v '^#' "$script" | awk '{n=1; if ($2 ~ /^x[0-9]+$/) n=substr($2,2); t+=n} END {print t}')
  times=()
  for ((r = 0; r < RUNS; ++r)); do
    ms=$(mktemp -d -p "$WORK"); mkdir -p "$ms/MUSIC" "$ms/PICTURE"
    times+=("$(python3 -c 'import resource, subprocess, sys
# Only the time of this run: the interpreter may have been started by a
# wrapper whose own children already count here.
def used():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime
before = used()
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
print(used() - before)' "$EXE" --headless --seed 1 --game-dir "$BUILD/gamedir" \
      --ms-root "$ms" --input "$script" "${args[@]}")")
  done
  median=$(printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  printf '%-24s %8d %12.3f %12.0f\n' "$name" "$passes" "$median" "$(awk -v p="$passes" -v t="$median" 'BEGIN {print p / t}')"
done

# Start-up: the CPU time (user + system) of a headless run of one pass, from
# the start prompt (level 1 behind it) and straight into level 19 with --map;
# the median of STARTUP_RUNS runs. Most of it is loading the libraries and
# decoding the pictures.
printf '\n%-24s %8s %12s\n' "Start-up (headless)" runs "median CPU ms"
for map in "" data/maps/tuk_story/level_19.map; do
  args=(--headless --skip-intro --seed 1 --frames 1 --game-dir "$BUILD/gamedir")
  [ -n "$map" ] && args+=(--map "$BUILD/gamedir/$map")
  ms=$(mktemp -d -p "$WORK"); mkdir -p "$ms/MUSIC" "$ms/PICTURE"
  median=$(python3 -c 'import resource, subprocess, sys
runs = int(sys.argv[1])
times = []
for _ in range(runs):
    r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(sys.argv[2:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
    times.append((r1.ru_utime + r1.ru_stime - r0.ru_utime - r0.ru_stime) * 1000)
times.sort()
print(times[len(times) // 2])' "${STARTUP_RUNS:-10}" "$EXE" "${args[@]}" --ms-root "$ms")
  label="start prompt"; [ -n "$map" ] && label="--map $(basename "$map" .map)"
  printf '%-24s %8d %12.1f\n' "$label" "${STARTUP_RUNS:-10}" "$median"
done
