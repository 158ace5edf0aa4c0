#!/usr/bin/env bash
# An alarm under edit is safe whatever ends the clock, on a real X server with a window manager.
# With Edit Alarm open over Modify Alarms and a change typed in, the clock is ended by SIGTERM (a
# logout), SIGHUP, SIGINT and SIGKILL: the alarm file is read back unchanged, byte for byte, and
# the three signals it can catch end it as Close does, with status 0. While the alarm is under
# edit it does not ring, though its minute has come; Cancel leaves the file as it was, and then it
# rings. OK puts the changed alarm in its place in one rewrite: the backup is the file as it was.
# Help opened from Modify Alarms takes the keyboard and scrolls while the dialog stays open.
# Usage: edit_safety_test.sh <bin folder>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=${1:?bin folder}
export TOCKWISE_HOME="$work/home"
alarms="$TOCKWISE_HOME/tockwise.dat"
mkdir -p "$TOCKWISE_HOME"

start_desktop

# 10:00 am on Saturday 7 March 2026 (day 65), once, "Call Ann"; 8:30 am on 1 April 2026 (day 90),
# daily, "Pills". Each record: six little-endian 16-bit numbers, the colour, the message.
call_ann() { printf '\x08\x00\xea\x07\x41\x00%b\x00\x00\x00\xe8\x03\xff\xff\x80\x00Call Ann' "$1"; }
pills() { printf '\x05\x00\xea\x07\x5a\x00\x08\x00\x1e\x00\xe9\x03\xff\xff\x80\x00Pills'; }
call_ann '\x0a' >"$work/original.dat"
pills >>"$work/original.dat"

notices() { pgrep -P "$clock" -x tw_alarm; }
# The notices this test's clocks started, also those that outlived their clock: they carry this
# test's alarm folder. Other tests run their own notices beside this one.
own_notices() {
  local notice
  for notice in $(pgrep -x tw_alarm); do
    tr '\0' '\n' <"/proc/$notice/environ" 2>/dev/null | grep -qxF "TOCKWISE_HOME=$TOCKWISE_HOME" &&
      echo "$notice"
  done
}
before_cleanup() {
  local notice
  for notice in $(own_notices); do stop_process "$notice"; done
}

# A clock at 09:58:30 on that Saturday with the two alarms, its Modify Alarms open and in it Edit
# Alarm on the first line, Call Ann, with the hour typed over as 11 and not stored. $1 "time"
# switches the icon's title to the time first.
open_edit() {
  rm -f "$TOCKWISE_HOME"/tockwise.*
  cp "$work/original.dat" "$alarms"
  printf '[Alarms]\nNumAlarms=2\n' >"$TOCKWISE_HOME/tockwise.ini"
  start_clock "$bin/tockwise" "$work/clock.log" '2026-03-07 09:58:30'
  icon=$(wait_for_window '^Sat Mar 07$') ||
    { fail "the clock showed no icon"; cat "$work/clock.log"; return 1; }
  if [ "${1:-}" = time ]; then
    xdotool mousemove --window "$icon" 20 20 click 3
    wait_for_window '^ 09:5[89] am $' >/dev/null || { fail "the title did not show the time"; return 1; }
  fi
  keyboard_to "$icon"
  xdotool key --clearmodifiers alt+F8
  modify=$(wait_for_window '^Modify Alarms$') || { fail "Alt+F8 opened no Modify Alarms"; return 1; }
  keyboard_to "$modify"
  xdotool key Tab space
  edit=$(wait_for_window '^Alarm$') || { fail "Edit opened no Alarm dialog"; return 1; }
  keyboard_to "$edit"
  xdotool type --delay 50 11
  return 0
}

# The clock ended by each signal with both dialogs open.
for signal in TERM HUP INT KILL; do
  open_edit || continue
  kill -s "$signal" "$clock"
  if ! wait_for "$patience" ended "$clock"; then
    fail "SIG$signal did not end the clock"
    stop_process "$clock"
    continue
  fi
  wait "$clock"
  status=$?
  if cmp -s "$alarms" "$work/original.dat"; then
    pass "SIG$signal with Edit Alarm open: the alarm file is unchanged"
  else
    fail "SIG$signal with Edit Alarm open changed the alarm file: $(od -An -c "$alarms" 2>/dev/null | tr -s ' \n' ' ')"
  fi
  if [ "$signal" = KILL ]; then
    [ "$status" -eq 137 ] || fail "SIGKILL: status $status"
  elif [ "$status" -eq 0 ]; then
    pass "SIG$signal ends the clock as Close does, with status 0"
  else
    fail "SIG$signal ended the clock with status $status"; cat "$work/clock.log"
  fi
