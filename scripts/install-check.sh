#!/usr/bin/env bash
# Installs a build into a temporary prefix and plays the installed game.
#
# Installs a build into a temporary prefix, plays the installed game headless
# for a few passes (it must find its folder from its executable, with no
# --game-dir), checks the installed editor's command line and validates the
# .desktop and AppStream files.
#
#   scripts/install-check.sh [BUILD_DIR]      # default build/asan; ~10 s
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"
BUILD=$(tuk_path "${1:-$TUK_ROOT/build/asan}")
tuk_headless
export ASAN_OPTIONS=detect_leaks=0
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
cmake --install "$BUILD" --prefix "$PREFIX/usr" >/dev/null

for f in games/tuklander share/games/tuklander/gam.cfg share/games/tuklander/data/saves/slot_1.sav \
         share/games/tuklander/icons/tuklander-48.png \
         share/applications/io.github.tuklander.TukLander.desktop \
         share/metainfo/io.github.tuklander.TukLander.metainfo.xml \
         share/man/man6/tuklander.6.gz share/doc/tuklander/copyright \
         share/icons/hicolor/scalable/apps/io.github.tuklander.TukLander.svg \
         share/icons/hicolor/16x16/apps/io.github.tuklander.TukLander.png \
         share/icons/hicolor/256x256/apps/io.github.tuklander.TukLander.png; do
  [ -e "$PREFIX/usr/$f" ] || { echo "install-check: $f was not installed" >&2; exit 1; }
done

# A read-only game folder and a home of its own: the headless run must not
# need to write to either.
chmod -R a-w "$PREFIX/usr/share/games/tuklander"
mkdir -p "$PREFIX/home"
printf -- '- x20\n' > "$PREFIX/script.txt"
HOME=$PREFIX/home SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  timeout 120 "$PREFIX/usr/games/tuklander" --headless --seed 1 --skip-intro \
  --input "$PREFIX/script.txt" --ms-root "$PREFIX/ms0" --trace "$PREFIX/trace.jsonl" >/dev/null
passes=$(grep -c '"gameState"' "$PREFIX/trace.jsonl" || true)
[ "$passes" -ge 20 ] || { echo "install-check: the installed game ran $passes passes" >&2; exit 1; }
if grep -q '"fatal"' "$PREFIX/trace.jsonl"; then
  echo "install-check: the installed game hit a fatal error" >&2; exit 1
fi
[ -z "$(ls -A "$PREFIX/home")" ] || { echo "install-check: the headless run wrote into HOME" >&2; exit 1; }
chmod -R u+w "$PREFIX/usr/share/games/tuklander"

desktop-file-validate "$PREFIX"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$PREFIX"/usr/share/metainfo/*.metainfo.xml >/dev/null
"$PREFIX/usr/games/tuklander" --version

# The editor, when the build has one: its version without a display, and a
# map file that is not there refused with a message and a non-zero status.
if [ -x "$PREFIX/usr/games/tuklander-editor" ]; then
  "$PREFIX/usr/games/tuklander-editor" --version
  for f in share/man/man6/tuklander-editor.6.gz share/mime/packages/tuklander.xml \
           share/icons/hicolor/scalable/apps/io.github.tuklander.TukLander.Editor.svg; do
    [ -e "$PREFIX/usr/$f" ] || { echo "install-check: $f was not installed" >&2; exit 1; }
  done
  status=0
  err=$(QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
        "$PREFIX/usr/games/tuklander-editor" "$PREFIX/no/such.map" 2>&1) || status=$?
  if [ "$status" -eq 0 ] || ! grep -q "no such file" <<<"$err"; then
    echo "install-check: the editor took a missing map file (status $status: $err)" >&2; exit 1
  fi
fi
echo "install-check: installed, ran $passes passes headless, files valid"
