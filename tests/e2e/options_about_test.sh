#!/usr/bin/env bash
# Options and About as a user meets them, on a real X server with a window manager: Alt+F5 on the
# clock opens Options, a keyboard-only choice of the chime and of the snooze minutes is in the
# settings file after Enter; About opens from the clock's menu, its Help shows the help window,
# and Esc closes both. Screenshots of both dialogs are kept.
# Usage: options_about_test.sh <bin folder> <folder for screenshots>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=${1:?bin folder}
shots=${2:?screenshot folder}
export TOCKWISE_HOME="$work/home"
ini="$TOCKWISE_HOME/tockwise.ini"
mkdir -p "$TOCKWISE_HOME" "$shots"

start_desktop || { echo "FAIL: the desktop (Xvfb, openbox) did not start"; exit 1; }

"$bin/tockwise" >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)
wait_for 100 xdotool search --onlyvisible --pid "$clock" --name '.' ||
  { echo "FAIL: the clock showed no icon"; cat "$work/clock.log"; exit 1; }
icon=$(visible_window '.')
sleep 0.5

# Options: Alt+F5, then only keys. Tab reaches the file list, End chooses its last file for the
# chime, two more Tabs reach "Snooze for", and Enter is OK.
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

# About: from the clock's menu; Help shows the help window; Esc closes help and the box.
icon=$(visible_window '.')
xdotool mousemove --window "$icon" 20 20 click 1
# The key is for the menu, which the clock builds at the first click: wait until it shows.
menu_shown() { [ "$(xdotool search --all --onlyvisible --pid "$clock" | grep -vc "^$icon\$")" -ge 1 ]; }
wait_for 50 menu_shown || fail "no menu after a click on the icon"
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

kill -0 "$clock" 2>/dev/null && pass "the clock runs on" || fail "the clock ended"

[ "$failures" -eq 0 ] || { echo "--- clock log"; cat "$work/clock.log"; exit 1; }
exit 0
