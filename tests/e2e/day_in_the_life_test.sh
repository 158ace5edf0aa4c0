#!/usr/bin/env bash
# A day in the life of an alarm, as a user lives it on a real X server with a window manager, a
# sound server of its own and a clock moved by libfaketime: Set Alarm from Alt+F7 filled in with
# keys alone, Close on the menu and a fresh start of the clock, then the alarm's minute comes. The
# notice is seen (a window titled with the alarm's time) and the alarm heard (a stream on the
# null sink); a right click snoozes it through one reminder, the next reminder is heard, a click
# acknowledges it, a double click opens it, and Close ends it. The alarm file is checked at every
# step: the typed record after OK, unchanged across the restart, moved on a day once it fired.
# Usage: day_in_the_life_test.sh <bin folder> <folder for screenshots>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=${1:?bin folder}
shots=${2:?screenshot folder}
export TOCKWISE_HOME="$work/home"
export TZ=UTC
alarms="$TOCKWISE_HOME/tockwise.dat"
ini="$TOCKWISE_HOME/tockwise.ini"
mkdir -p "$TOCKWISE_HOME" "$shots" "$work/pulse" "$work/sounds"

# The notices of the clock running now, also one the test never came to know.
before_cleanup() {
  [ -n "${clock:-}" ] && for notice in $(pgrep -P "$clock" -x tw_alarm); do kill "$notice"; done
}

# A step that the rest of the day cannot go on without.
give_up() {
  echo "FAIL: $*"
  echo "--- clock log"; cat "$work/clock"*.log 2>/dev/null
  echo "--- bus"; cat "$work/bus.log" 2>/dev/null
  exit 1
}

faketime_library=$(find /usr/lib -name libfaketime.so.1 -print -quit)
[ -n "$faketime_library" ] || give_up "libfaketime is not installed"

# --- The clock's time: libfaketime reads an offset from this file whenever the time is asked
# for, so the test can move the clock while it runs.
time_file="$work/faketime"
# Puts the clock at that UTC moment ("2026-03-07 09:58:30"), from now on.
set_time() {
  local offset=$(( $(date -u -d "$1" +%s) - $(date +%s) ))
  [ "$offset" -ge 0 ] && offset="+$offset"
  echo "$offset" >"$time_file.new" && mv "$time_file.new" "$time_file"
}
start_clock() {
  LD_PRELOAD=$faketime_library FAKETIME_TIMESTAMP_FILE=$time_file FAKETIME_NO_CACHE=1 \
    FAKETIME_DONT_FAKE_MONOTONIC=1 "$bin/tockwise" >"$work/clock$1.log" 2>&1 &
  clock=$!
  pids+=($clock)
}

# --- The desktop.
start_desktop || give_up "the desktop (Xvfb, openbox) did not start"

# --- A sound server of the test's own with a null sink. Every stream that starts on it is
# written down with its properties: the file it plays and the process that plays it.
HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio -n --daemonize=no \
  --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-level=error \
  -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
  >/dev/null 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$work/pulse/native" CANBERRA_DRIVER=pulse
wait_for 100 pactl info || give_up "the sound server did not start"
stdbuf -oL pactl subscribe 2>/dev/null | while read -r event; do
  case "$event" in
    *"'new' on sink-input"*) pactl list sink-inputs >>"$work/sounds.log" 2>&1 ;;
  esac
done &
pids+=($!)
touch "$work/sounds.log"
# Whether the process $1 has started playing the file $2.
heard() {
  awk -v file="media.filename = \"$work/sounds/$2\"" -v pid="application.process.id = \"$1\"" '
    /^Sink Input #/ { if (f && p) found = 1; f = 0; p = 0 }
    index($0, file) { f = 1 }
    index($0, pid) { p = 1 }
    END { exit !(found || (f && p)) }' "$work/sounds.log"
}
times_heard() { grep -c "media.filename = \"$work/sounds/$1\"" "$work/sounds.log"; }

