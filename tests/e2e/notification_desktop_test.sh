#!/usr/bin/env bash
# The alarm's desktop notification, with a real notification server (dunst) on the test's own
# bus and X server: a notice that takes an alarm posts one notification with the alarm's time and
# message, and a reminder posts it again in its place; acknowledging the bell takes it back; the
# notification's default action opens the notice and its "Snooze" snoozes it; a signal in the
# server's name from anyone else is not heard; with Notify=0 nothing is posted; with no server the
# alarm still reaches its bell. A server that the bus starts on demand is started by the alarm and
# shows it; a server that answers slowly gets the message escaped just where it reads markup.
# Usage: notification_desktop_test.sh <bin folder> <folder for screenshots>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
need dunst dunstctl
bin=${1:?bin folder}
shots=${2:?screenshot folder}
export TOCKWISE_HOME="$work/home"
ini="$TOCKWISE_HOME/tockwise.ini"
mkdir -p "$TOCKWISE_HOME" "$shots"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_desktop || { echo "FAIL: the desktop (Xvfb, openbox) did not start"; exit 1; }

# A bus of the test's own whose only services to start on demand are those in $services, so that
# no notification server of the machine's is started by a notice.
services="$work/services"
mkdir -p "$services"
cat >"$work/bus.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <servicedir>$services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/bus-address" \
  >"$work/bus-daemon.log" 2>&1 &
pids+=($!)
wait_for 100 test -s "$work/bus-address" || { echo "FAIL: the test's bus did not start"; exit 1; }
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS

# dunst's context menu is a dmenu; this one chooses the notification's Snooze.
cat >"$work/choose-snooze" <<'CHOOSER'
#!/bin/sh
grep -m1 'Snooze'
CHOOSER
chmod +x "$work/choose-snooze"
cat >"$work/dunstrc" <<CONFIG
[global]
    dmenu = $work/choose-snooze
    history_length = 50
    # Markup in the body, as dunst's own configuration has it, so the message's is escaped.
    markup = full
    # Beside the notices' bells, which take the bottom row, for the screenshot.
    origin = bottom-left
    offset = 520x12
CONFIG

dunst -config "$work/dunstrc" >"$work/dunst.log" 2>&1 &
server=$!
pids+=($server)
server_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
    grep -q 'boolean true'
}
wait_for 100 server_on_bus || { echo "FAIL: dunst did not come onto the bus: $(cat "$work/dunst.log")"; exit 1; }

# Everything said to and by the notification server, and the AlarmMsg broadcasts, in bus order.
dbus-monitor --session "interface='org.freedesktop.Notifications'" \
  "type='signal',interface='org.tockwise.AlarmMsg'" "type='method_return'" >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for 50 grep -q 'NameAcquired\|member=' "$work/bus.log" || sleep 0.3

displayed() { dunstctl count displayed 2>/dev/null; }
displayed_is() { [ "$(displayed)" = "$1" ]; }
# The bus log from line $1 on.
log_since() { tail -n +"$1" "$work/bus.log"; }
log_mark() { wc -l <"$work/bus.log"; }
# AlarmMsg broadcasts with that code since line $2.
alarm_msgs() { log_since "$2" | grep -A1 'member=AlarmMsg' | grep -cE "^ +u?int(16|32) $1\$"; }
notify_calls() { log_since "$1" | grep -c 'member=Notify$'; }
# Whether a Notify since line $mark carries the text $1.
notify_logged_with() { log_since "$mark" | sed -n '/member=Notify$/,/member=/p' | grep -qF -- "$1"; }

notice_window() {
  xdotool search --all --onlyvisible --pid "$notice" --name "$1" 2>/dev/null | head -n1
}
icon_state() {
  local window
  window=$(notice_window '^ 07:05 am $')
  [ -n "$window" ] && "$bin/grab_screen" "$work/icon.png" "$window" 2>/dev/null &&
    "$bin/notice_probe" state "$work/icon.png"
}
icon_is() { [ "$(icon_state)" = "$1" ]; }
notice_is_open() { [ -n "$(notice_window '^Tockwise Alarm$')" ]; }

