#!/usr/bin/env bash
# Tockwise installed as a package installs it (staged with DESTDIR under a prefix of its own) and
# run from there on a real X server with a window manager: every file lies under the prefix where
# a Linux desktop looks for it, the desktop entry is valid and names what was installed, both
# programs answer --version without a display, and the installed clock starts the installed
# notice beside it and finds its help file and sounds in share/tockwise/.
# Usage: install_test.sh <build folder> <version>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
need desktop-file-validate
build=${1:?build folder}
version=${2:?version}
stage="$work/stage"
prefix=/opt/tockwise
root="$stage$prefix"

# The width and the height of a PNG file, from its header.
png_size() {
  [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
  local bytes
  bytes=$(od -An -j16 -N8 -tu1 "$1")
  set -- $bytes
  echo "$(( ($1 << 24) | ($2 << 16) | ($3 << 8) | $4 ))x$(( ($5 << 24) | ($6 << 16) | ($7 << 8) | $8 ))"
}

if ! DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  echo "FAIL: cmake --install failed"; cat "$work/install.log"; exit 1
fi
pass "cmake --install into DESTDIR=$stage with prefix $prefix"

# Nothing lands outside the prefix.
outside=$(find "$stage" -type f ! -path "$root/*")
[ -z "$outside" ] && pass "every file lies under the prefix" || fail "installed outside the prefix: $outside"

for program in tockwise tw_alarm; do
  [ -x "$root/bin/$program" ] && pass "bin/$program is an installed program" ||
    fail "bin/$program is missing or not executable"
done
for file in share/tockwise/tockwise.html share/tockwise/sounds/alarm.wav \
  share/tockwise/sounds/chime.wav share/tockwise/sounds/reminder.wav \
  share/icons/hicolor/scalable/apps/tockwise.svg share/applications/org.tockwise.Clock.desktop \
  share/man/man1/tockwise.1; do
  [ -s "$root/$file" ] && pass "$file is installed" || fail "$file is missing or empty"
done
grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/tockwise.svg" ||
  fail "the scalable icon is no SVG picture"

# The installed command line sets, lists and deletes an alarm without a display or a clock.
cli_home="$work/cli-home"
mkdir -p "$cli_home"
env -u DISPLAY TOCKWISE_HOME="$cli_home" "$root/bin/tockwise" --add 7:30am --date 2099-01-02 \
  --message installed >/dev/null && pass "the installed tockwise --add sets an alarm" ||
  fail "the installed tockwise --add failed"
listed=$(env -u DISPLAY TOCKWISE_HOME="$cli_home" "$root/bin/tockwise" --list)
[ "$listed" = "$(printf '1  01/02/2099    07:30 am    Once\tinstalled')" ] &&
  pass "the installed tockwise --list shows it" || fail "tockwise --list showed: $listed"
env -u DISPLAY TOCKWISE_HOME="$cli_home" "$root/bin/tockwise" --delete 1 >/dev/null &&
  [ ! -e "$cli_home/tockwise.dat" ] && pass "the installed tockwise --delete 1 deletes it" ||
  fail "the installed tockwise --delete 1 left the alarm"

# Each PNG icon is a picture of the size its folder names; 48x48, the size the icon theme rules
# require, is among them.
pngs=$(find "$root/share/icons/hicolor" -path '*/apps/tockwise.png' | sort)
[ -n "$pngs" ] || fail "no PNG icon is installed"
for png in $pngs; do
  folder=$(basename "$(dirname "$(dirname "$png")")")
  size=$(png_size "$png")
  [ "$size" = "$folder" ] && pass "the $folder icon is a $size PNG picture" ||
    fail "$png is '$size', not a $folder PNG picture"
done
[ -f "$root/share/icons/hicolor/48x48/apps/tockwise.png" ] && pass "a 48x48 icon is installed" ||
  fail "no 48x48 icon"

# The desktop entry is valid, and its program and icon are the ones installed.
entry="$root/share/applications/org.tockwise.Clock.desktop"
if complaints=$(desktop-file-validate "$entry" 2>&1) && [ -z "$complaints" ]; then
  pass "desktop-file-validate accepts the desktop entry"
else
  fail "desktop-file-validate: ${complaints:-not found}"
fi
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -n "$exec_program" ] && [ -x "$root/bin/$exec_program" ] &&
  pass "the entry starts bin/$exec_program" || fail "the entry's Exec '$exec_program' is not in bin/"
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] && pass "the entry's icon '$icon' is installed" ||
  fail "the entry's Icon '$icon' is not in the hicolor theme"