# --- The AlarmMsg bus.
dbus-monitor --session "type='signal',interface='org.tockwise.AlarmMsg'" >"$work/bus.log" 2>&1 &
pids+=($!)
sleep 0.3
# The number of AlarmMsg broadcasts with that code seen on the bus.
bus_count() { grep -A1 'member=AlarmMsg' "$work/bus.log" | grep -cE "^ +u?int(16|32) $1\$"; }
# Whether broadcasts with code $1 have been seen more than $2 times.
seen_more_than() { [ "$(bus_count "$1")" -gt "$2" ]; }

# --- Settings: the shipped sounds for the alarm and the reminder, a snooze of two minutes and a
# reminder every minute.
cp "$bin/sounds/alarm.wav" "$bin/sounds/reminder.wav" "$work/sounds/"
printf '[Tockwise]\nAwave=alarm.wav\nApath=%s/\n[Alarms]\nBwave=reminder.wav\nBpath=%s/\nSnoozeTime=2\nRemindTime=1\n' \
  "$work/sounds" "$work/sounds" >"$ini"

# --- Windows.
# The first visible window of process $1 whose title matches $2; without --all, xdotool would
# take a window that meets any one of the conditions.
window_of() { xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n1; }
# Waits up to five seconds for process $1 to show a window whose title matches $2, and prints it.
wait_for_window() {
  local window
  for _ in $(seq 50); do
    window=$(window_of "$1" "$2")
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}
# Gives the keyboard to the window and waits until it has it.
keyboard_to() {
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1" 2>/dev/null
  sleep 0.3
}
# The alarm file, byte for byte, as printable text.
file_bytes() { od -An -tx1 -v "$1" 2>/dev/null | tr -s ' \n' ' '; }
# The alarm file is exactly the record in $1 (printf escapes); $2 says at which step.
check_alarm_file() {
  printf "$1" >"$work/expected.dat"
  if wait_for 30 cmp -s "$alarms" "$work/expected.dat"; then
    pass "$2: the alarm file is the one record $(file_bytes "$work/expected.dat" | cut -c1-48)..."
  else
    fail "$2: the alarm file is $(file_bytes "$alarms"), not $(file_bytes "$work/expected.dat")"
  fi
}
# The record typed in: 12 message bytes; 2026, day 65 (7 March), 10:00, Daily (1001), all
# little-endian; the pale yellow of a new alarm; the message.
typed='\x0c\x00\xea\x07\x41\x00\x0a\x00\x00\x00\xe9\x03\xff\xff\x80\x00Morning walk'
# The same alarm moved on to day 66, 8 March.
moved='\x0c\x00\xea\x07\x42\x00\x0a\x00\x00\x00\xe9\x03\xff\xff\x80\x00Morning walk'

# --- Morning, Saturday 7 March 2026: the clock is started and the alarm is set for 10:00, daily.
set_time '2026-03-07 09:58:30'
start_clock 1
icon=$(wait_for_window "$clock" '^Sat Mar 07$') || give_up "the clock showed no icon titled with the date"
sleep 0.5
keyboard_to "$icon"
xdotool key --clearmodifiers alt+F7
set_alarm=$(wait_for_window "$clock" '^Alarm$') || give_up "Alt+F7 opened no window titled Alarm"
pass "Alt+F7 opens the Alarm dialog"
# The hour has the focus with its text selected; Tab goes through minute, AM, PM, month, day,
# year, Once and Daily, where Space chooses; five more reach the message.
keyboard_to "$set_alarm"
xdotool type --delay 50 10
xdotool key Tab; xdotool type --delay 50 00
xdotool key Tab Tab Tab Tab Tab Tab Tab space
xdotool key Tab Tab Tab Tab Tab
xdotool type --delay 50 'Morning walk'
sleep 0.3
"$bin/grab_screen" "$shots/day-set-alarm.png" "$set_alarm" 2>/dev/null
xdotool key Tab Return
dialog_gone() { [ -z "$(window_of "$clock" '^Alarm$')" ]; }
wait_for 50 dialog_gone || fail "the Alarm dialog is still open after OK"
check_alarm_file "$typed" "after OK"
grep -q '^NumAlarms=1' "$ini" && pass "the settings file counts one alarm" ||
  fail "NumAlarms=1 not in the settings file: $(tr '\n' '|' <"$ini")"

