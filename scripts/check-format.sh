#!/usr/bin/env bash
# Checks that the C++ sources are formatted as .clang-format says.
#
# Runs clang-format --dry-run -Werror over every C++ source and header of
# game/, editor/, tools/, tests/, bench/ and fuzz/ that git knows, and fails
# naming each file that would change. --fix formats them in place instead.
#
#   scripts/check-format.sh          # check; status 1 when a file would change
#   scripts/check-format.sh --fix    # format the files in place
#
# Environment: CLANG_FORMAT (default clang-format-14 when installed, else
# clang-format).
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"
cd "$TUK_ROOT"

FIX=0
case "${1:-}" in
  "") ;;
  --fix) FIX=1 ;;
  *) echo "check-format: unknown argument $1 (see --help)" >&2; exit 2 ;;
esac
if [ -z "${CLANG_FORMAT:-}" ]; then
  CLANG_FORMAT=clang-format
  command -v clang-format-14 >/dev/null && CLANG_FORMAT=clang-format-14
fi
command -v "$CLANG_FORMAT" >/dev/null || { echo "check-format: no $CLANG_FORMAT" >&2; exit 2; }

mapfile -t files < <(git ls-files -- 'game/*' 'editor/*' 'tools/*' 'tests/*' 'bench/*' 'fuzz/*' |
                     grep -E '\.(c|cc|cpp|h|hpp)$')
[ ${#files[@]} -gt 0 ] || { echo "check-format: no sources found" >&2; exit 2; }

if [ $FIX = 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 "$CLANG_FORMAT" -i --style=file
  echo "check-format: formatted ${#files[@]} files"
  exit 0
fi
ERRORS=$(mktemp)
trap 'rm -f "$ERRORS"' EXIT
if ! printf '%s\0' "${files[@]}" |
     xargs -0 -n 50 "$CLANG_FORMAT" --dry-run -Werror --style=file 2> "$ERRORS"; then
  grep -oE '^[^ :]+:[0-9]+:[0-9]+: error' "$ERRORS" | cut -d: -f1 | sort -u |
    sed 's/^/check-format: not formatted: /' >&2
  grep -q ': error' "$ERRORS" || cat "$ERRORS" >&2
  echo "check-format: scripts/check-format.sh --fix formats them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted as .clang-format says"
