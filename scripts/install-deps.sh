#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building needs. Skips apt entirely when
# everything is already present.
#
#   scripts/install-deps.sh          # play: build and run the game and the editor
#   scripts/install-deps.sh --test   # also the test, benchmark and packaging tools
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"

# Building and running the game, the asset generator and the editor.
PLAY_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libpng-dev zlib1g-dev libmad0-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libcairo2-dev fonts-dejavu-core
)
# The tests (GoogleTest, the sanitizer and fuzz builds with clang, the MP3
# fixtures made with lame, sox and mpg123, windows under Xvfb), the
# benchmarks, and the packages with their checks.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  lame sox mpg123 xvfb xauth
  clang libclang-rt-14-dev clang-format
  desktop-file-utils appstream dpkg-dev file lintian
)

case "${1:-}" in
  "") PACKAGES=("${PLAY_PACKAGES[@]}") ;;
  --test) PACKAGES=("${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  --list) printf '%s\n' "${PLAY_PACKAGES[@]}"; exit 0 ;;
  --list-test) printf '%s\n' "${TEST_PACKAGES[@]}"; exit 0 ;;
  -h|--help)
    sed -n '3,8s/^# \{0,1\}//p' "$0"
    echo "  --list, --list-test print the play list or the test additions and exit"
    exit 0 ;;
  *) echo "install-deps: unknown option $1 (try --help)" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
