#!/usr/bin/env bash
# The application on a real desktop (run by tools/desktop-session), started and ended twice as a
# person does: the first window lies inside the screen's free area with its frame; the person
# drags it smaller than the layout allows, where it stops at the layout's smallest size; then
# moves and resizes it and ends the program with the window manager's close key (Alt+F4), after
# which the store is "Ledgerwick.sqlite" alone (no write-ahead log beside it, and a copy of that
# one file holds the whole schema); the next start shows the window where and as large as it was
# left.
#   desktop-window-check.sh LEDGERWICK_BINARY --phone|--tablet SMALLEST_WIDTH SMALLEST_HEIGHT
set -euo pipefail
program="$1"
layout="$2"
smallest="$3 $4"

check=desktop-window-check
source "$(dirname "$0")/desktop-program.sh"

# The client area's place and size on the screen: "x y width height".
client() {
    xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}'
}

# The window has the keys: the window manager made it the active one and the X server gives it
# the keyboard's focus, so the window manager's close key acts on it.
has_keys() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ] && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]
}

# Ends the program as a person does and waits for its clean end.
close_window() {
    xdotool windowactivate --sync "$window"
    wait_for "the window to have the keys" has_keys
    xdotool key --clearmodifiers alt+F4
    wait_for "Alt+F4 to end the program" ended
    wait "$pid" || fail "the program ended with status $?"
    pid=
}

start 1
read -r x y w h < <(client)
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
read -r area_x area_y area_w area_h < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')
if [ $((x - left)) -lt "$area_x" ] || [ $((y - top)) -lt "$area_y" ] ||
    [ $((x + w + right)) -gt $((area_x + area_w)) ] || [ $((y + h + bottom)) -gt $((area_y + area_h)) ]; then
    fail "the first window ($w x $h at $x,$y, frame $left $right $top $bottom) leaves the free area" \
        "($area_w x $area_h at $area_x,$area_y)"
fi

# Dragged smaller than the layout allows, the window stops at its smallest size.
xdotool windowsize "$window" 200 200
at_smallest() { [ "$(client | awk '{print $3, $4}')" = "$smallest" ]; }
wait_for "the window to stop at its smallest size ($smallest)" at_smallest

# The person's own size and place, a little larger than the smallest. The window manager answers
# each request a moment later (xdotool's --sync returns at the first change it sees): the size
# and place are read once the window has taken each.
read -r smallest_w smallest_h <<<"$smallest"
size="$((smallest_w + 60)) $((smallest_h + 40))"
xdotool windowsize "$window" $size
has_size() { [ "$(client | awk '{print $3, $4}')" = "$size" ]; }
wait_for "the window to take the size $size" has_size
xdotool windowmove "$window" 120 60
at_place() { [ "$(client | awk '{print $1, $2}')" = "120 60" ]; }
wait_for "the window to stand at 120,60" at_place
given="$(client)"
close_window

store_alone "after Alt+F4"

start 2
# The window manager places the window first; the program's own place follows when a loaded
# machine gets to it.
back_as_left() { [ "$(client)" = "$given" ]; }
wait_for "the window to come back as it was left ($given)" back_as_left
close_window
echo "desktop-window-check: $layout fits, keeps its place and size, and leaves the store in one file"
