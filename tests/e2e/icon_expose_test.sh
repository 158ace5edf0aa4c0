#!/usr/bin/env bash
# The clock's icon painted whole when the desktop shows it again: a tick erases the second hand
# in the dial's white, also where the hand reached past the dial onto the grey tile, and only a
# whole paint of the face mends the tile. After the icon is unmapped and mapped again, the tile
# under the hand's path at half past is the tile's grey on the screen.
# Usage: icon_expose_test.sh <bin folder>
set -uo pipefail
. "$(dirname "$0")/desktop_session.sh" "$@"
bin=${1:?bin folder}
export TOCKWISE_HOME="$work/home"
mkdir -p "$TOCKWISE_HOME"

# The desktop's screen is 800 pixels high: the icon shows each unit of its 32 x 32 face as a
# block of 2 x 2 pixels, at the top of the window and centred across it.
scale=2
# A unit of the tile that no hand reaches at 09:58, and the tile's unit that the second hand
# reaches past the dial at half past.
tile_point=5,5
trail_points=(15,28)

# Prints the colours on the screen of every pixel of the face's units given, one a line.
face_colours() {
  local width points=()
  width=$(xdotool getwindowgeometry --shell "$window" | sed -n 's/^WIDTH=//p')
  local left=$(((width - 32 * scale) / 2))
  for unit in "$@"; do
    for dy in $(seq 0 $((scale - 1))); do
      for dx in $(seq 0 $((scale - 1))); do
        points+=("$((left + ${unit%,*} * scale + dx)),$((${unit#*,} * scale + dy))")
      done
    done
  done
  "$bin/grab_screen" "$work/icon.png" "$window" "${points[@]}" 2>/dev/null
}
trail_is() { [ "$(face_colours "${trail_points[@]}" | sort -u)" = "$1" ]; }

start_desktop
start_clock "$bin/tockwise" "$work/clock.log" '2026-03-07 09:58:26'
window=$(wait_for_window '^Sat Mar 07$') || {
  fail "no window titled 'Sat Mar 07'"
  exit 1
}
tile=$(face_colours "$tile_point" | sort -u)
[ -n "$tile" ] && [ "$(echo "$tile" | wc -l)" -eq 1 ] && pass "the tile is $tile" || fail "no picture of the icon"

# The second hand passes half past and is erased in white: the tick draws only the hands.
if wait_for "$patience" trail_is '#ffffff'; then
  pass "the erased second hand left its white on the tile"
else
  fail "the tile under the second hand never turned white: $(face_colours "${trail_points[@]}" | tr '\n' ' ')"
fi

xdotool windowunmap --sync "$window"
xdotool windowmap --sync "$window"
if wait_for "$patience" trail_is "$tile"; then
  pass "shown again, the icon is painted whole: the tile under the hand's path is grey again"
else
  fail "shown again, the tile under the hand's path is $(face_colours "${trail_points[@]}" | tr '\n' ' ')instead of $tile"
fi

[ "$failures" -eq 0 ] || { echo "--- clock log"; cat "$work/clock.log"; }
exit $((failures > 0))
