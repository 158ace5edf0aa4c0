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
need pulseaudio pactl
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

# --- The desktop.
start_desktop

# --- A sound server of the test's own with a null sink. Every stream that starts on it is
# written down with its properties: the file it plays and the process that plays it.
HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio -n --daemonize=no \
  --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-level=error \
  -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
  >/dev/null 2>&1 &
pids+=($!)
export PULSE_SERVER="unix:$work/pulse/native" CANBERRA_DRIVER=pulse
wait_for "$patience" pactl info || give_up "the sound server did not start"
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
# How many streams of the file $1 have started; a stream still playing is listed again with every
# stream that starts after it, so streams are counted by their number.
times_heard() {
  awk -v file="media.filename = \"$work/sounds/$1\"" '
    /^Sink Input #/ { input = $3 }
    index($0, file) { seen[input] = 1 }
    END { n = 0; for (i in seen) n++; print n }' "$work/sounds.log"
}
# The number $1 as four bytes, least significant first.
le32() {
  local byte
  for shift in 0 8 16 24; do
    byte=$(( ($1 >> shift) & 255 ))
    printf "\\$(printf %03o "$byte")"
  done
}
# Copies the shipped sound $1 (a plain PCM WAV file) to $2 with half a minute of silence after
# it, so that its stream stays on the sound server until it is written down, however busy the
# machine is.
stretched_copy() {
  local data rate silence
  data=$(od -An -j40 -N4 -tu4 "$1" | tr -d ' ')
  rate=$(od -An -j28 -N4 -tu4 "$1" | tr -d ' ')
  silence=$((rate * 30))
  {
    printf 'RIFF'; le32 $((36 + data + silence))
    head -c 40 "$1" | tail -c 32; le32 $((data + silence))
    tail -c +45 "$1"; head -c "$silence" /dev/zero
  } >"$2"
}

# --- The AlarmMsg bus.
watch_bus

# --- Settings: the shipped sounds (made longer) for the alarm and the reminder, a snooze of two minutes and a
# reminder every minute.
stretched_copy "$bin/sounds/alarm.wav" "$work/sounds/alarm.wav"
stretched_copy "$bin/sounds/reminder.wav" "$work/sounds/reminder.wav"
printf '[Tockwise]\nAwave=alarm.wav\nApath=%s/\n[Alarms]\nBwave=reminder.wav\nBpath=%s/\nSnoozeTime=2\nRemindTime=1\n' \
  "$work/sounds" "$work/sounds" >"$ini"