# Both installed programs answer --version with no display at all.
for program in tockwise tw_alarm; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/bin/$program" --version 2>&1)
  status=$?
  [ "$status" -eq 0 ] && [ "$out" = "$program $version" ] &&
    pass "$program --version says '$out'" || fail "$program --version: status $status, '$out'"
done

# The installed clock on a desktop, with an alarm ten seconds ahead: a Once alarm on 31 January
# 1995 at 10:01 in the record layout, the clock started at 10:00:50 that day.
export TOCKWISE_HOME="$work/home"
export TZ=UTC
mkdir -p "$TOCKWISE_HOME"
ini="$TOCKWISE_HOME/tockwise.ini"
printf '\x0c\x00\xcb\x07\x1e\x00\x0a\x00\x01\x00\xe8\x03\xff\xff\x80\x00Call the vet' \
  >"$TOCKWISE_HOME/tockwise.dat"
printf '[Alarms]\nNumAlarms=1\n' >"$ini"

start_desktop
start_clock "$root/bin/tockwise" "$work/clock.log" '1995-01-31 10:00:50'

# The notice it starts for the alarm is the program installed beside it.
notice_of_clock() { pgrep -P "$clock" -x tw_alarm | head -n1; }
if wait_for "$patience" notice_of_clock; then
  notice=$(notice_of_clock)
  pids+=("$notice")
  # The notice's icon takes the keyboard as it shows, so the keys for Options wait for it.
  wait_for_window . "$notice" >/dev/null || fail "the notice showed no icon"
  started=$(readlink "/proc/$notice/exe")
  [ "$started" = "$root/bin/tw_alarm" ] && pass "the clock started the tw_alarm beside it" ||
    fail "the clock started '$started', not $root/bin/tw_alarm"
else
  fail "the installed clock started no notice; log: $(tr '\n' '|' <"$work/clock.log")"
fi

# Options lists the sounds beside the help file it found: Alt+F5, then the last file of the list
# for the chime (Tab End), and Enter from the snooze field (Tab Tab) for OK.
if icon=$(wait_for_window '^Tue Jan 31$'); then
  keyboard_to "$icon"
  xdotool key --clearmodifiers alt+F5
  if options=$(wait_for_window '^Options$'); then
    keyboard_to "$options"
    xdotool key Tab End Tab Tab Return
    if wait_for "$patience" grep -q '^Cwave=' "$ini"; then
      # The settings file is written a key at a time.
      wait_for "$patience" grep -qx "Cpath=$root/share/tockwise/sounds/" "$ini" &&
        pass "Options found the installed sounds beside the installed help file" ||
        fail "Cpath is not $root/share/tockwise/sounds/: $(tr '\n' '|' <"$ini")"
      wait_for "$patience" grep -qx 'Cwave=reminder.wav' "$ini" && pass "the installed sounds are listed" ||
        fail "Cwave=reminder.wav not in the settings file: $(tr '\n' '|' <"$ini")"
    else
      fail "Options wrote no chime: $(tr '\n' '|' <"$ini")"
    fi
  else
    fail "Alt+F5 opened no window titled Options"
  fi
else
  fail "the installed clock showed no icon"
fi
kill -0 "$clock" 2>/dev/null && pass "the installed clock runs on" || fail "the installed clock ended"

[ "$failures" -eq 0 ] || { echo "--- clock log"; cat "$work/clock.log"; }
exit $((failures > 0))
