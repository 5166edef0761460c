#!/usr/bin/env bash
# The editor's pack zip, installed and played by the game: the two programs
# meet through the files only. The zip holds campaign levels 1 and 2 (made by
# make_test_pack with the editor's writer); the whole-campaign replay's first
# two levels are flown through it with --pack, and the pack must then end as
# a pack ends (the end picture) instead of going on to level 3. A copy of the
# zip with a "../" entry must be refused with nothing written.
#
#   pack_zip_plays.sh GAME GAMEDIR ZIP REPLAY
set -euo pipefail
GAME=$1 GAMEDIR=$2 ZIP=$3 REPLAY=$4
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0
mkdir -p "$WORK/user" "$WORK/ms0/MUSIC" "$WORK/ms0/PICTURE"

"$GAME" --headless --user-dir "$WORK/user" --install-pack "$ZIP" >"$WORK/install.out" 2>&1 ||
  fail "install: $(cat "$WORK/install.out")"
[ -f "$WORK/user/packs/editor_two_levels/pack.ini" ] || fail "no pack.ini installed"

# Level 2 ends at pass 3890 of the replay; stop a little after.
"$GAME" --headless --seed 1 --game-dir "$GAMEDIR" --ms-root "$WORK/ms0" --user-dir "$WORK/user" \
  --pack editor_two_levels --input "$REPLAY" --frames 4300 --trace "$WORK/trace.jsonl" \
  >"$WORK/run.out" 2>&1 || fail "run: $(cat "$WORK/run.out")"
T=$WORK/trace.jsonl
grep -q '"path":"[^"]*packs/editor_two_levels/level_2.map","ok":true' "$T" || fail "level 2 not read from the pack"
grep -q '"path":"logo/end.png","ok":true' "$T" || fail "the pack did not end after its last level"
! grep -q 'level_3.map' "$T" || fail "play went on past the pack's last level"
[ "$(grep -c '"level":2,' "$T")" -gt 1000 ] || fail "level 2 was hardly flown"

# The same zip with an entry that climbs out of the pack's folder.
python3 - "$ZIP" "$WORK/evil.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as src, zipfile.ZipFile(sys.argv[2], "w") as dst:
    for info in src.infolist():
        dst.writestr(info.filename, src.read(info.filename))
    dst.writestr("editor_two_levels/../../escaped.txt", "out")
PY
mkdir -p "$WORK/user2"
if "$GAME" --headless --user-dir "$WORK/user2" --install-pack "$WORK/evil.zip" >"$WORK/evil.out" 2>&1; then
  fail "a zip with ../ was installed"
fi
[ -z "$(find "$WORK/user2" -mindepth 1 -print -quit)" ] || fail "a refused zip wrote: $(find "$WORK/user2")"
[ ! -e "$WORK/escaped.txt" ] || fail "the ../ entry was written"
echo "ok: installed, flew both levels, refused ../"
