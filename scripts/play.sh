#!/usr/bin/env bash
# Installs what building needs (no test tools), builds the game and the
# editor (build/release) and starts the game in a window. Extra arguments go
# to the game (see `tuklander --help`).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)"
exec ./build/release/tuklander "$@"