# Close on the clock's menu; the clock ends with status 0.
close_clock() {
  local icon status
  icon=$(window_of "$clock" '^Sat Mar 07$')
  xdotool mousemove --window "$icon" 20 20 click 1
  # The key is for the menu, which the clock builds at the first click: wait until it shows.
  menu_shown() {
    [ "$(xdotool search --all --onlyvisible --pid "$clock" | grep -vc "^$icon\$")" -ge 1 ]
  }
  wait_for 50 menu_shown || fail "no menu after a click on the clock's icon"
  xdotool key c
  if wait_for 50 bash -c "! kill -0 $clock 2>/dev/null"; then
    wait "$clock"
    status=$?
    [ "$status" -eq 0 ] && pass "Close on the menu ended the clock $1" ||
      fail "Close ended the clock with status $status"
  else
    give_up "the clock did not end on Close"
  fi
}
# How many notices hold their bus name, that is still wait for minute ticks.
notice_names() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames |
    grep -c '"org\.tockwise\.Notice\.'
}

# --- Close on the menu ends the clock; the alarm stays in the file.
close_clock "with the alarm set"
check_alarm_file "$typed" "with the clock closed"

# --- The clock starts again a little before ten.
set_time '2026-03-07 09:59:40'
start_clock 2
icon=$(wait_for_window "$clock" '^Sat Mar 07$') || give_up "the clock did not start again"
pass "the clock runs again"
check_alarm_file "$typed" "after the restart"
[ "$(bus_count 3)" -eq 0 ] || fail "an alarm was offered before ten"

# --- Ten o'clock: the alarm is heard, and its notice is seen.
set_time '2026-03-07 09:59:57'
notice_icon() { window_of "$notice" '^ 10:00 am $'; }
wait_for 150 pgrep -P "$clock" -x tw_alarm || give_up "the clock started no notice at ten"
notice=$(pgrep -P "$clock" -x tw_alarm | head -n1)
pids+=($notice)
if wait_for_window "$notice" '^ 10:00 am $' >/dev/null; then
  pass "the notice is an icon titled ' 10:00 am '"
else
  fail "the notice shows no window titled ' 10:00 am ': $(xdotool search --all --pid "$notice" --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
fi
wait_for 50 heard "$clock" alarm.wav && pass "the clock played the alarm sound" ||
  fail "no stream of alarm.wav from the clock; streams: $(grep -E 'media.filename|process.id' "$work/sounds.log" | tr -s ' \n' ' ')"
check_alarm_file "$moved" "after the alarm fired"

icon_state() {
  local window
  window=$(notice_icon)
  [ -n "$window" ] && "$bin/grab_screen" "$work/icon.png" "$window" 2>/dev/null &&
    "$bin/notice_probe" state "$work/icon.png"
}
icon_is() { [ "$(icon_state)" = "$1" ]; }
is_above() { xprop -id "$(notice_icon)" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_ABOVE; }
# Moves the clock to two seconds before the next minute and waits for the minute tick it brings.
next_minute() {
  local ticks
  ticks=$(bus_count 0)
  set_time "$1"
  wait_for 100 seen_more_than 0 "$ticks"
}

wait_for 30 icon_is alarm && pass "the icon shows the ringing bell" || fail "icon state: $(icon_state)"
[ "$(notice_names)" -eq 1 ] && pass "the ringing notice holds its bus name" ||
  fail "$(notice_names) notices hold a bus name while one rings"
"$bin/grab_screen" "$shots/day-notice-ringing.png" "$(notice_icon)" 2>/dev/null

# --- A right click snoozes it: the minute after gives no reminder.
xdotool mousemove --window "$(notice_icon)" 20 20 click 3
wait_for 30 icon_is snooze && pass "a right click snoozes the alarm" || fail "icon state after a right click: $(icon_state)"
next_minute '2026-03-07 10:00:58' || fail "no minute tick at 10:01"
sleep 2
[ "$(times_heard reminder.wav)" -eq 0 ] && pass "no reminder while snoozed" ||
  fail "a reminder was heard while snoozed"
icon_is snooze && pass "still snoozed at 10:01" || fail "icon state at 10:01: $(icon_state)"

