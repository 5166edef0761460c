#!/usr/bin/env bash
# A designer's walkthrough of the map editor, with screenshots.
#
# A designer's walkthrough of the map editor in a real X window: builds a
# 60 x 40 level from New with fill, rectangle, line, undo and the palette,
# checks it, play-tests it in the real game (its window appears on the same
# X screen), saves it and proves it with the autopilot, taking screenshots
# on the way (see
# tests/editor/editor_walkthrough.cpp for the list).
#
#   scripts/editor-walkthrough.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR defaults to build/asan (the game, its generated game folder and
# the walkthrough program are built there), OUT_DIR to
# /tmp/tuk-editor-walkthrough. Set DISPLAY_NUM to use another X display
# than :91.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"

ROOT=$TUK_ROOT
BUILD=$(tuk_path "${1:-$ROOT/build/asan}")
OUT=$(tuk_path "${2:-/tmp/tuk-editor-walkthrough}")
DISPLAY_NUM=${DISPLAY_NUM:-91}

cmake --build "$BUILD" --target game gamedir autopilot editor_walkthrough -j2

. "$ROOT/scripts/xvfb.sh"
start_xvfb "$DISPLAY_NUM" 1280x800x24

mkdir -p "$OUT"
export QT_QPA_PLATFORM=xcb SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$BUILD/tests/editor/editor_walkthrough" "$OUT" "$BUILD/gamedir" "$BUILD/tuklander" "$BUILD/tools/autopilot"
ls -l "$OUT"
