#!/bin/bash
# The alarms held by the user's service manager: a real `systemd --user`, started in a mount
# namespace of the test's own with /run/systemd/system in it, as on a desktop with systemd. Its
# timer follows the alarm file through the command line and the clock's firing, read back from the
# manager itself; it starts the clock for an alarm with none running, and that clock rings it at
# its minute; a running clock gets no second start; RingWhenClosed=0 holds no timer; and without a
# manager the command line writes and says exactly what it did before.
# Usage: service_timer_test.sh <bin folder>
set -uo pipefail
bin=$1

if [ -z "${TOCKWISE_TEST_NAMESPACE:-}" ]; then
  export TOCKWISE_TEST_NAMESPACE=1
  if ! unshare -m --propagation private true 2>/dev/null; then
    echo "SKIPPED: no private mount namespace can be made here (unshare -m needs root)"
    exit 77
  fi
  exec unshare -m --propagation private "$0" "$@"
fi

. "$(dirname "$0")/desktop_session.sh" "$@"
need systemctl timeout
[ -x /lib/systemd/systemd ] || skip "systemd is not installed"
mount -t tmpfs tmpfs /run/systemd 2>/dev/null || skip "no tmpfs can be mounted over /run/systemd"
mkdir -p /run/systemd/system

# The home of the alarms: a space, a '%' and a '$' in it, which the unit files must carry unchanged.
export TOCKWISE_HOME="$work/alarm home 100% \$HOME"
mkdir -p "$TOCKWISE_HOME"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
units="$XDG_CONFIG_HOME/systemd/user"
tockwise="$bin/tockwise"

# --- Without a manager: the command line as before, its output alone, no unit written.
"$tockwise" --add 07:00 --date 2099-01-02 --message far >"$work/out" 2>"$work/err"
status=$?
if [ "$status" = 0 ] && grep -q '^tockwise: alarm set: .*far$' "$work/out" &&
   [ "$(wc -l <"$work/out")" = 1 ] && [ ! -s "$work/err" ] && [ ! -e "$units" ]; then
  pass "without a manager the alarm is stored, nothing else is said or written"
else
  fail "without a manager: status $status, out '$(cat "$work/out")', err '$(cat "$work/err")', units: $(ls -R "$units" 2>&1)"
fi

# --- The manager, with the test's display and bus imported as a desktop does.
start_desktop
# The manager's own environment lacks TOCKWISE_HOME: the clock it starts has the folder from the
# unit alone.
env -u TOCKWISE_HOME /lib/systemd/systemd --user >"$work/manager.log" 2>&1 &
manager=$!
pids+=($manager)
manager_ready() { [ -S "$XDG_RUNTIME_DIR/systemd/private" ] && systemctl --user is-system-running; }
wait_for "$patience" manager_ready || { cat "$work/manager.log"; fail "the user manager did not start"; exit 1; }
systemctl --user import-environment DISPLAY DBUS_SESSION_BUS_ADDRESS QT_QPA_PLATFORM
before_cleanup() {
  systemctl --user stop 'tockwise-alarm*' 2>/dev/null
  [ -n "${own_clock:-}" ] && stop_process "$own_clock"
  stop_process "$manager"
  umount /run/systemd 2>/dev/null
}

# The one timer's name comes from the first write with a manager.
timer_name() { basename "$(ls "$units"/tockwise-alarm-*.timer 2>/dev/null | head -n1)"; }
# What the manager holds: when the timer elapses next (seconds since the epoch), or "none".
elapse() {
  local name value
  name=$(timer_name)
  [ -n "$name" ] || { echo none; return; }
  [ "$(systemctl --user show -p LoadState --value "$name")" = loaded ] || { echo none; return; }
  value=$(systemctl --user show -p NextElapseUSecRealtime --value "$name")
  [ -n "$value" ] && date -d "$value" +%s || echo none
}
epoch() { date -d "$1" +%s; }
elapse_is() { [ "$(elapse)" = "$1" ]; }
# Waits for the manager to hold the timer at $1 (seconds, or none).
expect_elapse() {
  if wait_for "$patience" elapse_is "$1"; then
    pass "$2"
  else
    fail "$2: the timer elapses at $(elapse), not $1"
  fi
}

# --- The timer follows the command line: add, add earlier, delete.
"$tockwise" --add 08:30 --date 2099-01-01 --message near >/dev/null 2>"$work/err-first"
expect_elapse "$(epoch '2099-01-01 08:30')" "an earlier alarm moves the timer to it"
name=$(timer_name)
# A manager that cannot wake the machine (no alarm clock in the kernel) fails a timer that asks
# to: the timer is set without, and the first write says so once.
cannot_wake='tockwise: the service manager cannot wake this machine for an alarm; alarms ring while it is awake and when it starts again'
if grep -qx 'WakeSystem=false' "$units/$name"; then
  [ "$(cat "$work/err-first")" = "$cannot_wake" ] && pass "the timer cannot wake this machine, and the first write says so" ||
    fail "a timer without waking, but the first write said '$(cat "$work/err-first")'"
