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

# The notices started by the clock, by process id.
notices() { pgrep -P "$clock" -x tw_alarm; }

# One Once alarm on 31 January 1995 at 09:05, in the record layout: text length, year, day of
# the year, hour, minute, rule (little-endian 16-bit each), colour (32-bit), then the text.
printf '\x0b\x00\xcb\x07\x1e\x00\x09\x00\x05\x00\xe8\x03\xff\xff\x80\x00Dentist 9am' \
  >"$TOCKWISE_HOME/tockwise.dat"
printf '[Alarms]\nNumAlarms=1\n' >"$TOCKWISE_HOME/tockwise.ini"
cp "$TOCKWISE_HOME/tockwise.dat" "$work/record.dat"

start_desktop || { echo "FAIL: the desktop (Xvfb, openbox) did not start"; exit 1; }

# Started directly under libfaketime, so that the clock's own process id is known.
LD_PRELOAD=$(find /usr/lib -name libfaketime.so.1 -print -quit) FAKETIME='@1995-01-31 10:00:00' \
  "$bin/tockwise" >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)

if wait_for 150 xdotool search --name '^ 09:05 am $'; then
  window=$(xdotool search --name '^ 09:05 am $' | head -n1)
  owner=$(xdotool getwindowpid "$window" 2>/dev/null)
  if notices | grep -qx "$owner"; then
    pass "the notice started by the clock is titled ' 09:05 am '"
  else
    fail "the window titled ' 09:05 am ' belongs to process '$owner', not to a notice of the clock"
  fi
  sleep 0.3
  "$bin/grab_screen" "$shots/handoff-notice.png" "$window" 2>/dev/null &&
    pass "screenshot in $shots/handoff-notice.png"
else
  fail "no window titled ' 09:05 am '; windows: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
fi
pids+=($(notices))

# A few more ticks of the clock: the alarm does not fire again.
sleep 3
count=$(notices | wc -l)
[ "$count" -eq 1 ] && pass "exactly one notice runs" || fail "$count notices run"
[ ! -e "$TOCKWISE_HOME/tockwise.dat" ] && pass "the alarm file is gone" ||
  fail "the alarm file is still there"
cmp -s "$TOCKWISE_HOME/tockwise.old" "$work/record.dat" && pass "the backup holds the record" ||
  fail "the backup does not hold the record"
grep -q '^NumAlarms=0' "$TOCKWISE_HOME/tockwise.ini" && pass "NumAlarms reads 0" ||
  fail "settings: $(tr '\n' '|' <"$TOCKWISE_HOME/tockwise.ini")"

[ "$failures" -eq 0 ] || { echo "--- clock log"; cat "$work/clock.log"; }
exit "$failures"
