#!/usr/bin/env bash
# Starts a virtual X screen for the scripts that drive a real window.
#
# Sourced by the scripts that drive a real X window. start_xvfb NUM WxHxD
# starts a virtual X screen on display :NUM, waits up to five seconds for its
# socket, exports DISPLAY and stops the server when the script exits.
start_xvfb() {
  local num=$1 screen=$2
  Xvfb ":$num" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill "$XVFB_PID" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$num" ] && break
    sleep 0.1
  done
  if [ ! -e "/tmp/.X11-unix/X$num" ]; then
    echo "Xvfb did not start on display :$num" >&2
    return 1
  fi
  export DISPLAY=":$num"
}

# Run rather than sourced: say what it is for.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  . "$(dirname "$0")/lib.sh"
  tuk_usage "$0"
  case "${1:-}" in -h | --help) exit 0 ;; esac
  echo "xvfb.sh is sourced by the scripts that drive a real window, not run" >&2
  exit 2
fi