# Starts a notice and hands it the alarm of 7:05 with the message lines given, or else a message
# of two lines, one with the characters of markup.
start_notice() {
  local lines=("$@")
  [ "${#lines[@]}" -gt 0 ] || lines=("Water the plants" "& the <lemon> tree")
  "$bin/tw_alarm" >"$work/notice.log" 2>&1 &
  notice=$!
  pids+=($notice)
  wait_for 100 xdotool search --all --onlyvisible --pid "$notice" --name '^ 12:00 am $' ||
    fail "the notice's icon did not show"
  "$bin/notice_probe" offer 7 5 0x00C0FFC0 "${lines[@]}" ||
    fail "the notice did not take the offered alarm"
  wait_for 50 xdotool search --all --onlyvisible --pid "$notice" --name '^ 07:05 am $' ||
    fail "no icon titled ' 07:05 am '"
}
end_notice() {
  kill "$notice" 2>/dev/null
  wait "$notice" 2>/dev/null
}
# Acknowledges the bell with a click, which opens its menu, and closes the menu again.
acknowledge() {
  local mark
  mark=$(log_mark)
  xdotool mousemove --window "$(notice_window '^ 07:05 am $')" 20 20 click 1
  wait_for 50 eval '[ "$(alarm_msgs 1 '"$mark"')" -ge 1 ]' || fail "acknowledging did not report"
  xdotool key Escape
}

# --- An alarm posts one notification with its time and message; a reminder posts it again in
# its place; acknowledging takes it back.
printf '[Alarms]\nRemindTime=1\n' >"$ini"
mark=$(log_mark)
start_notice
if wait_for 100 displayed_is 1; then
  pass "the server holds one notification"
else
  fail "the server holds $(displayed) notifications; dunst: $(tail -5 "$work/dunst.log")"
fi
wait_for 100 eval '[ "$(notify_calls "$mark")" -ge 1 ]' || fail "the watch of the bus saw no Notify"
call=$(log_since "$mark" | sed -n '/member=Notify$/,/member=/p')
expect_in_call() {
  grep -qE -- "$1" <<<"$call" && pass "the notification: $2" || fail "the notification lacks $2: $call"
}
expect_in_call 'string "Tockwise"' "the application name Tockwise"
expect_in_call 'string "07:05 am"' "the alarm's time as summary"
expect_in_call 'string "Water the plants' "the message as body"
# dunst shows markup in the body, so the message's own is escaped.
expect_in_call '&amp; the &lt;lemon&gt; tree"' "the message's second line, its markup escaped"
expect_in_call 'string "snooze"' "a snooze action"
expect_in_call 'string "Snooze"' "labelled Snooze"
expect_in_call 'string "default"' "a default action"
grep -A1 '"urgency"' <<<"$call" | grep -q 'byte 2' && pass "the notification is critical" ||
  fail "the urgency is not critical"
grep -A1 '"resident"' <<<"$call" | grep -q 'boolean true' && pass "the notification is resident" ||
  fail "not resident"
grep -A1 '"suppress-sound"' <<<"$call" | grep -q 'boolean true' &&
  pass "the server is asked for no sound" || fail "no suppress-sound hint"
grep -q '"image-data"' <<<"$call" && pass "the clock face goes as its picture" || fail "no image-data"
"$bin/grab_screen" "$shots/notification-beside-bell.png" 2>/dev/null

# A minute's tick, as the clock broadcasts it, brings the reminder.
"$bin/notice_probe" ticks 1 || fail "the tick was not sent"
if wait_for 50 eval '[ "$(notify_calls "$mark")" -ge 2 ]'; then
  pass "a reminder posts the notification again"
else
  fail "no second Notify after a reminder"
fi
replaces=$(log_since "$mark" | grep -A2 'member=Notify$' | sed -n 's/^ *uint32 \([0-9]*\)$/\1/p' | tail -n1)
[ -n "$replaces" ] && [ "$replaces" -ne 0 ] && pass "the reminder's post replaces the first" ||
  fail "the reminder's Notify replaces id '$replaces'"
