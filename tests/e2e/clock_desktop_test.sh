#!/usr/bin/env bash
# The clock as a user meets it, on a real X server with a window manager: started at a fixed
# moment, it shows the date, moves its hands on the screen, switches to the time on a right click,
# writes Always on Top on Alt+F6, refuses a second copy, and ends with status 0 on Close.
# Usage: clock_desktop_test.sh <bin folder> <folder for screenshots>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
need wmctrl
bin=${1:?bin folder}
shots=${2:?screenshot folder}
export TOCKWISE_HOME="$work/home"
mkdir -p "$TOCKWISE_HOME" "$shots"

start_desktop

start_clock "$bin/tockwise" "$work/clock.log" '2026-03-07 09:58:30'
if window=$(wait_for_window '^Sat Mar 07$'); then
  pass "the icon is titled with the date"
  grab_settled "$shots/clock-face.png" "$window" && pass "screenshot in $shots/clock-face.png"
  # Each tick sends the moved hands straight to the screen, with no repaint of the window.
  wait_for "$patience" picture_differs "$window" "$shots/clock-face.png" &&
    pass "the second hand moves on the screen" ||
    fail "the icon on the screen did not change in 30 s"
else
  fail "no window titled 'Sat Mar 07'; windows: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
fi

# A clock at rest carries no sound library: it is opened at the first sound.
if [ ! -r "/proc/$clock/maps" ]; then
  fail "no map of the clock's memory to read"
elif grep -q 'libcanberra' "/proc/$clock/maps"; then
  fail "the clock mapped the sound library before any sound"
else
  pass "no sound library before the first sound"
fi

# A right-button press switches the title to the time.
xdotool mousemove --window "$window" 20 20 click 3
if window_time=$(wait_for_window '^ 09:5[89] am $'); then
  pass "a right click shows the time"
else
  fail "no time title after a right click; title: '$(xdotool getwindowname "$window")'"
fi

# Alt+F6 switches Always on Top and writes it at once.
keyboard_to "${window_time:-$window}"
xdotool key --clearmodifiers alt+F6
if wait_for "$patience" grep -q '^OnTop=1' "$TOCKWISE_HOME/tockwise.ini"; then
  pass "Alt+F6 wrote OnTop=1"
else
  fail "OnTop=1 not in the settings file: $(tr '\n' '|' <"$TOCKWISE_HOME/tockwise.ini" 2>/dev/null)"
fi

# A second clock says so in a message box and ends with status 0 once it is answered.
"$bin/tockwise" >"$work/second.log" 2>&1 &
second=$!
if box=$(wait_for_window '' "$second"); then
  grab_settled "$shots/already-running.png" "$box"
  keyboard_to "$box"
  xdotool key Return
  pass "the second start shows a message box"
else
  fail "the second start showed no message box"
fi
if wait_for "$patience" ended "$second"; then
  wait "$second"
  status=$?
  [ "$status" -eq 0 ] && pass "the second start ended with status 0" ||
    fail "the second start ended with status $status"
else
  kill "$second" 2>/dev/null
  fail "the second start did not end"
fi
kill -0 "$clock" 2>/dev/null && pass "the first clock runs on" || fail "the first clock ended"

# Close on the menu ends the program with status 0. Switching top-most gives the icon a new X
# window, so it is looked up again by its title.
window=$(wait_for_window '^(Sat Mar 07| 0[0-9]:[0-9][0-9] am )$')
if menu=$(open_clock_menu "$window"); then
  grab_settled "$shots/clock-menu.png" "$menu"
  pass "a click on the icon opens its menu"
else
  fail "no menu after a click on the icon"
fi
xdotool key c
if wait_for "$patience" ended "$clock"; then
  wait "$clock"
  status=$?
  [ "$status" -eq 0 ] && pass "Close ended the clock with status 0" || fail "Close ended it with status $status"
else
  fail "the clock did not end on Close"
fi

# Without alarms Modify Alarms is grayed on the menu, so Alt+F8 does nothing: Alt+F7 after it
# opens Set Alarm, and no file error or alarm list came before it. Keys reach the clock in order.
start_clock "$bin/tockwise" "$work/clock-again.log" '2026-03-07 10:30:00'
if window=$(wait_for_window '^Sat Mar 07$'); then
  keyboard_to "$window"
  xdotool key --clearmodifiers alt+F8
  xdotool key --clearmodifiers alt+F7
  if set_alarm=$(wait_for_window '^Alarm$'); then
    others=$(window_titles "$clock" | tr '|' '\n' | grep -v -e '^Alarm$' -e '^Sat Mar 07$' -e '^$' | tr '\n' '|')
    [ -z "$others" ] && pass "Alt+F8 with no alarms opened nothing" ||
      fail "Alt+F8 with no alarms opened: $others"
    keyboard_to "$set_alarm"
    xdotool key Escape
    wait_until_gone '^Alarm$' || fail "Set Alarm did not close on Escape"
  else
    fail "Alt+F7 opened no Set Alarm dialog after Alt+F8"
  fi
else
  fail "the clock started again showed no icon"
fi

# A close request from the window manager (a taskbar's Close, Alt+F4 where the window manager
# takes it) ends the clock with status 0, as Close on its menu does.
window=$(wait_for_window '^Sat Mar 07$')
wmctrl -i -c "$window"
if wait_for "$patience" ended "$clock"; then
  wait "$clock"
  status=$?
  [ "$status" -eq 0 ] && pass "the window manager's close ended the clock with status 0" ||
    fail "the window manager's close ended it with status $status"
else
  fail "the clock did not end on the window manager's close; windows: $(window_titles "$clock")"
fi

[ "$failures" -eq 0 ] || { echo "--- clock log"; cat "$work/clock.log"; }
exit $((failures > 0))
