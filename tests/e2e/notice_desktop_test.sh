#!/usr/bin/env bash
# The notice as a user meets it, on a real X server with a window manager: handed an alarm
# as the clock hands it, the notice is a top-most red bell titled with the alarm's time; a right
# click snoozes it, a click acknowledges it (the clock is told once), a double click opens the
# notice, Page Down and End scroll it, Escape or minimizing puts it back as an icon, and Close
# ends it.
# Usage: notice_desktop_test.sh <bin folder> <folder for screenshots>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=${1:?bin folder}
shots=${2:?screenshot folder}
export TOCKWISE_HOME="$work/home"
mkdir -p "$TOCKWISE_HOME" "$shots"

start_desktop
watch_bus

notice_title='^ 07:05 am $'
open_notice() { visible_window '^Tockwise Alarm$' "$notice"; }
notice_is_open() { [ -n "$(open_notice)" ]; }
notice_is_closed() { [ -z "$(open_notice)" ]; }
icon_is_shown() { [ -n "$(notice_icon)" ]; }
reported_done() { [ "$(bus_count 1)" -ge 1 ]; }

"$bin/tw_alarm" >"$work/notice.log" 2>&1 &
notice=$!
pids+=($notice)
if wait_for_window '^ 12:00 am $' "$notice" >/dev/null; then
  pass "a notice without an alarm waits as an icon titled 12:00 am"
else
  fail "no icon titled ' 12:00 am '; windows: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
fi

lines=()
for n in $(seq 1 40); do lines+=("Line $n of a long message"); done
if "$bin/notice_probe" offer 7 5 0x00C0FFC0 "Water the plants" "${lines[@]}"; then
  pass "the notice took the offered alarm"
else
  fail "the notice did not take the offered alarm"
fi
if icon=$(wait_for_window "$notice_title" "$notice"); then
  pass "the icon is titled with the alarm's time"
else
  fail "no icon titled ' 07:05 am '"
fi
wait_for "$patience" icon_is alarm && pass "the icon shows the ringing bell" || fail "icon state: $(icon_state)"
is_above "$icon" && pass "the ringing icon is top-most" || fail "the ringing icon is not top-most"

# A right click snoozes.
xdotool mousemove --window "$icon" 20 20 click 3
if wait_for "$patience" icon_is snooze; then
  pass "a right click shows the snooze icon"
else
  fail "no snooze icon after a right click: $(icon_state)"
fi
grab_settled "$shots/notice-snoozed.png" "$(notice_icon)"
not_above() { ! is_above; }
wait_for "$patience" not_above && pass "the snoozed icon is no longer top-most" ||
  fail "the snoozed icon is still top-most"
bus_settled || fail "the bus watch does not answer"
[ "$(bus_count 1)" -eq 0 ] && pass "snoozing does not report" || fail "snoozing reported done"

# A click opens the menu, which acknowledges the alarm and tells the clock.
icon=$(notice_icon)
xdotool mousemove --window "$icon" 20 20 click 1
wait_for "$patience" reported_done && pass "acknowledging told the clock" ||
  fail "no AM_DISPATCHER_DONE after acknowledging"
# The menu stands over the icon; once it is closed the icon shows again.
close_notice_menu
if wait_for "$patience" icon_is acked; then
  pass "a click acknowledges: the yellow bell"
else
  fail "no acknowledged icon after a click: $(icon_state)"
fi

# A double click opens the notice.
icon=$(notice_icon)
xdotool mousemove --window "$icon" 20 20 click --repeat 2 --delay 80 1
if wait_for "$patience" notice_is_open; then
  pass "a double click opens the notice titled 'Tockwise Alarm'"
else
  fail "no window titled 'Tockwise Alarm' after a double click"