done

# Its minute comes while Call Ann is under edit: the clock's title moves on to 10:00 and no notice
# starts. Cancel leaves the file as it was, and then the alarm rings.
if open_edit time; then
  set_time '2026-03-07 10:00:30'
  if wait_for_window '^ 10:0[0-9] am $' >/dev/null; then
    if [ -z "$(notices)" ] && cmp -s "$alarms" "$work/original.dat"; then
      pass "an alarm under edit does not ring when its minute comes"
    else
      fail "an alarm under edit rang or changed: notices $(notices | tr '\n' ' ')"
    fi
  else
    fail "the clock's title did not reach 10:00: $(window_titles "$clock")"
  fi
  xdotool key Escape
  wait_until_gone '^Alarm$' || fail "Esc did not close Edit Alarm"
  if cmp -s "$alarms" "$work/original.dat"; then
    pass "Cancel leaves the alarm file byte for byte as it was"
  else
    fail "Cancel changed the alarm file: $(od -An -c "$alarms" 2>/dev/null | tr -s ' \n' ' ')"
  fi
  if wait_for "$patience" notices; then
    pass "once the edit ends, the alarm whose minute came rings"
  else
    fail "the alarm did not ring after Cancel"
  fi
  before_cleanup
  stop_process "$clock"
fi

# OK: the changed record stands where the original stood, and the backup is the file as it was
# before, as one rewrite leaves it.
if open_edit; then
  xdotool key Return
  wait_until_gone '^Alarm$' || fail "Enter did not close Edit Alarm"
  { call_ann '\x0b'; pills; } >"$work/changed.dat"
  if wait_for "$patience" cmp -s "$alarms" "$work/changed.dat"; then
    pass "OK puts the changed alarm in the place of the original"
  else
    fail "after OK the alarm file is: $(od -An -c "$alarms" 2>/dev/null | tr -s ' \n' ' ')"
  fi
  if cmp -s "$TOCKWISE_HOME/tockwise.old" "$work/original.dat"; then
    pass "OK changed the file in one rewrite: the backup is the file before it"
  else
    fail "the backup is not the file before the edit: $(od -An -c "$TOCKWISE_HOME/tockwise.old" 2>/dev/null | tr -s ' \n' ' ')"
  fi
  stop_process "$clock"
fi

# Help from Modify Alarms: the help window takes the keyboard and scrolls while the dialog stays
# open. A window that a modal dialog blocks hands the keyboard straight back to the dialog.
rm -f "$TOCKWISE_HOME"/tockwise.*
cp "$work/original.dat" "$alarms"
start_clock "$bin/tockwise" "$work/clock.log" '2026-03-07 09:58:30'
if icon=$(wait_for_window '^Sat Mar 07$'); then
  keyboard_to "$icon"
  xdotool key --clearmodifiers alt+F8
  if modify=$(wait_for_window '^Modify Alarms$'); then
    keyboard_to "$modify"
    xdotool key Tab Tab Tab Tab space
    if help=$(wait_for_window '^Tockwise Help$'); then
      xdotool windowactivate "$help" 2>/dev/null
      if wait_for "$patience" has_keyboard "$help"; then
        pass "help opened from Modify Alarms takes the keyboard"
        grab_settled "$work/help-before.png" "$help"
        xdotool key Prior
        if wait_for "$patience" picture_differs "$help" "$work/help-before.png"; then
          pass "Page Up scrolls the help window"
        else
          fail "Page Up did not scroll the help window"
        fi
      else
        fail "the help window did not get the keyboard; it is with $(xdotool getwindowfocus 2>/dev/null)"
      fi
      [ -n "$(visible_window '^Modify Alarms$')" ] || fail "Modify Alarms closed while help was read"
    else
      fail "Help in Modify Alarms showed no help window"
    fi
  else
    fail "Alt+F8 opened no Modify Alarms"
  fi
else
  fail "the clock showed no icon"
fi
stop_process "$clock"

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
