#!/usr/bin/env bash
# The desktop entries tools/desktop-entries writes, for build folders with every kind of awkward
# character, read by the openers a person's desktop has: GLib's reader of desktop entries (`gio
# launch`, what xdg-open uses under GNOME and its kin) starts the program with its words whole,
# and xdg-open on this desktop without a desktop environment (a window manager alone, its
# generic mode) opens a penniweave:// link through the entry wherever it can read it; where it
# cannot, registering says so. The programs are stand-ins that write down the words they got.
#   desktop-entries-check.sh SOURCE_DIR (on a desktop: tools/desktop-session)
set -euo pipefail
source_dir="$1"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "desktop-entries-check: $*"
    for log in "$scratch"/*.log; do [ -e "$log" ] && { echo "--- $log"; cat "$log"; }; done
    exit 1
}
[ -n "${DISPLAY:-}" ] || fail "no display: run it on a desktop (tools/desktop-session)"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID MATE_DESKTOP_SESSION_ID \
    LXQT_SESSION_CONFIG BROWSER

link="penniweave://localhost/open?amount=12,5"

# Waits (without a fixed time, within a generous bound) until FILE holds LINES lines.
wait_for_lines() {
    local file="$1" lines="$2" what="$3"
    for _ in $(seq 600); do
        [ -f "$file" ] && [ "$(wc -l <"$file")" -ge "$lines" ] && return 0
        sleep 0.1
    done
    fail "$what: $(cat "$file" 2>/dev/null || echo nothing written)"
}

# Build folders with each kind of character the rules reserve, and a service address with the
# ones an address holds ("%" starts a field code unless doubled). A "%" in the program's own path
# is left out: GLib looks for the program before it undoes the doubling, so no form of it is read.
plain_server="http://127.0.0.1:9/soap/"
folders=(plain "with space" 'dollar$sign' 'back\slash' 'quote"mark' "apostrophe's" 'tilde~and(parens)' 'semi;colon')
servers=("$plain_server" "$plain_server" "$plain_server" "$plain_server" "$plain_server" "$plain_server" "$plain_server"
    "http://127.0.0.1:9/so%20ap/?a=1&b=2#top")
for index in "${!folders[@]}"; do
    name="${folders[$index]}"
    server="${servers[$index]}"
    home="$scratch/home$index"
    bin="$home/builds/$name"
    words="$home/words"
    mkdir -p "$bin"
    for program in ledgerwick glancepad; do
        printf '#!/bin/sh\nprintf "%%s\\n" "$(basename "$0")" "$@" >"%s.$$"\nmv "%s.$$" "%s"\n' \
            "$words" "$words" "$words" >"$bin/$program"
        chmod +x "$bin/$program"
    done
    export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
    entries="$XDG_DATA_HOME/applications"
    "$source_dir/tools/desktop-entries" "$bin/ledgerwick" "$bin/glancepad" "$server" \
        >"$scratch/register.log" 2>&1 || fail "registering for \"$name\" failed"

    expected="$(printf '%s\n' ledgerwick --server "$server" "$link")"
    gio launch "$entries/ledgerwick.desktop" "$link" >"$scratch/gio.log" 2>&1 ||
        fail "GLib cannot start the entry for \"$name\": $(grep ^Exec= "$entries/ledgerwick.desktop")"
    wait_for_lines "$words" 4 "GLib's start of the entry for \"$name\" wrote no words"
    [ "$(cat "$words")" = "$expected" ] ||
        fail "GLib started the entry for \"$name\" ($(grep ^Exec= "$entries/ledgerwick.desktop")) with: $(cat "$words")"
    rm -f "$words"
    gio launch "$entries/glancepad.desktop" >"$scratch/gio.log" 2>&1 ||
        fail "GLib cannot start glancepad's entry for \"$name\": $(grep ^Exec= "$entries/glancepad.desktop")"
    wait_for_lines "$words" 1 "GLib's start of glancepad's entry for \"$name\" wrote no words"
    [ "$(cat "$words")" = glancepad ] || fail "glancepad's entry for \"$name\" started: $(cat "$words")"
    rm -f "$words"

    if [ "$name" = plain ]; then
        status=0
        XDG_UTILS_DEBUG_LEVEL=2 xdg-open "$link" >"$scratch/xdg-open.log" 2>&1 || status=$?
        grep -q "Selected DE generic" "$scratch/xdg-open.log" || fail "xdg-open did not take its generic mode"
        [ "$status" = 0 ] || fail "xdg-open did not open the link (status $status) through: $(grep ^Exec= "$entries/ledgerwick.desktop")"
        wait_for_lines "$words" 4 "xdg-open's start of the entry wrote no words"
        [ "$(cat "$words")" = "$expected" ] || fail "xdg-open started the entry with: $(cat "$words")"
        grep -q "cannot start" "$scratch/register.log" && fail "a plain folder was said to be misread"
    else
        grep -qF "misreads in: $bin/ledgerwick" "$scratch/register.log" ||
            fail "registering \"$name\" did not say that xdg-open without a desktop environment misreads it"
    fi
    if [ "$server" != "$plain_server" ]; then
        grep -qF "$server" <(grep "misreads in:" "$scratch/register.log") ||
            fail "registering the address $server did not say that xdg-open without a desktop environment misreads it"
    fi
done
echo "desktop-entries-check: every opener reads the entries as written"
