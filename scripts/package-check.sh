#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian packages from the release preset with CPack and checks
# them with lintian --pedantic: any error or warning fails, and so does an
# override without a comment saying why. Also checks each package's files
# (programs in /usr/games, data in /usr/share/games/tuklander, stripped
# binaries, manual pages) and that the packages are architecture any/all as
# they should be.
#
#   scripts/package-check.sh [BUILD_DIR]   # default build/release; the .deb
#                                          # files go to BUILD_DIR/packages
#   scripts/package-check.sh --help
#
# Needs lintian, dpkg-dev and file (scripts/install-deps.sh --test).
set -euo pipefail
case "${1:-}" in
  -h|--help) sed -n '3,14s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) echo "package-check: unknown option $1 (try --help)" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
JOBS=${JOBS:-2}
if [ -n "${1:-}" ]; then
  BUILD=$(realpath "$1")
else
  cmake --preset release >/dev/null
  BUILD=$(realpath build/release)
fi
cmake --build "$BUILD" -j"$JOBS"

OUT=$BUILD/packages
rm -rf "$OUT"
mkdir -p "$OUT"
(cd "$OUT" && cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$OUT" >cpack.log 2>&1) || {
  cat "$OUT/cpack.log" >&2; echo "package-check: cpack failed" >&2; exit 1; }

fail() { echo "package-check: $*" >&2; exit 1; }
shopt -s nullglob
debs=() ddebs=()
for deb in "$OUT"/*.deb; do
  case $deb in *-dbgsym_*) ddebs+=("$deb") ;; *) debs+=("$deb") ;; esac
done
[ ${#debs[@]} -eq 3 ] || fail "expected 3 packages, got: ${debs[*]##*/}"

field() { dpkg-deb -f "$1" "$2"; }
for deb in "${debs[@]}"; do
  name=$(field "$deb" Package)
  arch=$(field "$deb" Architecture)
  files=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|')
  grep -qx "/usr/share/doc/$name/copyright" <<<"$files" || fail "$name has no copyright file"
  case $name in
    tuklander-data)
      [ "$arch" = all ] || fail "tuklander-data is $arch, not all"
      grep -q '^/usr/share/games/tuklander/data/maps/' <<<"$files" || fail "tuklander-data has no maps"
      grep -qx /usr/share/games/tuklander/data/maps/tuk_story/pack.ini <<<"$files" ||
        fail "tuklander-data has no pack.ini for the campaign"
      ! grep -q '^/usr/games/' <<<"$files" || fail "tuklander-data holds programs" ;;
    tuklander)
      grep -qx /usr/games/tuklander <<<"$files" || fail "tuklander has no /usr/games/tuklander"
      grep -qx /usr/share/man/man6/tuklander.6.gz <<<"$files" || fail "tuklander has no manual page" ;;
    tuklander-editor)
      for f in /usr/games/tuklander-editor /usr/share/man/man6/tuklander-editor.6.gz \
               /usr/share/mime/packages/tuklander.xml /usr/libexec/tuklander/autopilot \
               /usr/share/icons/hicolor/scalable/apps/io.github.tuklander.TukLander.Editor.svg; do
        grep -qx "$f" <<<"$files" || fail "tuklander-editor has no $f"
      done
      ! grep -q '^/usr/share/games/' <<<"$files" || fail "tuklander-editor holds game data" ;;
    *) fail "unexpected package $name" ;;
  esac
  if [ "$arch" != all ]; then
    tmp=$(mktemp -d)
    dpkg-deb -x "$deb" "$tmp"
    while IFS= read -r -d '' bin; do
      if file "$bin" | grep -q 'not stripped'; then rm -rf "$tmp"; fail "${bin#"$tmp"} in $name is not stripped"; fi
    done < <(find "$tmp/usr/games" "$tmp/usr/libexec" -type f -print0 2>/dev/null)
    rm -rf "$tmp"
  fi
done
[ ${#ddebs[@]} -eq 2 ] || fail "expected debug-symbol packages for the game and the editor, got: ${ddebs[*]##*/}"
for deb in "${ddebs[@]}"; do
  name=$(field "$deb" Package)
  [ "$(field "$deb" Section)" = debug ] || fail "$name is not in section debug"
  dpkg-deb -c "$deb" | grep '/usr/lib/debug/.build-id/.*\.debug$' >/dev/null || fail "$name holds no debug information"
done

# Every override must say why, on the comment line above it.
for o in packaging/lintian/*; do
  [ -e "$o" ] || continue
  awk -v f="$o" '/^[^#[:space:]]/ && prev !~ /^#/ { print f ": override without a comment: " $0; bad=1 }
                 { prev=$0 } END { exit bad }' "$o" || fail "lintian overrides need a comment saying why"
done

echo "package-check: lintian --pedantic on ${debs[*]##*/} ${ddebs[*]##*/}"
report=$OUT/lintian.txt
status=0
lintian --pedantic --display-info --fail-on error,warning "${debs[@]}" "${ddebs[@]}" >"$report" 2>&1 || status=$?
cat "$report"
# Status 1: a tag at or above --fail-on; anything else: lintian itself failed.
[ "$status" -eq 0 ] || fail "lintian reported errors or warnings (above), status $status"
echo "package-check: ${#debs[@]} packages and ${#ddebs[@]} debug-symbol packages pass lintian --pedantic"
