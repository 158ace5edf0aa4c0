# What every end-to-end script needs, sourced at its top with its own arguments:
#   set -uo pipefail
#   . "$(dirname "$0")/desktop_session.sh" "$@"
# The script runs on a session bus of its own, so that no other test's clock or notices hear it;
# it gets a work folder ($work) that goes at its end with every process listed in $pids; it
# counts failures with fail and pass; start_desktop gives it an X server with a window manager.
# A script that must stop more at its end defines before_cleanup. The helpers that take pictures
# run grab_screen and notice_probe from the script's $bin folder.
#
# Every wait here is for an event (a window, a title, a bus message, a file, a picture) with the
# same generous limit, so that a busy machine makes a test slower but never makes it fail.
#
# A test that cannot run here for want of a tool ends with 77, which ctest reports as skipped, so
# that a run says what it did not test; a test that ran ends with 0 when all passed, 1 otherwise.

# Ends the test as skipped, saying why.
skip() { echo "SKIPPED: $*"; exit 77; }
# Skips the test unless every program named is installed.
need() {
  local tool
  for tool; do command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"; done
}

need dbus-run-session dbus-send dbus-monitor xdotool
if [ -z "${TOCKWISE_TEST_OWN_BUS:-}" ]; then
  export TOCKWISE_TEST_OWN_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
failures=0
pids=()

# Ends the process $1 and waits until it has ended, so that nothing of it (an X server's display
# number, a bus name) is still taken when the next test starts.
stop_process() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
}

