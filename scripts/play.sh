#!/usr/bin/env bash
# Builds the game (release) and starts it in a window.
#
# Installs what is missing, builds the game and starts it in a window.
# Extra arguments go to the game (see `tuklander --help`).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec ./build/release/tuklander "$@"