# --- The snooze runs out: the reminder is heard, and the ringing bell is back on top.
next_minute '2026-03-07 10:01:58' || fail "no minute tick at 10:02"
wait_for 50 heard "$notice" reminder.wav && pass "the notice played the reminder after the snooze" ||
  fail "no stream of reminder.wav from the notice; streams: $(grep -E 'media.filename|process.id' "$work/sounds.log" | tr -s ' \n' ' ')"
wait_for 30 icon_is alarm && pass "the reminder shows the ringing bell again" || fail "icon state at 10:02: $(icon_state)"
wait_for 30 is_above && pass "the reminded icon is top-most" || fail "the reminded icon is not top-most"

# --- A click acknowledges it: the clock is told, and the minute ticks stop.
xdotool mousemove --window "$(notice_icon)" 20 20 click 1
wait_for 30 seen_more_than 1 0 &&
  pass "acknowledging told the clock" || fail "no AM_DISPATCHER_DONE after a click"
xdotool key Escape
wait_for 30 icon_is acked && pass "a click acknowledges: the yellow bell" || fail "icon state after a click: $(icon_state)"
ticks=$(bus_count 0)
reminders=$(times_heard reminder.wav)
set_time '2026-03-07 10:02:58'
sleep 5
[ "$(bus_count 0)" -eq "$ticks" ] && pass "no minute tick once the only notice is acknowledged" ||
  fail "minute ticks went on after the acknowledgement"
[ "$(times_heard reminder.wav)" -eq "$reminders" ] && pass "no reminder after the acknowledgement" ||
  fail "a reminder was heard after the acknowledgement"
[ "$(notice_names)" -eq 0 ] && pass "the acknowledged notice gave its bus name up" ||
  fail "$(notice_names) notices hold a bus name after the acknowledgement"

# --- The clock closed and started again while the acknowledged notice is up: the new clock
# does not count it, so it sends no minute tick either.
close_clock "with the acknowledged notice up"
kill -0 "$notice" 2>/dev/null && pass "the notice outlives the clock" || fail "the notice ended with the clock"
set_time '2026-03-07 10:03:40'
start_clock 3
wait_for_window "$clock" '^Sat Mar 07$' >/dev/null || give_up "the clock did not start a third time"
sleep 1
ticks=$(bus_count 0)
set_time '2026-03-07 10:03:58'
sleep 5
[ "$(bus_count 0)" -eq "$ticks" ] && pass "the clock started again sends no minute tick" ||
  fail "the clock started again sent minute ticks for an acknowledged notice"

# --- A double click opens the notice.
xdotool mousemove --window "$(notice_icon)" 20 20 click --repeat 2 --delay 80 1
if open=$(wait_for_window "$notice" '^Tockwise Alarm$'); then
  pass "a double click opens the notice titled 'Tockwise Alarm'"
  sleep 0.5
  "$bin/grab_screen" "$shots/day-notice-open.png" "$open" 2>/dev/null &&
    pass "screenshot in $shots/day-notice-open.png"
else
  fail "no window titled 'Tockwise Alarm' after a double click"
fi

# --- Close ends the notice; the clock is not told a second time.
keyboard_to "$(window_of "$notice" '^Tockwise Alarm$')"
xdotool key alt+F4
wait_for 50 bash -c "! kill -0 $notice 2>/dev/null" && pass "Close ended the notice" ||
  fail "the notice did not end on Close"
sleep 0.5
[ "$(bus_count 1)" -eq 1 ] && pass "the clock was told exactly once" ||
  fail "AM_DISPATCHER_DONE seen $(bus_count 1) times"
[ "$(bus_count 3)" -eq 1 ] && pass "the alarm was offered once" || fail "the alarm was offered $(bus_count 3) times"
check_alarm_file "$moved" "at the end of the day"
kill -0 "$clock" 2>/dev/null && pass "the clock runs on" || fail "the clock ended"

[ "$failures" -eq 0 ] || {
  echo "--- clock logs"; cat "$work/clock"*.log
  echo "--- bus"; cat "$work/bus.log"
  echo "--- sounds"; grep -E 'Sink Input|media.filename|process.id' "$work/sounds.log"
}
exit "$failures"
