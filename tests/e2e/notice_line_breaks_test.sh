#!/usr/bin/env bash
# A message whose lines end in lone CRs, as a file with CR line ends holds it, shows in the open
# notice of the real program exactly as the same message with CR LF breaks: every line on its own
# row. A message of its first line alone looks different, so the pictures are of the lines.
# Usage: notice_line_breaks_test.sh <bin folder>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=${1:?bin folder}
export TOCKWISE_HOME="$work/home"
mkdir -p "$TOCKWISE_HOME"

start_desktop

notice_title='^ 07:05 am $'

# Starts a notice, offers it the alarm with the message lines $2..., opens it as a user does
# (acknowledged from its menu, then a double click) and saves a picture of it open in $1.
picture_of_open_notice() {
  local picture=$1 icon window
  shift
  "$bin/tw_alarm" >>"$work/notice.log" 2>&1 &
  notice=$!
  pids+=($notice)
  wait_for_window '^ 12:00 am $' "$notice" >/dev/null || { fail "no waiting notice"; return 1; }
  "$bin/notice_probe" offer 7 5 0x00C0FFC0 "$@" || { fail "the notice did not take the alarm"; return 1; }
  icon=$(wait_for_window "$notice_title" "$notice") || { fail "no icon titled 07:05 am"; return 1; }
  xdotool mousemove --window "$icon" 20 20 click 1
  close_notice_menu || return 1
  wait_for "$patience" icon_is acked || { fail "not acknowledged: $(icon_state)"; return 1; }
  icon=$(notice_icon)
  xdotool mousemove --window "$icon" 20 20 click --repeat 2 --delay 80 1
  window=$(wait_for_window '^Tockwise Alarm$' "$notice") || { fail "the notice did not open"; return 1; }
  grab_settled "$picture" "$window" || { fail "the open notice did not settle"; return 1; }
  stop_process "$notice"
}

picture_of_open_notice "$work/crlf.png" "Water" "the" "plants" &&
  picture_of_open_notice "$work/cr.png" $'Water\rthe\rplants' &&
  picture_of_open_notice "$work/first.png" "Water" || fail "a notice could not be pictured"

if cmp -s "$work/crlf.png" "$work/cr.png"; then
  pass "CR breaks show every line, as CR LF breaks do"
else
  fail "the message with CR breaks looks different from the one with CR LF breaks"
fi
if ! cmp -s "$work/crlf.png" "$work/first.png"; then
  pass "the pictures show the lines after the first"
else
  fail "a message of its first line alone looks the same as the whole"
fi

echo "$failures failure(s)"
[ "$failures" -eq 0 ]
