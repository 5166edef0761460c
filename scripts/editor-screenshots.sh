#!/usr/bin/env bash
# Screenshots of the map editor in a real X window: starts Xvfb, paints a small
# level in tuklander-editor's window with mouse events, and grabs the whole X
# screen with the main window, the Properties dialog and the Map Source view.
#
#   scripts/editor-screenshots.sh [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR defaults to build/editor-shots (configured here if needed),
# OUT_DIR to /tmp/tuk-editor-shots. Set DISPLAY_NUM to use another X display
# than :99. The last picture shows the real tuklander-editor started with the
# painted map on its command line.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build/editor-shots}
OUT=${2:-/tmp/tuk-editor-shots}
DISPLAY_NUM=${DISPLAY_NUM:-99}

if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTUK_BUILD_BENCH=OFF -DTUK_GENERATE_ASSETS=OFF
fi
ninja -C "$BUILD" editor editor_screenshots

Xvfb ":$DISPLAY_NUM" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] && break
  sleep 0.1
done

mkdir -p "$OUT"
export DISPLAY=":$DISPLAY_NUM" QT_QPA_PLATFORM=xcb
"$BUILD/tests/editor/editor_screenshots" "$OUT"

"$BUILD/tuklander-editor" "$OUT/painted.map" &
EDITOR_PID=$!
sleep 2
"$BUILD/tests/editor/editor_screenshots" --grab-screen "$OUT/editor-command-line.png"
kill "$EDITOR_PID"
wait "$EDITOR_PID" 2>/dev/null || true
ls -l "$OUT"
