# What every end-to-end script needs, sourced at its top with its own arguments:
#   set -uo pipefail
#   . "$(dirname "$0")/desktop_session.sh" "$@"
# The script runs on a session bus of its own, so that no other test's clock or notices hear it;
# it gets a work folder ($work) that goes at its end with every process listed in $pids; it
# counts failures with fail and pass; start_desktop gives it an X server with a window manager.
# A script that must stop more at its end defines before_cleanup.

if [ -z "${TOCKWISE_TEST_OWN_BUS:-}" ]; then
  export TOCKWISE_TEST_OWN_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
failures=0
pids=()

cleanup() {
  if declare -F before_cleanup >/dev/null; then before_cleanup; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# Waits up to $1 tenths of a second for a command to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# Starts Xvfb on a display number it finds free itself (tests running side by side never meet on
# one) and openbox on it, and points DISPLAY and the toolkit at it.
start_desktop() {
  local number_file="$work/display-number"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  pids+=($!)
  wait_for 100 test -s "$number_file" || return 1
  export DISPLAY=":$(head -n1 "$number_file")"
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  wait_for 50 xdpyinfo || return 1
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
}

# The first visible window of the process $clock whose title matches $1; without --all, xdotool
# would take a window that meets any one of the conditions.
visible_window() {
  xdotool search --all --onlyvisible --pid "$clock" --name "$1" 2>/dev/null | head -n1
}

# Waits up to five seconds for the clock to show a window whose title matches $1, and prints its
# id.
wait_for_window() {
  local window
  for _ in $(seq 50); do
    window=$(visible_window "$1")
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits up to five seconds for the clock to show no window whose title matches $1.
wait_until_gone() {
  for _ in $(seq 50); do [ -z "$(visible_window "$1")" ] && return 0; sleep 0.1; done
  return 1
}
