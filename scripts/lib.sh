#!/usr/bin/env bash
# The set-up the scripts share; sourced, never run: ". scripts/lib.sh".
#
# Sourcing it only defines what follows and sets TUK_ROOT and
# TUK_STARTED_IN (the folder the script was started in); nothing runs.
#   TUK_ROOT            the top of the source tree
#   tuk_help "$@"       answers -h or --help with the calling script's opening
#                       comment and exits 0; call it before anything else
#   tuk_headless        SDL's dummy video and audio drivers, Qt offscreen, and
#                       no leak report from AddressSanitizer unless
#                       ASAN_OPTIONS already says otherwise
#   tuk_path DIR        DIR (a build or output folder named on the command
#                       line) as an absolute path: an absolute DIR stays as
#                       it is, a relative one is taken from the folder the
#                       script was started in, even after it changes folder

TUK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TUK_STARTED_IN=$PWD

# The comment block under the script's first line, without its "# ".
tuk_usage() {
  local script=${1:-$0}
  awk 'NR == 1 && /^#!/ { next }
       /^#/ { sub(/^# ?/, ""); print; seen = 1; next }
       seen { exit }' "$script"
}

tuk_help() {
  case "${1:-}" in
    -h | --help)
      tuk_usage "$0"
      exit 0
      ;;
  esac
}

tuk_headless() {
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=offscreen
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
}

tuk_path() {
  local dir=${1:?a folder}
  case $dir in
    /*) ;;
    *) dir=$TUK_STARTED_IN/$dir ;;
  esac
  realpath -m -- "$dir"
}

# Run rather than sourced: say what it is for.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  tuk_usage "$0"
  case "${1:-}" in -h | --help) exit 0 ;; esac
  echo "lib.sh is sourced by the other scripts, not run" >&2
  exit 2
fi
