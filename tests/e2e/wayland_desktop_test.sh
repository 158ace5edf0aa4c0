#!/usr/bin/env bash
# The programs on a Wayland compositor without a screen (weston's headless back end). With
# XWayland the clock, started with nothing set, comes up as an X11 window with its date title and
# says nothing; without it the clock and a notice start on Wayland, each says once what it cannot
# do there, and the notice's alarm still reaches the notification server (dunst, shown on an
# Xvfb display of the test's own).
# Usage: wayland_desktop_test.sh <bin folder>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
need weston dunst dunstctl
bin=${1:?bin folder}
export TOCKWISE_HOME="$work/home"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$TOCKWISE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
warning='on Wayland without XWayland'

# Starts weston with the extra options given, on a socket of its own.
start_weston() {
  local log="$work/weston-$1.log"
  shift
  weston --backend=headless-backend.so --socket="tockwise-$$-${#pids[@]}" --idle-time=0 \
    --log="$log" "$@" >/dev/null 2>&1 &
  weston=$!
  pids+=($weston)
  export WAYLAND_DISPLAY="tockwise-$$-$((${#pids[@]} - 1))"
  wait_for 100 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY"
}
stop_weston() {
  kill "$weston" 2>/dev/null
  wait "$weston" 2>/dev/null
}
clock_on_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.tockwise.Clock 2>/dev/null | grep -q 'boolean true'
}
# The program that holds the clock's name on the test's bus: it can be another process than the
# one the test started.
clock_name_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.tockwise.Clock 2>/dev/null |
    sed -n 's/.*uint32 //p'
}
# Ends the clock, and whatever holds its name, so that a probe can play the clock afterwards.
stop_clock() {
  local owner
  owner=$(clock_name_owner)
  kill "$clock" ${owner:+"$owner"} 2>/dev/null
  wait "$clock" 2>/dev/null
  wait_for 50 eval '! clock_on_bus' || fail "the clock's name is still held"
}

# The clock at 2026-03-07 09:58:30 through libfaketime itself: the faketime wrapper needs a named
# semaphore of its process id, which one left by a wrapper killed earlier can already hold.
clock_at_date() {
  LD_PRELOAD=$faketime_library FAKETIME='@2026-03-07 09:58:30' FAKETIME_DONT_FAKE_MONOTONIC=1 "$@"
}

# A Wayland session as the desktop gives it: the toolkit would take Wayland by itself.
export XDG_SESSION_TYPE=wayland
unset QT_QPA_PLATFORM DISPLAY

# --- With XWayland: the clock takes X11 by itself.
if start_weston xwayland --xwayland &&
  wait_for 100 grep -q 'xserver listening on display' "$work/weston-xwayland.log"; then
  export DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' \
    "$work/weston-xwayland.log" | head -n1)
  clock_at_date "$bin/tockwise" >"$work/clock.log" 2>&1 &
  clock=$!
  pids+=($clock)
  if wait_for 150 xdotool search --name '^Sat Mar 07$'; then
    pass "under Wayland with XWayland the clock is an X11 window titled with its date"
  else
    fail "no X11 window titled 'Sat Mar 07'; clock: $(tr '\n' '|' <"$work/clock.log")"
  fi
  ! grep -q "$warning" "$work/clock.log" && pass "on X11 the clock says nothing of Wayland" ||
    fail "the clock warned on X11: $(cat "$work/clock.log")"
  stop_clock
else
  fail "weston with XWayland did not start: $(tail -5 "$work/weston-xwayland.log")"
fi
stop_weston
unset DISPLAY

# --- Without X11: Wayland, said once.
# The notification server shows on an X display of its own; only it may use DISPLAY.
start_desktop || { echo "FAIL: Xvfb did not start"; exit 1; }
server_display=$DISPLAY
unset DISPLAY QT_QPA_PLATFORM
DISPLAY=$server_display dunst >"$work/dunst.log" 2>&1 &
pids+=($!)
if ! start_weston wayland; then
  fail "weston without XWayland did not start: $(tail -5 "$work/weston-wayland.log")"
  exit 1
fi

clock_at_date "$bin/tockwise" >"$work/clock.log" 2>&1 &
clock=$!
pids+=($clock)
wait_for 150 clock_on_bus && pass "without X11 the clock starts on Wayland" ||
  fail "the clock did not start: $(tr '\n' '|' <"$work/clock.log")"
[ "$(grep -c "$warning" "$work/clock.log")" -eq 1 ] &&
  pass "the clock says once what it cannot do there" ||
  fail "the clock's words: $(cat "$work/clock.log")"
stop_clock

dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'" \
  >"$work/bus.log" 2>&1 &
pids+=($!)
wait_for 50 grep -q 'NameAcquired\|member=' "$work/bus.log" || sleep 0.3
# The notice says on a pipe when it listens, as it tells the clock; there is no window to wait for.
mkfifo "$work/ready"
exec 7<>"$work/ready"
TOCKWISE_READY_FD=7 "$bin/tw_alarm" >"$work/notice.log" 2>&1 &
notice=$!
pids+=($notice)
read -r -t 30 -n 1 -u 7 _ || fail "the notice on Wayland did not say it was ready"
if "$bin/notice_probe" offer 7 5 0x00C0FFC0 "Water the plants"; then
  pass "a notice on Wayland takes its alarm"
else
  fail "the notice on Wayland did not take its alarm: $(tr '\n' '|' <"$work/notice.log")"
fi
if wait_for 100 eval '[ "$(DISPLAY=$server_display dunstctl count displayed)" = 1 ]'; then
  pass "its alarm reaches the notification server"
else
  fail "the notification server shows $(DISPLAY=$server_display dunstctl count displayed)"
fi
grep -q 'string "07:05 am"' "$work/bus.log" && pass "the notification carries the alarm's time" ||
  fail "no Notify with 07:05 am"
[ "$(grep -c "$warning" "$work/notice.log")" -eq 1 ] &&
  pass "the notice says once what it cannot do there" ||
  fail "the notice's words: $(cat "$work/notice.log")"
kill "$notice" 2>/dev/null
stop_weston

[ "$failures" -eq 0 ] && echo "all Wayland checks passed" && exit 0
echo "$failures Wayland checks failed"
exit 1
