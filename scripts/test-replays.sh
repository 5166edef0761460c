#!/usr/bin/env bash
# Plays every recorded replay back in an optimised build (CI).
#
# Replays every recorded campaign flight and the whole run to the credits in
# an optimised build (build/replay), where they take a fraction of the time
# they take under the sanitizers, then a set of them on each drawing path
# the processor has (scripts/simd-replays.sh). CI runs it after
# scripts/test.sh.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
bash scripts/install-deps.sh
tuk_headless  # the replays start the game with this environment
cmake -S . -B build/replay -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUK_BUILD_EDITOR=OFF -DTUK_BUILD_BENCH=OFF
cmake --build build/replay --target game gamedir replay_tests -j"$(nproc)"
ctest --test-dir build/replay -L replay -j"$(nproc)" --output-on-failure
# The same pictures and traces on every drawing path this processor has.
bash scripts/simd-replays.sh build/replay