else
  [ ! -s "$work/err-first" ] && pass "the timer wakes the machine, and nothing is said" ||
    fail "a waking timer, but the first write said '$(cat "$work/err-first")'"
fi
if [ "$(systemctl --user show -p Persistent --value "$name")" = yes ] &&
   [[ $name =~ ^tockwise-alarm-[0-9a-f]{8}\.timer$ ]] &&
   [ -L "$units/timers.target.wants/$name" ]; then
  pass "the timer $name is persistent and starts with the session's timers"
else
  fail "the timer $name: Persistent=$(systemctl --user show -p Persistent --value "$name"), link: $(ls "$units/timers.target.wants")"
fi
"$tockwise" --add 09:00 --date 2099-03-01 --message later >/dev/null 2>"$work/err-later"
[ ! -s "$work/err-later" ] && pass "a later write says nothing" ||
  fail "a later write said '$(cat "$work/err-later")'"
"$tockwise" --delete 1 >/dev/null
expect_elapse "$(epoch '2099-01-02 07:00')" "deleting the earliest alarm moves the timer to the next"

# --- With the setting off no timer is held; on again, it is back.
ini="$TOCKWISE_HOME/tockwise.ini"
ring_when_closed() {
  if grep -q '^\[Alarms\]' "$ini"; then
    sed -i "/^RingWhenClosed=/d; s/^\[Alarms\]\$/[Alarms]\nRingWhenClosed=$1/" "$ini"
  else
    printf '[Alarms]\nRingWhenClosed=%s\n' "$1" >>"$ini"
  fi
}
ring_when_closed 0
"$tockwise" --add 10:00 --date 2099-04-01 --message off >/dev/null
expect_elapse none "with RingWhenClosed=0 no timer is held"
[ -z "$(ls "$units" | grep 'tockwise-alarm')" ] && pass "with RingWhenClosed=0 the units are gone" ||
  fail "with RingWhenClosed=0 the units remain: $(ls "$units")"
ring_when_closed 1
"$tockwise" --delete 3 >/dev/null
expect_elapse "$(epoch '2099-01-02 07:00')" "with RingWhenClosed on again the timer is back"

# --- An alarm for the coming minute, with no clock running: the manager starts the clock, which
# rings it in its notice, and the firing moves the timer on.
service=${name%.timer}.service
service_state() { systemctl --user show -p ActiveState --value "$service"; }
[ "$(service_state)" = inactive ] || fail "the clock's service is $(service_state) before the timer elapsed"
# An alarm set in the last seconds of a minute could fall due before the command line stores it.
wait_for "$patience" test "$(date +%S)" -lt 50
minute=$(date -d '+1 minute' '+%H:%M')
day=$(date -d '+1 minute' '+%Y-%m-%d')
"$tockwise" --add "$minute" --date "$day" --message "from the timer" >/dev/null
expect_elapse "$(epoch "$day $minute")" "the timer stands at the alarm of the coming minute"
notice_shown() {
  local notice
  local clock_pid
  clock_pid=$(systemctl --user show -p MainPID --value "$service")
  [ "$clock_pid" != 0 ] || return 1
  notice=$(pgrep -P "$clock_pid" -x tw_alarm | head -n1)
  [ -n "$notice" ] && [ -n "$(visible_window '' "$notice")" ]
}
# The coming minute, and the clock's start after it, with the usual patience.
if wait_for $((600 + patience)) notice_shown; then
  rang=$(date +%s)
  if [ "$rang" -ge "$(epoch "$day $minute")" ]; then
    pass "the clock the timer started rang the alarm in its notice at its minute"
  else
    fail "the notice showed at $(date -d "@$rang"), before $day $minute"
  fi
else
  fail "no notice showed for the alarm at $minute; service $(service_state); manager: $(systemctl --user status --no-pager "$(timer_name)" 2>&1 | head -5)"
fi
expect_elapse "$(epoch '2099-01-02 07:00')" "the fired alarm moved the timer on to the next"

# --- A running clock gets no second start: the timer's service ends at once, quietly, with no
# box (which would hold it running) and no second clock.
systemctl --user stop "$service"
"$tockwise" >"$work/own-clock.log" 2>&1 &
own_clock=$!
wait_for_window '' "$own_clock" >/dev/null || fail "the test's own clock showed no icon"
systemctl --user start "$service"
service_ended() { [ "$(service_state)" = inactive ] || [ "$(service_state)" = failed ]; }
if wait_for "$patience" service_ended &&
   [ "$(systemctl --user show -p Result --value "$service")" = success ] &&
   [ "$(systemctl --user show -p ExecMainStatus --value "$service")" = 0 ] && ! ended "$own_clock"; then
  pass "with a clock running the timer's start ends quietly, with no second clock"
else
  fail "the second start: service $(service_state), result $(systemctl --user show -p Result --value "$service"), own clock $(ended "$own_clock" && echo ended || echo runs)"
fi

[ "$failures" = 0 ] && exit 0 || exit 1
