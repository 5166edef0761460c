#!/usr/bin/env bash
# Installs a build into a temporary prefix and plays the installed game.
#
# Installs a build into a temporary prefix, plays the installed game headless
# for a few passes (it must find its folder beside its executable, with no
# --game-dir) and validates the .desktop and AppStream files.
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

for f in bin/tuklander share/tuklander/gam.cfg share/tuklander/data/saves/slot_1.sav \
         share/applications/io.github.tuklander.TukLander.desktop \
         share/metainfo/io.github.tuklander.TukLander.metainfo.xml \
         share/icons/hicolor/48x48/apps/io.github.tuklander.TukLander.png \
         share/icons/hicolor/128x128/apps/io.github.tuklander.TukLander.png \
         share/icons/hicolor/256x256/apps/io.github.tuklander.TukLander.png; do
  [ -e "$PREFIX/usr/$f" ] || { echo "install-check: $f was not installed" >&2; exit 1; }
done

# A read-only game folder and a home of its own: the headless run must not
# need to write to either.
chmod -R a-w "$PREFIX/usr/share/tuklander"
mkdir -p "$PREFIX/home"
printf -- '- x20\n' > "$PREFIX/script.txt"
HOME=$PREFIX/home timeout 120 "$PREFIX/usr/bin/tuklander" --headless --seed 1 --skip-intro \
  --input "$PREFIX/script.txt" --ms-root "$PREFIX/ms0" --trace "$PREFIX/trace.jsonl" >/dev/null
passes=$(grep -c '"gameState"' "$PREFIX/trace.jsonl" || true)
[ "$passes" -ge 20 ] || { echo "install-check: the installed game ran $passes passes" >&2; exit 1; }
if grep -q '"fatal"' "$PREFIX/trace.jsonl"; then
  echo "install-check: the installed game hit a fatal error" >&2; exit 1
fi
[ -z "$(ls -A "$PREFIX/home")" ] || { echo "install-check: the headless run wrote into HOME" >&2; exit 1; }
chmod -R u+w "$PREFIX/usr/share/tuklander"

desktop-file-validate "$PREFIX"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$PREFIX/usr/share/metainfo/io.github.tuklander.TukLander.metainfo.xml" >/dev/null
"$PREFIX/usr/bin/tuklander" --version
echo "install-check: installed, ran $passes passes headless, files valid"
