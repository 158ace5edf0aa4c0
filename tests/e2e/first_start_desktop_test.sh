#!/usr/bin/env bash
# A new user's first start, on a real X server with a window manager: with no settings file yet
# the clock chooses the shipped alarm and reminder sounds and leaves the hourly chime off; a
# settings file that exists, however few keys it holds, is left byte for byte as it was.
# Usage: first_start_desktop_test.sh <bin folder>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=$(realpath "${1:?bin folder}")

start_desktop

# Starts the clock in the home folder $1 and ends it once its icon shows, which it does only after
# its start-up has read the settings.
run_clock() {
  export TOCKWISE_HOME=$1
  start_clock "$bin/tockwise" "$work/clock.log" '2026-03-07 09:58:30'
  wait_for_window '^Sat Mar 07$' >/dev/null ||
    fail "the clock's icon did not show: $(cat "$work/clock.log")"
  stop_process "$clock"
}

# The value of a key in the settings file $1, from the line that holds it.
setting() { sed -n "s/^$2=//p" "$1"; }

# --- No settings file: the shipped alarm and reminder sounds, the chime off.
mkdir -p "$work/new"
run_clock "$work/new"
ini="$work/new/tockwise.ini"
if [ -f "$ini" ]; then
  for sound in A:alarm B:reminder; do
    key=${sound%%:*}
    name=${sound#*:}
    wave=$(setting "$ini" "${key}wave")
    path=$(setting "$ini" "${key}path")
    [ "$wave" = "$name.wav" ] && [ "$path" = "$bin/sounds/" ] &&
      pass "the $name sound is the shipped $name.wav" ||
      fail "the $name sound is '$path' '$wave'"
    [ -f "$path$wave" ] && pass "the $name sound's file is there" ||
      fail "no file at '$path$wave'"
  done
  cwave=$(setting "$ini" Cwave)
  [ -z "$cwave" ] || [ "$cwave" = "<none>" ] && pass "the hourly chime stays off" ||
    fail "the hourly chime is '$cwave'"
else
  fail "the first start wrote no settings file"
fi

# --- A settings file that exists is left as it was, whatever sound keys it lacks. Each holds the
# count of alarms, which the clock writes at every start.
cases=($'[Alarms]\r\nNumAlarms=0\r\nRemindTime=3\r\n' $'[Tockwise]\nOnTop=0\n\n[Alarms]\nNumAlarms=0\n')
for index in "${!cases[@]}"; do
  home="$work/kept-$index"
  mkdir -p "$home"
  printf '%s' "${cases[$index]}" >"$home/tockwise.ini"
  cp "$home/tockwise.ini" "$work/kept-$index.ini"
  run_clock "$home"
  cmp -s "$home/tockwise.ini" "$work/kept-$index.ini" &&
    pass "an existing settings file ($index) is left byte for byte" ||
    fail "the existing settings file ($index) became: $(tr '\r\n' '~|' <"$home/tockwise.ini")"
done

[ "$failures" -eq 0 ] && echo "all first start checks passed" && exit 0
echo "$failures first start checks failed"
exit 1