# The alarm file, byte for byte, as printable text.
file_bytes() { od -An -tx1 -v "$1" 2>/dev/null | tr -s ' \n' ' '; }
# The alarm file is exactly the record in $1 (printf escapes); $2 says at which step.
check_alarm_file() {
  printf "$1" >"$work/expected.dat"
  if wait_for "$patience" cmp -s "$alarms" "$work/expected.dat"; then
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
start_clock "$bin/tockwise" "$work/clock1.log" '2026-03-07 09:58:30'
icon=$(wait_for_window '^Sat Mar 07$') || give_up "the clock showed no icon titled with the date"
keyboard_to "$icon"
xdotool key --clearmodifiers alt+F7
set_alarm=$(wait_for_window '^Alarm$') || give_up "Alt+F7 opened no window titled Alarm"
pass "Alt+F7 opens the Alarm dialog"
# The hour has the focus with its text selected; Tab goes through minute, AM, PM, month, day,
# year, Once and Daily, where Space chooses; six more reach the message.
keyboard_to "$set_alarm"
xdotool type --delay 50 10
xdotool key Tab; xdotool type --delay 50 00
xdotool key Tab Tab Tab Tab Tab Tab Tab space
xdotool key Tab Tab Tab Tab Tab Tab
xdotool type --delay 50 'Morning walk'
grab_settled "$shots/day-set-alarm.png" "$set_alarm"
xdotool key Tab Return
wait_until_gone '^Alarm$' || fail "the Alarm dialog is still open after OK"
check_alarm_file "$typed" "after OK"
wait_for "$patience" grep -q '^NumAlarms=1' "$ini" && pass "the settings file counts one alarm" ||
  fail "NumAlarms=1 not in the settings file: $(tr '\n' '|' <"$ini")"

# The clock's icon, titled with the date or the time.
clock_icon() { visible_window '^(Sat Mar 07| [01][0-9]:[0-5][0-9] [ap]m )$'; }
# Shows the time as the clock's title, so that each minute it takes is seen. A right click on the
# icon does it; it is given before a notice's icon can stand over the clock's.
clock_shows_time() {
  xdotool mousemove --window "$(clock_icon)" 20 20 click 3
  wait_for_window '^ [01][0-9]:[0-5][0-9] [ap]m $' >/dev/null || fail "the clock's title is not its time"
}
# Close on the clock's menu; the clock ends with status 0.
close_clock() {
  local status
  open_clock_menu "$(clock_icon)" >/dev/null || give_up "no menu after a click on the clock"
  xdotool key c
  if wait_for "$patience" ended "$clock"; then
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
start_clock "$bin/tockwise" "$work/clock2.log" '2026-03-07 09:59:40'
icon=$(wait_for_window '^Sat Mar 07$') || give_up "the clock did not start again"
pass "the clock runs again"
clock_shows_time
check_alarm_file "$typed" "after the restart"
[ "$(bus_count 3)" -eq 0 ] || fail "an alarm was offered before ten"

# --- Ten o'clock: the alarm is heard, and its notice is seen.
set_time '2026-03-07 09:59:57'
notice_title='^ 10:00 am $'
wait_for "$patience" pgrep -P "$clock" -x tw_alarm || give_up "the clock started no notice at ten"
notice=$(pgrep -P "$clock" -x tw_alarm | head -n1)
pids+=($notice)
if wait_for_window "$notice_title" "$notice" >/dev/null; then
  pass "the notice is an icon titled ' 10:00 am '"
else
  fail "the notice shows no window titled ' 10:00 am ': $(xdotool search --all --pid "$notice" --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
fi
wait_for "$patience" heard "$clock" alarm.wav && pass "the clock played the alarm sound" ||
  fail "no stream of alarm.wav from the clock; streams: $(grep -E 'media.filename|process.id' "$work/sounds.log" | tr -s ' \n' ' ')"
check_alarm_file "$moved" "after the alarm fired"

# Moves the clock to two seconds before the next minute and waits for the minute tick it brings.
next_minute() {
  local ticks
  ticks=$(bus_count 0)
  set_time "$1"
  wait_for "$patience" seen_more_than 0 "$ticks"
}
# Moves the clock to the moment $1 ("10:02:58") and waits until its title shows the minute $2
# ("10:03") and every broadcast it made on the way is logged.
clock_reaches() {
  set_time "2026-03-07 $1"
  wait_for_window "^ $2 am \$" >/dev/null || fail "the clock's title did not come to $2"
  bus_settled || fail "the bus watch does not answer"
}

wait_for "$patience" icon_is alarm && pass "the icon shows the ringing bell" || fail "icon state: $(icon_state)"
[ "$(notice_names)" -eq 1 ] && pass "the ringing notice holds its bus name" ||
  fail "$(notice_names) notices hold a bus name while one rings"
"$bin/grab_screen" "$shots/day-notice-ringing.png" "$(notice_icon)" 2>/dev/null

# --- A right click snoozes it: the minute after gives no reminder.
xdotool mousemove --window "$(notice_icon)" 20 20 click 3
wait_for "$patience" icon_is snooze && pass "a right click snoozes the alarm" || fail "icon state after a right click: $(icon_state)"
next_minute '2026-03-07 10:00:58' || fail "no minute tick at 10:01"
icon_is snooze && pass "still snoozed at 10:01" || fail "icon state at 10:01: $(icon_state)"

# --- The snooze runs out: the reminder is heard, and the ringing bell is back on top. It is
# the first reminder: none came with the tick of 10:01, which the notice took before this one.
next_minute '2026-03-07 10:01:58' || fail "no minute tick at 10:02"
wait_for "$patience" heard "$notice" reminder.wav && pass "the notice played the reminder after the snooze" ||
  fail "no stream of reminder.wav from the notice; streams: $(grep -E 'media.filename|process.id' "$work/sounds.log" | tr -s ' \n' ' ')"
[ "$(times_heard reminder.wav)" -eq 1 ] && pass "no reminder while snoozed" ||
  fail "$(times_heard reminder.wav) reminders by 10:02, one of them while snoozed"
wait_for "$patience" icon_is alarm && pass "the reminder shows the ringing bell again" || fail "icon state at 10:02: $(icon_state)"
wait_for "$patience" is_above && pass "the reminded icon is top-most" || fail "the reminded icon is not top-most"

# --- A click acknowledges it: the clock is told, and the minute ticks stop.
xdotool mousemove --window "$(notice_icon)" 20 20 click 1
wait_for "$patience" seen_more_than 1 0 &&
  pass "acknowledging told the clock" || fail "no AM_DISPATCHER_DONE after a click"
close_notice_menu
wait_for "$patience" icon_is acked && pass "a click acknowledges: the yellow bell" || fail "icon state after a click: $(icon_state)"
ticks=$(bus_count 0)
reminders=$(times_heard reminder.wav)
clock_reaches 10:02:58 10:03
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
start_clock "$bin/tockwise" "$work/clock3.log" '2026-03-07 10:03:40'
wait_for_window '^Sat Mar 07$' >/dev/null || give_up "the clock did not start a third time"
clock_shows_time
ticks=$(bus_count 0)
clock_reaches 10:03:58 10:04
[ "$(bus_count 0)" -eq "$ticks" ] && pass "the clock started again sends no minute tick" ||
  fail "the clock started again sent minute ticks for an acknowledged notice"

# --- A double click opens the notice.
xdotool mousemove --window "$(notice_icon)" 20 20 click --repeat 2 --delay 80 1
if open=$(wait_for_window '^Tockwise Alarm$' "$notice"); then
  pass "a double click opens the notice titled 'Tockwise Alarm'"
  grab_settled "$shots/day-notice-open.png" "$open" &&
    pass "screenshot in $shots/day-notice-open.png"
else
  fail "no window titled 'Tockwise Alarm' after a double click"
fi

# --- Close ends the notice; the clock is not told a second time.
keyboard_to "$(visible_window '^Tockwise Alarm$' "$notice")"
xdotool key alt+F4
wait_for "$patience" ended "$notice" && pass "Close ended the notice" ||
  fail "the notice did not end on Close"
# Whatever the notice sent before it ended is on the bus before a marker sent after it.
bus_settled || fail "the bus watch does not answer"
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
exit $((failures > 0))