wait_for 30 displayed_is 1 && pass "the server still holds one notification" ||
  fail "the server holds $(displayed) notifications after the reminder"
rm -f "$ini"

# A signal in the server's name from another program is not heard: the notice stays as it is.
for id in 1 2 3 4 5 6 7 8; do
  dbus-send --session --type=signal /org/freedesktop/Notifications \
    org.freedesktop.Notifications.ActionInvoked "uint32:$id" string:default
done
acknowledge
if wait_for 50 displayed_is 0; then
  pass "acknowledging the bell withdraws the notification"
else
  fail "the server still shows $(displayed) notifications after acknowledging"
fi
log_since "$mark" | grep -A2 'member=NotificationClosed' | grep -q 'uint32 3' &&
  pass "the server reports it closed by the notice" || fail "no NotificationClosed for reason 3"
dunstctl history 2>/dev/null | grep -q 'Water the plants' &&
  pass "the server's history holds the message" || fail "the history lacks the message"
wait_for 30 icon_is acked && pass "the bell is acknowledged" || fail "icon state: $(icon_state)"
notice_is_open && fail "a forged ActionInvoked opened the notice" ||
  pass "a forged ActionInvoked from another sender is not heard"
end_notice

# --- The default action opens the notice, which takes the notification back.
mark=$(log_mark)
start_notice
wait_for 100 displayed_is 1 || fail "no notification for the second notice"
dunstctl action 0
if wait_for 50 notice_is_open; then
  pass "the notification's default action opens the notice"
else
  fail "the default action did not open the notice"
fi
wait_for 50 displayed_is 0 && pass "opening the notice withdraws the notification" ||
  fail "the server still shows $(displayed) notifications after opening"
end_notice

# --- Snooze from the notification snoozes the bell.
start_notice
wait_for 100 displayed_is 1 || fail "no notification for the third notice"
wait_for 30 icon_is alarm || fail "the bell does not ring: $(icon_state)"
dunstctl context
if wait_for 50 icon_is snooze; then
  pass "the notification's Snooze snoozes the bell"
else
  fail "no snooze icon after choosing Snooze: $(icon_state)"
fi
end_notice
wait_for 50 displayed_is 0 && pass "a notice that ends takes its notification with it" ||
  fail "$(displayed) notifications left after the notice ended"

# --- Notify=0: nothing is posted. The bell's report goes on the same connection after any
# Notify, so once it is seen, a Notify would have been seen too.
printf '[Alarms]\nNotify=0\n' >"$ini"
mark=$(log_mark)
start_notice
wait_for 30 icon_is alarm && pass "with Notify=0 the bell still rings" || fail "icon state: $(icon_state)"
acknowledge
[ "$(notify_calls "$mark")" -eq 0 ] && pass "with Notify=0 nothing is posted" ||
  fail "$(notify_calls "$mark") notifications posted with Notify=0"
end_notice
rm -f "$ini"

# --- No server on the bus: the alarm reaches its bell and the notice says nothing.
kill "$server"
wait "$server" 2>/dev/null
wait_for 50 eval '! server_on_bus' || fail "dunst did not leave the bus"
mark=$(log_mark)
start_notice
wait_for 30 icon_is alarm && pass "with no server the alarm reaches its bell" ||
  fail "icon state: $(icon_state)"
acknowledge
[ ! -s "$work/notice.log" ] && pass "the notice says nothing" ||
  fail "the notice said: $(cat "$work/notice.log")"
server_on_bus && fail "posting started a notification server" ||
  pass "no notification server was started for the notice"
end_notice

bus_call() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    "org.freedesktop.DBus.$1" "${@:2}" 2>/dev/null
}
server_activatable() { bus_call ListActivatableNames | grep -q '"org.freedesktop.Notifications"'; }
# Ends the notification server that owns the name now, however it was started.
stop_server() {
  local pid
  pid=$(bus_call GetConnectionUnixProcessID string:org.freedesktop.Notifications |
    sed -n 's/^ *uint32 \([0-9]*\)$/\1/p')
  [ -n "$pid" ] && stop_process "$pid"
  wait_for 50 eval '! server_on_bus' || fail "the notification server did not leave the bus"
}

