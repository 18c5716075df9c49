#!/usr/bin/env bash
# The application asked to end from outside its window on a real desktop (run by
# tools/desktop-session) ends as the close of its window ends it: its window killed through the X
# server (what xkill or a window manager's "kill" does), the program ends with its store closed
# ("Ledgerwick.sqlite" alone), and the next start is the first instance again and shows its window;
# a start beside a running one hands over and ends once that one's window is in front; SIGTERM ends
# the program with status 0 and the store closed.
#   desktop-end-check.sh LEDGERWICK_BINARY --phone|--tablet
set -euo pipefail
program="$1"
layout="$2"

check=desktop-end-check
source "$(dirname "$0")/desktop-program.sh"

# The window killed through the X server: the program ends by itself.
start 1
xdotool windowkill "$window"
wait_for "the program to end once its window was killed" ended
pid=
store_alone "after the window was killed"

# Its folders are free: the next start is the first and shows a window.
start 2
grep -q "running as the first instance" "$scratch/start2.log" || fail "start 2 did not take the folders"

# A start beside it hands over, once the running window is in front again.
xdotool windowminimize --sync "$window"
"$program" "$layout" --data-dir "$data" --config-dir "$config" >"$scratch/later.log" 2>&1 ||
    fail "the start beside the running one failed"
grep -q "already running; its window was brought to the front" "$scratch/later.log" ||
    fail "the start beside the running one did not hand over"
in_front() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$window" ]; }
wait_for "the running window to come to the front" in_front

# SIGTERM: a clean end, as by a close of the window.
kill -TERM "$pid"
wait_for "SIGTERM to end the program" ended
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "SIGTERM ended the program with status $status"
store_alone "after SIGTERM"
echo "desktop-end-check: $layout ends with its store closed when its window is killed or on SIGTERM"
