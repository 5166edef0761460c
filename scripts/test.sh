#!/usr/bin/env bash
# What CI runs: the ci preset build, every test, replays, fuzz, install.
#
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer with warnings as errors (the ci preset), and runs
# every test. Nothing needs a display or an audio device: SDL runs on its
# dummy drivers and Qt offscreen.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
bash scripts/install-deps.sh --test
tuk_headless
export ASAN_OPTIONS=detect_leaks=0
# The game's modules include one another downwards only.
python3 scripts/check-include-graph.py
# The C++ sources are laid out as .clang-format says.
bash scripts/check-format.sh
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