fi
window=$(open_notice)
geometry() { xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p'; }
measures() { [ "$(geometry)" = "$1" ]; }
wait_for "$patience" measures 426x266 && pass "the notice is a third of the screen each way" ||
  fail "the notice measures $(geometry), not 426x266"
keyboard_to "$window"
grab_settled "$work/top.png" "$window"
cp "$work/top.png" "$shots/notice-open.png" && pass "screenshot in $shots/notice-open.png"

# Each key changes the picture; what it shows once it has settled is compared.
xdotool key Next
wait_for "$patience" picture_differs "$window" "$work/top.png" && pass "Page Down scrolls" ||
  fail "Page Down did not scroll"
grab_settled "$work/page.png" "$window"
xdotool key End
wait_for "$patience" picture_differs "$window" "$work/page.png" && pass "End scrolls further" ||
  fail "End did not scroll"
grab_settled "$shots/notice-end.png" "$window"
xdotool key Home
wait_for "$patience" picture_is "$window" "$work/top.png" &&
  pass "Home comes back to the same picture as the start" ||
  fail "Home does not show what the notice showed first"

# Escape puts the notice back as an icon, viewed, with the time as its title.
xdotool key Escape
if wait_for "$patience" icon_is_shown; then
  pass "Escape turns the notice back into its icon"
else
  fail "no icon after Escape"
fi
wait_for "$patience" icon_is viewed && pass "the icon shows the viewed bell" || fail "icon state: $(icon_state)"

# The window manager's minimize does the same, and the notice opens again from the icon.
icon=$(notice_icon)
xdotool mousemove --window "$icon" 20 20 click --repeat 2 --delay 80 1
wait_for "$patience" notice_is_open || fail "the notice did not open again"
xdotool windowminimize "$(open_notice)"
if wait_for "$patience" notice_is_closed && wait_for "$patience" icon_is_shown; then
  pass "minimizing the notice turns it back into its icon"
else
  fail "after minimizing: $(xdotool search --all --onlyvisible --pid "$notice" --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
fi

# Close on the open notice ends the program, and the clock is not told a second time.
icon=$(notice_icon)
xdotool mousemove --window "$icon" 20 20 click --repeat 2 --delay 80 1
wait_for "$patience" notice_is_open || fail "the notice did not open again"
keyboard_to "$(open_notice)"
xdotool key alt+F4
if wait_for "$patience" ended "$notice"; then
  wait "$notice"
  status=$?
  [ "$status" -eq 0 ] && pass "Close ended the notice with status 0" ||
    fail "Close ended it with status $status"
else
  fail "the notice did not end on Close"
fi
# Whatever the notice sent before it ended is on the bus before a marker sent after it.
bus_settled || fail "the bus watch does not answer"
[ "$(bus_count 1)" -eq 1 ] && pass "the clock was told exactly once" ||
  fail "AM_DISPATCHER_DONE seen $(bus_count 1) times"

# Without a mouse: a second notice, given the keyboard, is acknowledged by the desktop's menu key
# (openbox keeps Alt+Space for its own window menu); the menu opens and the clock is told.
"$bin/tw_alarm" >"$work/notice2.log" 2>&1 &
notice=$!
pids+=($notice)
notice_title='^ 08:15 am $'
wait_for_window '^ 12:00 am $' "$notice" >/dev/null || fail "the second notice showed no icon"
"$bin/notice_probe" offer 8 15 0x00C0FFC0 "Feed the cat" || fail "the second notice took no alarm"
if icon=$(wait_for_window "$notice_title" "$notice"); then
  wait_for "$patience" icon_is alarm || fail "the second icon does not ring: $(icon_state)"
  keyboard_to "$icon"
  xdotool key shift+F10
  wait_for "$patience" notice_menu_shown && pass "Shift+F10 opens the notice's menu" ||
    fail "no menu after Shift+F10"
  close_notice_menu
  wait_for "$patience" icon_is acked && pass "the keyboard acknowledges: the yellow bell" ||
    fail "no acknowledged icon after Shift+F10: $(icon_state)"
  bus_settled || fail "the bus watch does not answer"
  [ "$(bus_count 1)" -eq 2 ] && pass "acknowledging from the keyboard told the clock" ||
    fail "AM_DISPATCHER_DONE seen $(bus_count 1) times in all"
else
  fail "no icon titled ' 08:15 am '"
fi

[ "$failures" -eq 0 ] || { echo "--- notice log"; cat "$work/notice.log"; echo "--- bus"; cat "$work/bus.log"; }
exit $((failures > 0))
