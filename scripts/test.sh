#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer with warnings as errors (the ci preset), and runs
# every test. Nothing needs a display or an audio device: SDL runs on its
# dummy drivers and Qt offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --test
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
# The game's modules include one another downwards only.
python3 scripts/check-include-graph.py
cmake --preset ci
cmake --build --preset ci -j"$(nproc)"
ctest --preset ci -j"$(nproc)"
# The campaign replays (optimised build), the fuzz targets' corpora and
# regression inputs with a short fuzz of each, the installed tree, and the
# Debian packages under lintian.
bash scripts/test-replays.sh
bash scripts/fuzz-ci.sh
bash scripts/install-check.sh build/ci
bash scripts/package-check.sh
