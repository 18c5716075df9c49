#!/usr/bin/env bash
# glancepad beside the application on a real desktop (run by tools/desktop-session), started as
# tools/run starts them, glancepad first: at the first start the two windows do not overlap; the
# person drags glancepad by its strip to another place and ends it with its ×, and the next start
# shows it where it was put.
#   desktop-glancepad-place-check.sh LEDGERWICK GLANCEPAD --phone|--tablet
set -euo pipefail
application="$1"
glancepad="$2"
layout="$3"

scratch="$(mktemp -d)"
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "desktop-glancepad-place-check: $*"
    for log in "$scratch"/*.log; do [ -e "$log" ] && { echo "--- $log"; cat "$log"; }; done
    exit 1
}
locations=(--data-dir "$scratch/data" --config-dir "$scratch/config")

# Waits (without a fixed time, within a generous bound even on a loaded machine) until the
# command given holds; false when it never did.
wait_until() {
    local end=$((SECONDS + 120))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# The visible window titled NAME of process PID, once mapped (a search that meets a window going
# away meanwhile is tried again).
window_of() {
    local window end=$((SECONDS + 120))
    until window="$(xdotool search --onlyvisible --pid "$1" --name "^$2\$" 2>/dev/null | head -n 1)" &&
        [ -n "$window" ]; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
    echo "$window"
}

# The window's place and size on the screen with its frame: "x y width height".
outer() {
    local x y w h left=0 right=0 top=0 bottom=0 extents
    read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
        /^ *Width:/ {w=$NF} /^ *Height:/ {h=$NF} END {print x, y, w, h}')
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)"
    [ -n "$extents" ] && read -r left right top bottom <<<"$extents"
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

apart() {
    local ax ay aw ah gx gy gw gh
    read -r ax ay aw ah < <(outer "$app_window")
    read -r gx gy gw gh < <(outer "$glancepad_window")
    [ $((gx + gw)) -le "$ax" ] || [ $((ax + aw)) -le "$gx" ] || [ $((gy + gh)) -le "$ay" ] || [ $((ay + ah)) -le "$gy" ]
}

start_glancepad() {
    "$glancepad" "${locations[@]}" >"$scratch/glancepad$1.log" 2>&1 &
    glancepad_pid=$!
    pids+=("$glancepad_pid")
    glancepad_window="$(window_of "$glancepad_pid" glancepad)" || fail "glancepad (start $1) shows no window"
}

start_glancepad 1
"$application" "$layout" "${locations[@]}" --server http://127.0.0.1:9/soap/ >"$scratch/application.log" 2>&1 &
pids+=($!)
app_window="$(window_of $! Ledgerwick)" || fail "the application shows no window"
# The window manager places a window first; the program's own place follows.
wait_until apart || fail "the windows overlap at the first start: the application at $(outer "$app_window")," \
    "glancepad at $(outer "$glancepad_window")"

# The person drags glancepad by its strip (the free space between its two buttons) down and to
# the left. The window manager takes the drag over once glancepad has asked it to, a moment after
# the press: until the window follows, the pointer wavers by a pixel, as a hand does. On a loaded
# machine glancepad may be busy when the press comes and read it only once the pointer has moved
# on; that is held here (glancepad stopped from before the press until the pointer has moved its
# first pixel), and the place pressed must still stay under the pointer.
first="$(outer "$glancepad_window")"
read -r gx gy gw gh <<<"$first"
grab_x=$((gx + gw / 2 + 30))
grab_y=$((gy + 12))
xdotool mousemove --sync "$grab_x" "$grab_y"
kill -STOP "$glancepad_pid"
xdotool mousedown 1 mousemove --sync $((grab_x - 1)) "$grab_y"
kill -CONT "$glancepad_pid"
wavers=0
following() {
    wavers=$((wavers + 1))
    xdotool mousemove --sync $((grab_x - 1 - wavers % 2)) "$grab_y"
    case "$(outer "$glancepad_window")" in
    "$((gx - 1)) $gy $gw $gh" | "$((gx - 2)) $gy $gw $gh") return 0 ;;
    esac
    return 1
}
wait_until following || fail "glancepad's window at $first did not follow the drag of its strip"
for step in 1 2 3 4 5; do
    xdotool mousemove --sync $((grab_x - step * 40)) $((grab_y + step * 30))
done
xdotool mouseup 1
# The window manager moves the window after the pointer a moment later, step by step: the drag
# has landed once the strip is under the pointer where the drag let go.
dragged="$((gx - 200)) $((gy + 150)) $gw $gh"
dropped() { [ "$(outer "$glancepad_window")" = "$dragged" ]; }
wait_until dropped || fail "dragging glancepad's strip from $first left it at $(outer "$glancepad_window")," \
    "not at $dragged where the pointer let go"
put="$dragged"

# Its × (at the strip's right end) ends it.
read -r px py pw _ <<<"$put"
xdotool mousemove --sync $((px + pw - 16)) $((py + 12)) click 1
ended() { ! kill -0 "$glancepad_pid" 2>/dev/null; }
wait_until ended || fail "glancepad's × did not end it"
wait "$glancepad_pid" || fail "glancepad ended with status $?"

start_glancepad 2
back() { [ "$(outer "$glancepad_window")" = "$put" ]; }
wait_until back || fail "glancepad came back at $(outer "$glancepad_window"), was put at $put"
echo "desktop-glancepad-place-check: $layout: glancepad opens clear of the application and comes back where it was put"
