#!/usr/bin/env bash
# Options and About as a user meets them, on a real X server with a window manager: Alt+F5 on the
# clock opens Options, a keyboard-only choice of the chime and of the snooze minutes is in the
# settings file after Enter; About opens from the clock's menu, its Help shows the help window,
# and Esc closes both. Screenshots of both dialogs are kept.
# A dialog that tockwise does not link in yet is skipped with a message (exit 77); once it is
# linked, a dialog that does not open or misbehaves fails.
# Usage: options_about_test.sh <bin folder> <folder for screenshots>
set -uo pipefail
# A bus of its own, so that no other test's clock or notices hear this one.
if [ -z "${TOCKWISE_TEST_OWN_BUS:-}" ]; then
  export TOCKWISE_TEST_OWN_BUS=1
  exec dbus-run-session -- "$0" "$@"
fi
bin=${1:?bin folder}
shots=${2:?screenshot folder}
work=$(mktemp -d)
display_number=$(( 70 + RANDOM % 400 ))
export DISPLAY=":$display_number"
export TOCKWISE_HOME="$work/home"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
ini="$TOCKWISE_HOME/tockwise.ini"
mkdir -p "$TOCKWISE_HOME" "$shots"
failures=0
skipped=()
pids=()

cleanup() {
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

# Whether the clock program holds the dialog's entry function, that is whether its menu command
# can open it at all.
linked() {
  command -v nm >/dev/null 2>&1 || return 0
  # Not grep -q: nm stopped early by a closed pipe would fail the pipeline.
  nm -C "$bin/tockwise" 2>/dev/null | grep "dialogs::$1(" >/dev/null
}

# The first visible window of the clock whose title matches $1; without --all, xdotool would take
# a window that meets any one of the conditions.
visible_window() { xdotool search --all --onlyvisible --pid "$clock" --name "$1" 2>/dev/null | head -n1; }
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

Xvfb "$DISPLAY" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
wait_for 50 xdpyinfo || { echo "FAIL: Xvfb did not start"; exit 1; }
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

"$bin/tockwise" >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)
wait_for 100 xdotool search --onlyvisible --pid "$clock" --name '.' ||
  { echo "FAIL: the clock showed no icon"; cat "$work/clock.log"; exit 1; }
icon=$(visible_window '.')
sleep 0.5

# Options: Alt+F5, then only keys. Tab reaches the file list, End chooses its last file for the
# chime, two more Tabs reach "Snooze for", and Enter is OK.
if linked RunOptionsDialog; then
  xdotool windowactivate --sync "$icon" 2>/dev/null || xdotool windowfocus --sync "$icon" 2>/dev/null
  xdotool key --clearmodifiers alt+F5
  if options=$(wait_for_window '^Options$'); then
    pass "Alt+F5 opens Options"
    xdotool windowactivate --sync "$options" 2>/dev/null
    sleep 0.3
    xdotool key Tab End Tab Tab
    xdotool type --delay 50 25
    sleep 0.3
    "$bin/grab_screen" "$shots/options-dialog.png" "$options" 2>/dev/null &&
      pass "screenshot in $shots/options-dialog.png"
    xdotool key Return
    if wait_until_gone '^Options$'; then
      pass "Enter closes Options"
    else
      fail "Options is still open after Enter"
    fi
    if wait_for 30 grep -q '^SnoozeTime=25' "$ini"; then
      pass "the snooze minutes typed are in the settings file"
    else
      fail "SnoozeTime=25 not in the settings file: $(tr '\n' '|' <"$ini" 2>/dev/null)"
    fi
    grep -q '^Cwave=reminder.wav' "$ini" && pass "the file chosen with End is the chime" ||
      fail "Cwave=reminder.wav not in the settings file: $(tr '\n' '|' <"$ini" 2>/dev/null)"
    grep -q '^Cpath=.*/sounds/$' "$ini" && pass "the list started in the shipped sounds" ||
      fail "Cpath is not the shipped sounds folder: $(tr '\n' '|' <"$ini" 2>/dev/null)"
    grep -q '^RemindTime=2$' "$ini" && pass "the reminder minutes are written as shown" ||
      fail "RemindTime=2 not in the settings file"
  else
    fail "Alt+F5 opened no window titled Options"
  fi
else
  skipped+=("Options (tockwise does not call dialogs::RunOptionsDialog yet)")
fi

# About: from the clock's menu; Help shows the help window; Esc closes help and the box.
if linked RunAboutDialog; then
  icon=$(visible_window '.')
  xdotool mousemove --window "$icon" 20 20 click 1
  sleep 0.5
  xdotool key a
  if about=$(wait_for_window '^About$'); then
    pass "the menu's About opens the About box"
    xdotool windowactivate --sync "$about" 2>/dev/null
    sleep 0.3
    "$bin/grab_screen" "$shots/about-dialog.png" "$about" 2>/dev/null &&
      pass "screenshot in $shots/about-dialog.png"
    xdotool key Tab space
    if wait_for_window '^Tockwise Help$' >/dev/null; then
      pass "About's Help shows the help window"
    else
      fail "About's Help showed no help window"
    fi
    xdotool windowactivate --sync "$about" 2>/dev/null
    xdotool key Escape
    if wait_until_gone '^(About|Tockwise Help)$'; then
      pass "Esc closes the About box and the help window"
    else
      fail "after Esc still open: $(xdotool search --all --onlyvisible --pid "$clock" --name '^(About|Tockwise Help)$' getwindowname %@ 2>/dev/null | tr '\n' '|')"
    fi
  else
    fail "the menu's About opened no window titled About"
  fi
else
  skipped+=("About (tockwise does not call dialogs::RunAboutDialog yet)")
fi

kill -0 "$clock" 2>/dev/null && pass "the clock runs on" || fail "the clock ended"

[ "$failures" -eq 0 ] || { echo "--- clock log"; cat "$work/clock.log"; exit 1; }
if [ "${#skipped[@]}" -gt 0 ]; then
  for part in "${skipped[@]}"; do echo "SKIP: $part"; done
  exit 77
fi
exit 0