cleanup() {
  if declare -F before_cleanup >/dev/null; then before_cleanup; fi
  for pid in "${pids[@]}"; do stop_process "$pid"; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# How long, in tenths of a second, any wait goes on before it counts as failed.
patience=300

# Waits up to $1 tenths of a second for a command to succeed.
wait_for() {
  local tenths=$1; shift
  for _ in $(seq "$tenths"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# Whether the process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# --- The desktop.

# Whether the X server answers; a server that is ending can take a client and never answer it.
display_answers() { timeout 5 xdpyinfo >/dev/null 2>&1; }
# Whether a window manager that follows the desktop conventions runs on the display; false at
# once when openbox has ended.
window_manager_runs() {
  kill -0 "$openbox" 2>/dev/null || return 2
  timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
# Waits for the window manager; gives up at once when it has ended.
wait_for_window_manager() {
  local status
  for _ in $(seq "$patience"); do
    window_manager_runs
    status=$?
    [ "$status" -eq 0 ] && return 0
    [ "$status" -eq 2 ] && return 1
    sleep 0.1
  done
  return 1
}

# Starts Xvfb on a display number it finds free itself (tests running side by side never meet on
# one) and openbox on it, and points DISPLAY and the toolkit at it. A display number can be free
# of its lock file while another X server still answers on its socket (one just ended, or one
# started without a lock), so that the new server loses its clients to it; a desktop that did
# not come up is therefore started again, its server kept until the end so that the next one gets
# another number. A test cannot go on without it, so a failure ends the script.
start_desktop() {
  local attempt
  need Xvfb openbox xdpyinfo xprop
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  for attempt in 1 2 3; do
    try_desktop && return 0
    [ -n "${openbox:-}" ] && stop_process "$openbox"
    echo "the desktop did not start ($desktop_step); once more"
  done
  echo "FAIL: the desktop (Xvfb, openbox) did not start: $desktop_step"
  echo "--- Xvfb"; cat "$work/xvfb.log"
  echo "--- openbox"; cat "$work/openbox.log" 2>/dev/null
  exit 1
}

try_desktop() {
  local number_file="$work/display-number"
  rm -f "$number_file"
  openbox=
  desktop_step="Xvfb gave no display number"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$number_file" >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  pids+=($xvfb)
  wait_for "$patience" test -s "$number_file" || return 1
  export DISPLAY=":$(head -n1 "$number_file")"
  desktop_step="the X server on $DISPLAY does not answer"
  wait_for "$patience" display_answers || return 1
  openbox >"$work/openbox.log" 2>&1 &
  openbox=$!
  pids+=($openbox)
  desktop_step="openbox did not take the display $DISPLAY"
  wait_for_window_manager
}

# --- The clock under libfaketime. Its time, and that of the notices it starts, is an offset read
# from $time_file whenever the time is asked for, so a test can move it while it runs.
faketime_library=$(find /usr/lib -name libfaketime.so.1 -print -quit)
time_file="$work/faketime"

# Puts the faked time at that moment ("2026-03-07 09:58:30", read in the zone TZ names), from now
# on.
set_time() {
  local offset=$(( $(date -d "$1" +%s) - $(date +%s) ))
  [ "$offset" -ge 0 ] && offset="+$offset"
  echo "$offset" >"$time_file.new" && mv "$time_file.new" "$time_file"
}

# Starts the program $1 at the faked moment $3 with its output in $2; $clock is its process id.
start_clock() {
  [ -n "$faketime_library" ] || skip "libfaketime is not installed"
  set_time "$3"
  LD_PRELOAD=$faketime_library FAKETIME_TIMESTAMP_FILE=$time_file FAKETIME_NO_CACHE=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1 "$1" >"$2" 2>&1 &
  clock=$!
  pids+=($clock)
}

# --- Windows.

# The first visible window of the process $2 (the clock when not given) whose title matches $1,
# or with an empty $1 any, also one without a title; without --all, xdotool would take a window
# that meets any one of the conditions.
visible_window() {
  xdotool search --all --onlyvisible --pid "${2:-$clock}" ${1:+--name "$1"} 2>/dev/null | head -n1
}

# Waits for the process $2 (the clock when not given) to show a window whose title matches $1,
# and prints its id.
wait_for_window() {
  local window
  for _ in $(seq "$patience"); do
    window=$(visible_window "$1" "${2:-}")
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits for the process $2 (the clock when not given) to show no window whose title matches $1.
wait_until_gone() {
  for _ in $(seq "$patience"); do [ -z "$(visible_window "$1" "${2:-}")" ] && return 0; sleep 0.1; done
  return 1
}

# The titles of the visible windows of the process $1, for a failure message.
window_titles() {
  xdotool search --all --onlyvisible --pid "$1" --name . getwindowname %@ 2>/dev/null | tr '\n' '|'
}

has_keyboard() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

# Gives the keyboard to the window and waits until it has it; the keys sent after it reach it.
keyboard_to() {
  xdotool windowactivate "$1" 2>/dev/null || xdotool windowfocus "$1" 2>/dev/null
  wait_for "$patience" has_keyboard "$1" ||
    fail "window $1 did not get the keyboard; it is with $(xdotool getwindowfocus 2>/dev/null)"
}

# Saves a picture of the window $2 in $1 once it has stopped changing, so that a picture taken
# after a key shows what the key did, however long the program took to paint.
grab_settled() {
  local previous="$work/grab-previous.png"
  "$bin/grab_screen" "$previous" "$2" 2>/dev/null || return 1
  for _ in $(seq "$patience"); do
    sleep 0.1
    "$bin/grab_screen" "$1" "$2" 2>/dev/null || return 1
    cmp -s "$1" "$previous" && return 0
    cp "$1" "$previous"
  done
  return 1
}

# Whether a picture of the window $1 is now the same as, or differs from, the file $2.
picture_is() {
  "$bin/grab_screen" "$work/grab-now.png" "$1" 2>/dev/null || return 1
  cmp -s "$work/grab-now.png" "$2"
}
picture_differs() {
  "$bin/grab_screen" "$work/grab-now.png" "$1" 2>/dev/null || return 1
  ! cmp -s "$work/grab-now.png" "$2"
}

# Opens the clock's menu with a click on its icon $1 and prints the menu's window.
open_clock_menu() {
  local menu
  xdotool mousemove --window "$1" 20 20 click 1
  for _ in $(seq "$patience"); do
    menu=$(xdotool search --all --onlyvisible --pid "$clock" 2>/dev/null | grep -vx "$1" | head -n1)
    [ -n "$menu" ] && { echo "$menu"; return 0; }
    sleep 0.1
  done
  return 1
}

# --- The AlarmMsg bus, seen by dbus-monitor in $work/bus.log.

# Starts the watch and waits until it sees the bus.
watch_bus() {
  dbus-monitor --session "type='signal',interface='org.tockwise.AlarmMsg'" >"$work/bus.log" 2>&1 &
  pids+=($!)
  bus_settled || { echo "FAIL: dbus-monitor does not see the bus"; exit 1; }
}

# Sends a marker on the AlarmMsg interface (another member, which no program of ours hears) and
# waits until the watch has logged it: every broadcast that reached the bus before it is then in
# the log.
markers=0
bus_settled() {
  markers=$((markers + 1))
  local marker="marker-$markers"
  for _ in $(seq 10); do
    dbus-send --session --type=signal /org/tockwise/Test org.tockwise.AlarmMsg.Marker \
      "string:$marker" 2>/dev/null
    wait_for 30 grep -q "\"$marker\"" "$work/bus.log" && return 0
  done
  return 1
}

# The number of AlarmMsg broadcasts with that code seen on the bus.
bus_count() { grep -A1 'member=AlarmMsg' "$work/bus.log" | grep -cE "^ +u?int(16|32) $1\$"; }
# Whether broadcasts with code $1 have been seen more than $2 times.
seen_more_than() { [ "$(bus_count "$1")" -gt "$2" ]; }

# --- The notice $notice, whose icon is titled $notice_title.

notice_icon() { visible_window "$notice_title" "$notice"; }
# The state its icon's picture shows: alarm, snooze, acked or viewed.
icon_state() {
  local window
  window=$(notice_icon)
  [ -n "$window" ] && "$bin/grab_screen" "$work/icon.png" "$window" 2>/dev/null &&
    "$bin/notice_probe" state "$work/icon.png"
}
icon_is() { [ "$(icon_state)" = "$1" ]; }
# The notice's menu: a visible window of the notice other than its icon and its open window.
notice_menu() {
  xdotool search --all --onlyvisible --pid "$notice" 2>/dev/null |
    grep -vx -e "$(notice_icon)" -e "$(visible_window '^Tockwise Alarm$' "$notice")" | head -n1
}
notice_menu_shown() { [ -n "$(notice_menu)" ]; }
notice_menu_closed() { [ -z "$(notice_menu)" ]; }
# Closes the menu that a click on the notice's icon opened. The menu takes the keyboard only once
# it shows, and an Escape sent before is lost, so Escape waits for it and is sent again until the
# menu has gone.
close_notice_menu() {
  wait_for "$patience" notice_menu_shown || { fail "the notice's menu did not open"; return 1; }
  for _ in $(seq 30); do
    xdotool key Escape
    wait_for 10 notice_menu_closed && return 0
  done
  fail "the notice's menu did not close"
}
# Whether the window $1 (the notice's icon when not given) stands in the top-most band.
is_above() {
  xprop -id "${1:-$(notice_icon)}" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE
}
