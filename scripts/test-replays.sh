#!/usr/bin/env bash
# Replays every recorded campaign flight and the whole run to the credits in
# an optimised build (build/replay), where they take a fraction of the time
# they take under the sanitizers. CI runs it after scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy  # the replays start the game with this environment
cmake -S . -B build/replay -G Ninja -DCMAKE_BUILD_TYPE=Release -DTUK_BUILD_EDITOR=OFF -DTUK_BUILD_BENCH=OFF
cmake --build build/replay --target game gamedir replay_tests -j"$(nproc)"
ctest --test-dir build/replay -L replay -j"$(nproc)" --output-on-failure
