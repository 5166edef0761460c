#!/usr/bin/env bash
# Every script in scripts/ answers -h and --help with status 0 and no change.
#
# Each script runs from a copy of scripts/ in a temporary tree, with
# stand-ins first on PATH for the programs that build, install or start
# anything (cmake, ninja, ctest, apt-get, sudo, Xvfb, clang-format...). The
# check fails when a script's answer is empty or its status is not 0, when
# a stand-in is called, or when any file of the temporary tree appears,
# goes or changes. scripts/tuk's list must name every command with a line
# saying what it does. The source tree's own git status must not change
# either.
#
#   scripts/check-script-help.sh        (a ctest test: scripts.help)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
tuk_help "$@"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
TREE=$WORK/tree
mkdir -p "$TREE" "$WORK/bin"
cp -rp "$TUK_ROOT/scripts" "$TREE/scripts"
CALLS=$WORK/calls
: > "$CALLS"
for p in cmake ninja ctest make apt-get apt sudo dpkg-query Xvfb xvfb-run clang-format \
         git sox lame desktop-file-validate appstreamcli; do
  printf '#!/bin/sh\necho "%s $*" >> "%s"\nexit 1\n' "$p" "$CALLS" > "$WORK/bin/$p"
  chmod +x "$WORK/bin/$p"
done

tree_state() { (cd "$TREE" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort); }
git_state() {
  git -C "$TUK_ROOT" rev-parse --git-dir >/dev/null 2>&1 || return 0
  git -C "$TUK_ROOT" status --porcelain --untracked-files=all
}
before_git=$(git_state)
failed=0
fail() { echo "check-script-help: $*" >&2; failed=1; }

# What runs a script: its interpreter, as the other scripts and CI call them.
runner() { case $1 in *.py) echo python3 ;; *) echo bash ;; esac; }

for f in "$TREE"/scripts/*; do
  name=$(basename "$f")
  for flag in --help -h; do
    before=$(tree_state)
    set +e
    out=$(cd "$WORK" && PATH="$WORK/bin:$PATH" "$(runner "$name")" "$f" "$flag" 2>"$WORK/err")
    status=$?
    set -e
    [ "$status" -eq 0 ] || fail "$name $flag: status $status: $(head -3 "$WORK/err")"
    [ -n "$out" ] || fail "$name $flag: printed nothing"
    if [ -s "$CALLS" ]; then
      fail "$name $flag ran $(tr '\n' ';' < "$CALLS")"
      : > "$CALLS"
    fi
    [ "$(tree_state)" = "$before" ] || fail "$name $flag changed files in its tree"
  done
done

# The list names every command, each with a summary.
listing=$(PATH="$WORK/bin:$PATH" bash "$TREE/scripts/tuk")
for f in "$TREE"/scripts/*.sh "$TREE"/scripts/*.py; do
  name=$(basename "$f")
  case $name in lib.sh | xvfb.sh) continue ;; esac
  grep -qE "^  ${name%.*} +[^ ]" <<< "$listing" || fail "scripts/tuk does not list ${name%.*}"
done
PATH="$WORK/bin:$PATH" bash "$TREE/scripts/tuk" help soak | grep -q '^  *scripts/soak.sh' ||
  fail "scripts/tuk help soak does not show soak.sh's help"

[ "$(git_state)" = "$before_git" ] || fail "the source tree's git status changed"
[ -s "$CALLS" ] && fail "ran $(cat "$CALLS")"
[ "$failed" -eq 0 ] && echo "check-script-help: every script answers --help and -h and changes nothing"
exit "$failed"
