#!/usr/bin/env bash
# Notices among other programs on the same bus and desktop: a stranger's forged offer and minute
# ticks are ignored while the clock's are obeyed; a snoozed and reminded icon keeps its X window,
# and a click right after the reminder opens its menu; five alarms of one minute stand in five
# places apart; and a notice that could not start, its name held by another program, leaves its
# alarm to the clock's own box.
# Usage: notice_neighbours_test.sh <bin folder> <folder for screenshots>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=${1:?bin folder}
shots=${2:?screenshot folder}
export TOCKWISE_HOME="$work/home"
mkdir -p "$TOCKWISE_HOME" "$shots"

start_desktop
watch_bus

# --- A forged offer and forged ticks.
"$bin/tw_alarm" >"$work/notice.log" 2>&1 &
notice=$!
pids+=($notice)
wait_for_window '^ 12:00 am $' "$notice" >/dev/null || fail "the notice showed no icon"

"$bin/notice_probe" forge-offer 11 11 0x000000FF "forged" >"$work/forger.log" 2>&1 &
forger=$!
pids+=($forger)
wait_for "$patience" grep -q posted "$work/forger.log" || fail "the forged offer was not posted"
# The notice reads its broadcasts in order: had it taken the forged offer, it would hold no place
# for the clock's.
"$bin/notice_probe" offer 7 5 0x00C0FFC0 "the real alarm" &&
  pass "the notice took the clock's offer after a forged one" ||
  fail "the notice did not take the clock's offer"
notice_title='^ 07:05 am $'
if icon=$(wait_for_window "$notice_title" "$notice"); then
  pass "the notice shows the clock's alarm, not the forged one"
else
  fail "no icon titled ' 07:05 am '; windows: $(window_titles "$notice")"
fi
stop_process "$forger"
wait_for "$patience" icon_is alarm || fail "the icon does not ring: $(icon_state)"

# A right click snoozes for 15 minutes; the icon leaves the top-most band in its own X window.
xdotool mousemove --window "$icon" 20 20 click 3
wait_for "$patience" icon_is snooze || fail "no snooze icon after a right click: $(icon_state)"
not_above() { ! is_above "$icon"; }
wait_for "$patience" not_above && pass "the snoozed icon left the top-most band" ||
  fail "the snoozed icon is still top-most"
[ "$(notice_icon)" = "$icon" ] && pass "leaving the top-most band kept the icon's X window" ||
  fail "the icon has a new X window: $icon before, $(notice_icon) after"

# Sixteen forged ticks would end the snooze; fifteen of the clock's do not yet, the sixteenth
# does.
"$bin/notice_probe" forge-ticks 16 || fail "the forged ticks were not sent"
"$bin/notice_probe" ticks 15 || fail "the clock's ticks were not sent"
icon_is snooze && pass "forged ticks did not shorten the snooze" ||
  fail "the snooze ended early: $(icon_state)"
"$bin/notice_probe" ticks 1 || fail "the clock's last tick was not sent"
wait_for "$patience" icon_is alarm && pass "the clock's sixteenth tick reminds" ||
  fail "no reminder after the snooze: $(icon_state)"
# The reminder makes the icon top-most again in the X window it had: a click that follows must
# find its menu.
wait_for "$patience" is_above && pass "the reminded icon is top-most again" ||
  fail "the reminded icon is not top-most"
[ "$(notice_icon)" = "$icon" ] && pass "the reminder kept the icon's X window" ||
  fail "the icon has a new X window after the reminder: $icon before, $(notice_icon) after"
icon=$(notice_icon)

# A click right after the reminder opens the menu, which acknowledges and leaves the top-most
# band in the same click.
xdotool mousemove --window "$icon" 20 20 click 1
wait_for "$patience" notice_menu_shown && pass "a click right after the reminder opens the menu" ||
  fail "no menu after a click right after the reminder"
close_notice_menu
wait_for "$patience" icon_is acked || fail "no acknowledged icon: $(icon_state)"
[ "$(notice_icon)" = "$icon" ] && pass "acknowledging kept the icon's X window" ||
  fail "the icon has a new X window: $icon before, $(notice_icon) after"
stop_process "$notice"

# --- Five alarms of one minute: five bells, none covering another.
# Every notice without an alarm takes an offer, so, as the clock does, each is started and
# handed its alarm before the next.
places=()
for n in 1 2 3 4 5; do
  "$bin/tw_alarm" >"$work/notice$n.log" 2>&1 &
  places+=($!)
  pids+=($!)
  wait_for_window '^ 12:00 am $' "$!" >/dev/null || fail "notice $n showed no icon"
  "$bin/notice_probe" offer 9 30 0x00C0FFC0 "alarm $n" || fail "offer $n was not taken"
done
rectangles=()
for pid in "${places[@]}"; do
  if window=$(wait_for_window '^ 09:30 am $' "$pid"); then
    eval "$(xdotool getwindowgeometry --shell "$window")"
    rectangles+=("$X $Y $WIDTH $HEIGHT")
  else
    fail "notice $pid shows no icon titled ' 09:30 am '"
  fi
done
overlaps=0
for ((a = 0; a < ${#rectangles[@]}; a++)); do
  for ((b = a + 1; b < ${#rectangles[@]}; b++)); do
    read -r ax ay aw ah <<<"${rectangles[a]}"
    read -r bx by bw bh <<<"${rectangles[b]}"
    if [ $((ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah)) -eq 1 ]; then
      overlaps=$((overlaps + 1))
      echo "  ${rectangles[a]} covers ${rectangles[b]}"
    fi
  done
done
[ "${#rectangles[@]}" -eq 5 ] && [ "$overlaps" -eq 0 ] &&
  pass "five notices of one minute stand apart" ||
  fail "${#rectangles[@]} icons, $overlaps pairs covering each other"
"$bin/grab_screen" "$shots/five-notices.png" 2>/dev/null
for pid in "${places[@]}"; do stop_process "$pid"; done

# --- Another program holds the name that a new notice would take: the clock shows the alarm.
TZ=UTC "$bin/tockwise" --add 10:00am --date 2027-03-07 --message "held out" >/dev/null ||
  fail "the alarm could not be added"
"$bin/notice_probe" hold-notice-names 3000 >"$work/holder.log" 2>&1 &
pids+=($!)
wait_for "$patience" grep -q held "$work/holder.log" || fail "the names were not held"
offers=$(bus_count 3)
taken=$(bus_count 2)
export TZ=UTC
start_clock "$bin/tockwise" "$work/clock.log" '2027-03-07 10:00:05'
if box=$(wait_for_window '^Tockwise Alarm$'); then
  pass "the clock shows the alarm in its own box"
  grab_settled "$shots/alarm-itself.png" "$box"
else
  fail "no box of the clock's own; windows: $(window_titles "$clock")"
fi
bus_settled || fail "the bus watch does not answer"
[ "$(bus_count 3)" -gt "$offers" ] && pass "the clock offered the alarm to a notice first" ||
  fail "no offer on the bus"
[ "$(bus_count 2)" -eq "$taken" ] && pass "no notice took it" || fail "a notice took the block"

[ "$failures" -eq 0 ] || { echo "--- clock log"; cat "$work/clock.log"; echo "--- bus"; cat "$work/bus.log"; }
exit $((failures > 0))
