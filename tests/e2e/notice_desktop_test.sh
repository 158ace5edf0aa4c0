#!/usr/bin/env bash
# The alarm notice as a user meets it, on a real X server with a window manager: handed an alarm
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

start_desktop || { echo "FAIL: the desktop (Xvfb, openbox) did not start"; exit 1; }

dbus-monitor --session "type='signal',interface='org.tockwise.AlarmMsg'" >"$work/bus.log" 2>&1 &
pids+=($!)
sleep 0.3
# The number of AlarmMsg broadcasts with that code seen on the bus.
bus_count() { grep -A1 'member=AlarmMsg' "$work/bus.log" | grep -cE "^ +u?int(16|32) $1\$"; }

# The visible window of the notice with that title.
notice_window() {
  xdotool search --all --onlyvisible --pid "$notice" --name "$1" 2>/dev/null | head -n1
}
# The state its icon's picture shows.
icon_state() {
  local window
  window=$(notice_window '^ 07:05 am $')
  [ -n "$window" ] && "$bin/grab_screen" "$work/icon.png" "$window" 2>/dev/null &&
    "$bin/notice_probe" state "$work/icon.png"
}
icon_is() { [ "$(icon_state)" = "$1" ]; }
is_above() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
open_notice() { notice_window '^Tockwise Alarm$'; }
notice_is_open() { [ -n "$(open_notice)" ]; }
notice_is_closed() { [ -z "$(open_notice)" ]; }
icon_is_shown() { [ -n "$(notice_window '^ 07:05 am $')" ]; }
reported_done() { [ "$(bus_count 1)" -ge 1 ]; }
grab_notice() { "$bin/grab_screen" "$1" "$(open_notice)" 2>/dev/null; }

"$bin/tw_alarm" >"$work/notice.log" 2>&1 &
notice=$!
pids+=($notice)
if wait_for 100 xdotool search --all --onlyvisible --pid "$notice" --name '^ 12:00 am $'; then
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
if wait_for 50 xdotool search --all --onlyvisible --pid "$notice" --name '^ 07:05 am $'; then
  pass "the icon is titled with the alarm's time"
else
  fail "no icon titled ' 07:05 am '"
fi
icon=$(notice_window '^ 07:05 am $')
wait_for 30 icon_is alarm && pass "the icon shows the ringing bell" || fail "icon state: $(icon_state)"
is_above "$icon" && pass "the ringing icon is top-most" || fail "the ringing icon is not top-most"

# A right click snoozes. Leaving the top-most band gives the icon a new X window.
xdotool mousemove --window "$icon" 20 20 click 3
if wait_for 30 icon_is snooze; then
  pass "a right click shows the snooze icon"
else
  fail "no snooze icon after a right click: $(icon_state)"
fi
"$bin/grab_screen" "$shots/notice-snoozed.png" "$(notice_window '^ 07:05 am $')" 2>/dev/null
! is_above "$(notice_window '^ 07:05 am $')" && pass "the snoozed icon is no longer top-most" ||
  fail "the snoozed icon is still top-most"
[ "$(bus_count 1)" -eq 0 ] && pass "snoozing does not report" || fail "snoozing reported done"

# A click opens the menu, which acknowledges the alarm and tells the clock.
icon=$(notice_window '^ 07:05 am $')
xdotool mousemove --window "$icon" 20 20 click 1
wait_for 30 reported_done && pass "acknowledging told the clock" ||
  fail "no AM_DISPATCHER_DONE after acknowledging"
# The menu stands over the icon; once it is closed the icon shows again.
xdotool key Escape
if wait_for 30 icon_is acked; then
  pass "a click acknowledges: the yellow bell"
else
  fail "no acknowledged icon after a click: $(icon_state)"
fi

# A double click opens the notice.
icon=$(notice_window '^ 07:05 am $')
xdotool mousemove --window "$icon" 20 20 click --repeat 2 --delay 80 1
if wait_for 50 notice_is_open; then
  pass "a double click opens the notice titled 'Tockwise Alarm'"
else
  fail "no window titled 'Tockwise Alarm' after a double click"
fi
window=$(open_notice)
sleep 0.5
geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: //p')
[ "$geometry" = "426x266" ] && pass "the notice is a third of the screen each way" ||
  fail "the notice measures $geometry, not 426x266"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
grab_notice "$work/top.png"
cp "$work/top.png" "$shots/notice-open.png" && pass "screenshot in $shots/notice-open.png"

xdotool key Next
sleep 0.5
grab_notice "$work/page.png"
! cmp -s "$work/top.png" "$work/page.png" && pass "Page Down scrolls" || fail "Page Down did not scroll"
xdotool key End
sleep 0.5
grab_notice "$work/end.png"
cp "$work/end.png" "$shots/notice-end.png"
! cmp -s "$work/page.png" "$work/end.png" && pass "End scrolls further" || fail "End did not scroll"
xdotool key Home
sleep 0.5
grab_notice "$work/home.png"
cmp -s "$work/top.png" "$work/home.png" && pass "Home comes back to the same picture as the start" ||
  fail "Home does not show what the notice showed first"

# Escape puts the notice back as an icon, viewed, with the time as its title.
xdotool key Escape
if wait_for 30 xdotool search --all --onlyvisible --pid "$notice" --name '^ 07:05 am $'; then
  pass "Escape turns the notice back into its icon"
else
  fail "no icon after Escape"
fi
wait_for 30 icon_is viewed && pass "the icon shows the viewed bell" || fail "icon state: $(icon_state)"

# The window manager's minimize does the same, and the notice opens again from the icon.
icon=$(notice_window '^ 07:05 am $')
xdotool mousemove --window "$icon" 20 20 click --repeat 2 --delay 80 1
wait_for 50 notice_is_open || fail "the notice did not open again"
xdotool windowminimize "$(open_notice)"
if wait_for 30 notice_is_closed && wait_for 30 icon_is_shown; then
  pass "minimizing the notice turns it back into its icon"
else
  fail "after minimizing: $(xdotool search --all --onlyvisible --pid "$notice" --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
fi

# Close on the open notice ends the program, and the clock is not told a second time.
icon=$(notice_window '^ 07:05 am $')
xdotool mousemove --window "$icon" 20 20 click --repeat 2 --delay 80 1
wait_for 50 notice_is_open || fail "the notice did not open again"
xdotool windowactivate --sync "$(open_notice)" 2>/dev/null
xdotool key alt+F4
if wait_for 50 bash -c "! kill -0 $notice 2>/dev/null"; then
  wait "$notice"
  status=$?
  [ "$status" -eq 0 ] && pass "Close ended the notice with status 0" ||
    fail "Close ended it with status $status"
else
  fail "the notice did not end on Close"
fi
sleep 0.3
[ "$(bus_count 1)" -eq 1 ] && pass "the clock was told exactly once" ||
  fail "AM_DISPATCHER_DONE seen $(bus_count 1) times"

[ "$failures" -eq 0 ] || { echo "--- notice log"; cat "$work/notice.log"; echo "--- bus"; cat "$work/bus.log"; }
exit "$failures"
