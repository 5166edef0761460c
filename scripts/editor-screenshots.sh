#!/usr/bin/env bash
# Screenshots of the map editor in a virtual X window.
#
# Screenshots of the map editor in a real X window: starts Xvfb, paints a small
# level in tuklander-editor's window with mouse events, and grabs the whole X
# screen with the main window, the Properties dialog and the Map Source view.
#
#   scripts/editor-screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR defaults to build/editor-shots (configured here if needed),
# OUT_DIR to /tmp/tuk-editor-shots. Set DISPLAY_NUM to use another X display
# than :99. The last picture shows the real tuklander-editor started with the
# painted map on its command line. With TUK_SHOT_AUTOPILOT and
# TUK_SHOT_GAMEDIR naming an autopilot and a game folder, the Export Pack
# picture shows its levels proved.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"

ROOT=$TUK_ROOT
BUILD=$(tuk_path "${1:-$ROOT/build/editor-shots}")
OUT=$(tuk_path "${2:-/tmp/tuk-editor-shots}")
DISPLAY_NUM=${DISPLAY_NUM:-99}

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTUK_BUILD_BENCH=OFF -DTUK_GENERATE_ASSETS=OFF
fi
ninja -C "$BUILD" editor editor_screenshots

. "$ROOT/scripts/xvfb.sh"
start_xvfb "$DISPLAY_NUM" 1024x768x24

mkdir -p "$OUT"
export QT_QPA_PLATFORM=xcb
"$BUILD/tests/editor/editor_screenshots" "$OUT"

"$BUILD/tuklander-editor" "$OUT/painted.map" &
EDITOR_PID=$!
sleep 2
"$BUILD/tests/editor/editor_screenshots" --grab-screen "$OUT/editor-command-line.png"
kill "$EDITOR_PID"
wait "$EDITOR_PID" 2>/dev/null || true
ls -l "$OUT"
