#!/usr/bin/env bash
# An alarm that fell due while the clock was off, as a user meets it on a real X server with a
# window manager: at start the clock starts exactly one notice, whose icon is titled with the
# alarm's time, and the alarm is gone from the alarm file.
# Usage: alarm_handoff_desktop_test.sh <bin folder> <folder for screenshots>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=${1:?bin folder}
shots=${2:?screenshot folder}
export TOCKWISE_HOME="$work/home"
export TZ=UTC
mkdir -p "$TOCKWISE_HOME" "$shots"

# One Once alarm on 31 January 1995 at 09:05, in the record layout: text length, year, day of
# the year, hour, minute, rule (little-endian 16-bit each), colour (32-bit), then the text.
printf '\x0b\x00\xcb\x07\x1e\x00\x09\x00\x05\x00\xe8\x03\xff\xff\x80\x00Dentist 9am' \
  >"$TOCKWISE_HOME/tockwise.dat"
printf '[Alarms]\nNumAlarms=1\n' >"$TOCKWISE_HOME/tockwise.ini"
cp "$TOCKWISE_HOME/tockwise.dat" "$work/record.dat"

start_desktop
watch_bus

# The notices started by the clock, by process id.
notices() { pgrep -P "$clock" -x tw_alarm; }

start_clock "$bin/tockwise" "$work/clock.log" '1995-01-31 10:00:00'

if wait_for "$patience" notices && notice=$(notices | head -n1) &&
  window=$(wait_for_window '^ 09:05 am $' "$notice"); then
  pass "the notice started by the clock is titled ' 09:05 am '"
  grab_settled "$shots/handoff-notice.png" "$window" && pass "screenshot in $shots/handoff-notice.png"
else
  fail "no notice of the clock titled ' 09:05 am '; windows: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
fi
pids+=($(notices))

# The clock ticks on into the next minute, whose tick to the notice comes after every second in
# which the alarm could have fired again.
set_time '1995-01-31 10:00:58'
wait_for "$patience" seen_more_than 0 0 || fail "no minute tick at 10:01"
count=$(notices | wc -l)
[ "$count" -eq 1 ] && pass "exactly one notice runs" || fail "$count notices run"
[ "$(bus_count 3)" -eq 1 ] && pass "the alarm was offered once" || fail "the alarm was offered $(bus_count 3) times"
[ ! -e "$TOCKWISE_HOME/tockwise.dat" ] && pass "the alarm file is gone" ||
  fail "the alarm file is still there"
cmp -s "$TOCKWISE_HOME/tockwise.old" "$work/record.dat" && pass "the backup holds the record" ||
  fail "the backup does not hold the record"
wait_for "$patience" grep -q '^NumAlarms=0' "$TOCKWISE_HOME/tockwise.ini" && pass "NumAlarms reads 0" ||
  fail "settings: $(tr '\n' '|' <"$TOCKWISE_HOME/tockwise.ini")"

[ "$failures" -eq 0 ] || { echo "--- clock log"; cat "$work/clock.log"; echo "--- bus"; cat "$work/bus.log"; }
exit $((failures > 0))