# --- dunst started on demand by the bus, as Debian starts it: no server runs when the alarm
# rings, and its notification still arrives. dunstctl would start dunst itself, so it is asked
# only once dunst is on the bus.
cat >"$services/org.freedesktop.Notifications.service" <<SERVICE
[D-BUS Service]
Name=org.freedesktop.Notifications
Exec=/usr/bin/env DISPLAY=$DISPLAY $(command -v dunst) -config $work/dunstrc
SERVICE
bus_call ReloadConfig >/dev/null
wait_for 100 server_activatable || fail "the bus does not offer dunst on demand"
server_on_bus && fail "a notification server runs before the alarm rings"
mark=$(log_mark)
start_notice
if wait_for "$patience" server_on_bus; then
  pass "the ringing alarm has the bus start dunst"
  wait_for "$patience" displayed_is 1 && pass "dunst started on demand shows the notification" ||
    fail "dunst started on demand holds $(displayed) notifications"
  # The watch of the bus sees the call on a connection of its own, maybe after dunst has shown it.
  wait_for "$patience" notify_logged_with '&amp; the &lt;lemon&gt; tree"' &&
    pass "dunst started on demand gets the message escaped" ||
    fail "dunst started on demand did not get the message escaped: $(log_since "$mark" | grep -A8 'member=Notify$')"
  end_notice
  # What the server shows no longer is in its history: it is read back from there.
  wait_for "$patience" displayed_is 0
  dunstctl history 2>/dev/null | grep -q 'Water the plants' &&
    pass "the history of dunst started on demand holds the message" ||
    fail "the history of dunst started on demand lacks the message"
else
  fail "no notification server was started for the ringing alarm"
  end_notice
fi
stop_server
rm -f "$services/org.freedesktop.Notifications.service"
bus_call ReloadConfig >/dev/null
wait_for 100 eval '! server_activatable' || fail "the bus still offers dunst on demand"

# --- A server that answers its GetCapabilities slowly: the notification waits for the answer, and
# a message of markup is escaped for a server that reads markup and is sent as it is written to
# one that does not.
message='Call <b>Bob</b> at <a href="https://example.org/">the office</a> <img src="file:///tmp/face.png">'
escaped='Call &lt;b&gt;Bob&lt;/b&gt; at &lt;a href=&quot;https://example.org/&quot;&gt;the office&lt;/a&gt; &lt;img src=&quot;file:///tmp/face.png&quot;&gt;'
for kind in markup plain; do
  record="$work/stand-in-$kind.log"
  "$bin/notification_stand_in" "$record" 3000 "$kind" >"$work/stand-in.log" 2>&1 &
  stand_in=$!
  pids+=($stand_in)
  wait_for 100 server_on_bus || fail "the stand-in server did not come onto the bus"
  start_notice "$message"
  if wait_for "$patience" grep -q '^Notify ' "$record"; then
    expected=$([ "$kind" = markup ] && echo "$escaped" || echo "$message")
    grep -qxF "Notify $expected" "$record" &&
      pass "a slow $kind server gets the message's markup as it must" ||
      fail "a slow $kind server got: $(grep '^Notify ' "$record")"
    answered=$(grep -n -m1 '^GetCapabilities answered' "$record" | cut -d: -f1)
    posted=$(grep -n -m1 '^Notify ' "$record" | cut -d: -f1)
    [ -n "$answered" ] && [ "$answered" -lt "$posted" ] &&
      pass "the notice waited for the slow $kind server's capabilities" ||
      fail "the notice posted before the slow $kind server answered: $(tr '\n' '|' <"$record")"
  else
    fail "the slow $kind server got no notification: $(tr '\n' '|' <"$record" 2>/dev/null)"
  fi
  end_notice
  stop_process "$stand_in"
  wait_for 50 eval '! server_on_bus' || fail "the stand-in server did not leave the bus"
done

[ "$failures" -eq 0 ] && echo "all notification checks passed" && exit 0
echo "$failures notification checks failed"
exit 1
