#!/usr/bin/env bash
# Setting and deleting an alarm as a user does it, on a real X server with a window manager:
# Alt+F7 on the clock opens the Alarm dialog, an alarm typed in with the keyboard alone is in the
# alarm file after Enter, Alt+F8 lists it in Modify Alarms, and Delete of the only alarm closes
# that dialog and removes the alarm file. Screenshots of both dialogs are kept.
# Usage: alarm_dialogs_test.sh <bin folder> <folder for screenshots>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=${1:?bin folder}
shots=${2:?screenshot folder}
export TOCKWISE_HOME="$work/home"
alarms="$TOCKWISE_HOME/tockwise.dat"
ini="$TOCKWISE_HOME/tockwise.ini"
mkdir -p "$TOCKWISE_HOME" "$shots"

start_desktop

# Saturday 7 March 2026, a few minutes before ten.
start_clock "$bin/tockwise" "$work/clock.log" '2026-03-07 09:58:30'
icon=$(wait_for_window '^Sat Mar 07$') ||
  { echo "FAIL: the clock showed no icon titled with the date"; cat "$work/clock.log"; exit 1; }

# Set Alarm: 7:05 PM on 30 May 2027, weekly, a message of two lines; only keys after Alt+F7. The
# hour field has the focus with its text selected, Tab moves through the fields in the order of
# the dialog, Space chooses a radio button, Down the next month, and Enter is OK.
keyboard_to "$icon"
xdotool key --clearmodifiers alt+F7
if set_alarm=$(wait_for_window '^Alarm$'); then
  pass "Alt+F7 opens the Alarm dialog"
  keyboard_to "$set_alarm"
  xdotool type --delay 50 7
  xdotool key Tab; xdotool type --delay 50 05
  xdotool key Tab Tab space
  xdotool key Tab Down Down
  xdotool key Tab; xdotool type --delay 50 30
  xdotool key Tab; xdotool type --delay 50 2027
  xdotool key Tab Tab Tab space
  xdotool key Tab Tab Tab Tab Tab
  xdotool type --delay 50 'Team call'
  xdotool key Return
  xdotool type --delay 50 'Room 4'
  grab_settled "$shots/set-alarm-dialog.png" "$set_alarm" &&
    pass "screenshot in $shots/set-alarm-dialog.png"
  xdotool key Tab Return
  if wait_until_gone '^Alarm$'; then
    pass "Enter on OK closes the dialog"
  else
    fail "the Alarm dialog is still open after OK"
  fi
  # The record byte by byte: 17 message bytes; 2027, day 149, hour 19, minute 5, Weekly (1002),
  # all little-endian; the pale yellow of a new alarm; the message with its line break.
  printf '\x11\x00\xeb\x07\x95\x00\x13\x00\x05\x00\xea\x03\xff\xff\x80\x00Team call\r\nRoom 4' \
    >"$work/expected.dat"
  if wait_for "$patience" cmp -s "$alarms" "$work/expected.dat"; then
    pass "the alarm typed in is the alarm file's one record"
  else
    fail "the alarm file is not the record typed in: $(od -An -c "$alarms" 2>/dev/null | tr -s ' \n' ' ')"
  fi
  wait_for "$patience" grep -q '^NumAlarms=1' "$ini" && pass "the settings file counts one alarm" ||
    fail "NumAlarms=1 not in the settings file: $(tr '\n' '|' <"$ini" 2>/dev/null)"
else
  fail "Alt+F7 opened no window titled Alarm"
fi

# Modify Alarms: Alt+F8 lists the alarm; Tab Tab reaches Delete, and Space presses it.
icon=$(visible_window '^Sat Mar 07$')
keyboard_to "$icon"
xdotool key --clearmodifiers alt+F8
if modify=$(wait_for_window '^Modify Alarms$'); then
  pass "Alt+F8 opens Modify Alarms"
  keyboard_to "$modify"
  grab_settled "$shots/modify-alarms-dialog.png" "$modify" &&
    pass "screenshot in $shots/modify-alarms-dialog.png"
  xdotool key Tab Tab space
  if wait_until_gone '^Modify Alarms$'; then
    pass "deleting the only alarm closes Modify Alarms"
  else
    fail "Modify Alarms is still open after the only alarm was deleted"
  fi
  if wait_for "$patience" test ! -e "$alarms"; then
    pass "the alarm file is gone"
  else
    fail "the alarm file is still there: $(od -An -c "$alarms" 2>/dev/null | tr -s ' \n' ' ')"
  fi
  wait_for "$patience" grep -q '^NumAlarms=0' "$ini" && pass "the settings file counts no alarm" ||
    fail "NumAlarms=0 not in the settings file: $(tr '\n' '|' <"$ini" 2>/dev/null)"
else
  fail "Alt+F8 opened no window titled Modify Alarms"
fi

kill -0 "$clock" 2>/dev/null && pass "the clock runs on" || fail "the clock ended"

[ "$failures" -eq 0 ] || { echo "--- clock log"; cat "$work/clock.log"; exit 1; }
exit 0
