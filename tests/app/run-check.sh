#!/usr/bin/env bash
# tools/run as a newcomer meets it, on the programs of this build and under the offscreen
# platform: the stand-in starts with its accounts printed, glancepad and the application come
# up with the login screen in the window, a newcomer who registers is shown the password the
# stand-in would have mailed and logs in with it, the penniweave:// handler is registered for the
# user with an entry that starts the application on the same stand-in, glancepad has an entry too
# (and registering again changes nothing), xdg-open on this desktop without a desktop
# environment (a window manager alone, its generic mode) hands a penniweave:// link through that
# entry to the running application, a second tools/run beside the first shows the same accounts,
# and Ctrl+C ends every process. Started again and again from the same build folder, over the log
# of the stand-in before it (whose port nobody listens on any more), it goes on every time to the
# application with the address of the stand-in it started, and a start that builds asks for as many
# compilers at once as JOBS says (one per processor without it). Home, data and config folders are
# scratch ones.
#   run-check.sh SOURCE_DIR BUILD_DIR (on a desktop: tools/desktop-session)
set -euo pipefail
source_dir="$1"
build_dir="$2"

scratch="$(mktemp -d)"
run_pid=
cleanup() {
    [ -n "$run_pid" ] && kill -KILL -- "-$run_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "run-check: $*"
    for log in "$scratch"/*.log; do echo "--- $log"; cat "$log"; done
    exit 1
}

export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/data" XDG_CONFIG_HOME="$scratch/home/config"
# A window manager and no desktop environment: nothing names one to xdg-open.
[ -n "${DISPLAY:-}" ] || fail "no display: run it on a desktop (tools/desktop-session)"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID MATE_DESKTOP_SESSION_ID \
    LXQT_SESSION_CONFIG BROWSER
export QT_QPA_PLATFORM=offscreen BUILD_DIR="$scratch/build" LEDGERWICK_RUN_PREBUILT=1
unset LEDGERWICK_SERVER
mkdir -p "$HOME" "$BUILD_DIR/app" "$BUILD_DIR/tests"
# The programs of this build, in the places tools/run looks for them; the stand-in's state is
# kept beside them, in scratch.
ln -s "$build_dir/app/ledgerwick" "$BUILD_DIR/app/ledgerwick"
ln -s "$build_dir/app/glancepad" "$BUILD_DIR/app/glancepad"
ln -s "$build_dir/tests/service" "$BUILD_DIR/tests/service"

# Waits (without a fixed time, within a generous bound) until FILE holds TEXT, and fails once the
# process PID, when given, has ended without it.
wait_for() {
    local file="$1" text="$2" pid="${3:-}"
    for _ in $(seq 1200); do
        grep -q -- "$text" "$file" 2>/dev/null && return 0
        [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || fail "$file ended without \"$text\""
        sleep 0.1
    done
    fail "no \"$text\" in $file"
}
alive() { pgrep -f -- "$1" >/dev/null; }
# The service address a run of tools/run said it started, in LOG.
announced() { sed -n 's/^run: local stand-in service at \(.*\), with these accounts:$/\1/p' "$1"; }
# Whether something listens at the host and port of service address URL.
answers() {
    local authority="${1#*://}"
    authority="${authority%%/*}"
    (exec 3<>"/dev/tcp/${authority%:*}/${authority##*:}") 2>/dev/null
}
# Sends tools/run Ctrl+C as a terminal does and waits for its end.
interrupt_run() {
    kill -INT -- "-$run_pid"
    for _ in $(seq 600); do
        kill -0 "$run_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$run_pid" 2>/dev/null && fail "tools/run did not end on Ctrl+C"
    run_pid=
}

# What an earlier stand-in left in the build folder: its log, with a port nobody listens on.
stale="http://127.0.0.1:9/soap/"
mkdir -p "$BUILD_DIR/standin"
printf 'demo user:       old@example.com / old\nservice address: %s\n' "$stale" >"$BUILD_DIR/standin/service.log"

# With job control tools/run gets a process group of its own, with Ctrl+C not ignored, as when a
# person starts it from a terminal; the whole group is sent Ctrl+C as a terminal would.
set -m
"$source_dir/tools/run" >"$scratch/first.log" 2>&1 &
run_pid=$!
wait_for "$scratch/first.log" "ordinary account:"
wait_for "$scratch/first.log" "glancepad started"
wait_for "$scratch/first.log" "the window is open at the login screen"
grep -q "demo user:" "$scratch/first.log" || fail "the demo account was not printed"
alive "$BUILD_DIR/tests/service/ledgerwick-standin" || fail "the stand-in is not running"
alive "$BUILD_DIR/app/glancepad/glancepad" || fail "glancepad is not running"
alive "$BUILD_DIR/app/ledgerwick/ledgerwick" || fail "the application is not running"
server="$(announced "$scratch/first.log")"
[ -n "$server" ] || fail "tools/run did not say where its stand-in runs"

# A newcomer registers an account on the stand-in (as the application's registration screen does):
# the stand-in mails nothing, so tools/run shows the password it would have mailed, and the new
# account logs in with it.
soap() {
    local method="$1" params="$2"
    curl -sS -H 'Content-Type: text/xml; charset=utf-8' --data-binary @- "$server" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" xmlns:ns1="urn:lumora" xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">
<SOAP-ENV:Body>
<ns1:$method>
$params</ns1:$method>
</SOAP-ENV:Body>
</SOAP-ENV:Envelope>
EOF
}
text() { printf '<%s xsi:type="xsd:string">%s</%s>\n' "$1" "$2" "$1"; }
newcomer="newcomer@example.org"
soap userRegister "$(text apiId vqm_cli)$(text login "$newcomer")$(text name Newcomer)$(text lang en)" \
    >"$scratch/register.log" 2>&1 || fail "the registration did not reach the stand-in"
wait_for "$scratch/first.log" "^run: mail to $newcomer: "
mailed="$(sed -n "s/^run: mail to $newcomer: .*, password //p" "$scratch/first.log")"
[ -n "$mailed" ] && grep -q "^mail to $newcomer: .*, password $mailed\$" "$BUILD_DIR/standin/service.log" ||
    fail "the stand-in's log does not keep the mail tools/run showed"
soap getUserIdByLogin "$(text apiId vqm_cli)$(text login "$newcomer")$(text pass "$mailed")" \
    >"$scratch/newcomer-login.log" 2>&1 || fail "the newcomer's login did not reach the stand-in"
grep -q "getUserIdByLoginReturn" "$scratch/newcomer-login.log" && ! grep -q "Fault" "$scratch/newcomer-login.log" ||
    fail "the newcomer cannot log in with the password tools/run showed"

entry="$XDG_DATA_HOME/applications/ledgerwick.desktop"
[ -f "$entry" ] || fail "no desktop entry"
# An application the entry starts (for a link from glancepad) reaches the stand-in this run started.
answers "$server" || fail "nothing answers at $server, where tools/run says its stand-in runs"
grep -qxF "Exec=$BUILD_DIR/app/ledgerwick/ledgerwick --server $server %u" "$entry" || \
    fail "the entry does not start this build on the stand-in at $server: $(grep ^Exec= "$entry")"
grep -q "^MimeType=x-scheme-handler/penniweave;" "$entry" || fail "the entry does not take penniweave links"
grep -qx "x-scheme-handler/penniweave=ledgerwick.desktop" "$XDG_CONFIG_HOME/mimeapps.list" || \
    command -v xdg-mime >/dev/null || fail "the handler is not the default"
[ -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/ledgerwick.svg" ] || fail "no icon installed"
grep -qxF "Exec=$BUILD_DIR/app/glancepad/glancepad" "$XDG_DATA_HOME/applications/glancepad.desktop" 2>/dev/null || \
    fail "no desktop entry that starts this build's glancepad"
entry_before="$(stat -c %Y "$entry")"

# glancepad's link, as xdg-open opens it on a desktop with a window manager alone: through the
# entry, whose application hands the link to the running one.
link="penniweave://localhost/open?amount=12,5"
status=0
XDG_UTILS_DEBUG_LEVEL=2 xdg-open "$link" >"$scratch/xdg-open.log" 2>&1 || status=$?
grep -q "Selected DE generic" "$scratch/xdg-open.log" || fail "xdg-open did not take its generic mode"
[ "$status" = 0 ] || fail "xdg-open did not open $link (status $status)"
grep -q "the link was handed to it" "$scratch/xdg-open.log" || fail "the application xdg-open started did not hand the link over"
wait_for "$scratch/first.log" "activated with URL \"$link\""

# A second tools/run beside the first: the same stand-in and accounts; its application hands
# over to the running one and says so.
"$source_dir/tools/run" >"$scratch/second.log" 2>&1 || fail "the second tools/run failed"
grep -q "using it" "$scratch/second.log" || fail "the second tools/run did not use the running stand-in"
diff <(grep -E "^ +(demo user|ordinary account):" "$scratch/first.log") \
     <(grep -E "^ +(demo user|ordinary account):" "$scratch/second.log") >/dev/null || \
    fail "the second tools/run printed other accounts"
grep -q "already running" "$scratch/second.log" || fail "the second start did not say where it went"
[ "$(stat -c %Y "$entry")" = "$entry_before" ] || fail "registering again rewrote the entry"
handlers="$(grep -c penniweave "$XDG_CONFIG_HOME/mimeapps.list" 2>/dev/null || true)"
[ "${handlers:-0}" -le 1 ] || fail "registering again added a second handler line"

# Ctrl+C ends them all.
interrupt_run
for program in tests/service/ledgerwick-standin app/glancepad/glancepad app/ledgerwick/ledgerwick; do
    alive "$BUILD_DIR/$program" && fail "$program still runs after Ctrl+C"
done
[ -f "$BUILD_DIR/standin/data.json" ] || fail "the stand-in did not save its data set"

# The first two starts below build, as on a fresh clone: the first with JOBS, which sets how many
# compilers build at once, the second without (one per processor). A cmake that only notes what it
# is asked stands in for the build; the programs it would build are this build's.
mkdir -p "$scratch/bin"
printf '#!/bin/sh\necho "$*" >>"%s/cmake.args"\n' "$scratch" >"$scratch/bin/cmake"
chmod +x "$scratch/bin/cmake"
jobs=$(($(nproc) == 2 ? 3 : 2))

# Started again from the same build folder, each time beside the log of the stand-in before it.
for start in $(seq 4); do
    # A log of its own: the shell empties a file it was given only once the new run has started.
    log="$scratch/again$start.log"
    if [ "$start" -le 2 ]; then
        PATH="$scratch/bin:$PATH" LEDGERWICK_RUN_PREBUILT= JOBS="$([ "$start" = 2 ] || echo "$jobs")" \
            "$source_dir/tools/run" >"$log" 2>&1 &
    else
        "$source_dir/tools/run" >"$log" 2>&1 &
    fi
    run_pid=$!
    wait_for "$log" "starting the application" "$run_pid"
    again="$(announced "$log")"
    # The address its own stand-in wrote (the system may give that one the port of the stand-in
    # before it), never the one an earlier log named.
    own="$(sed -n 's/^service address: //p' "$BUILD_DIR/standin/service.log")"
    [ "$again" = "$own" ] && [ "$again" != "$stale" ] && answers "$again" ||
        fail "start $start of tools/run went on with \"$again\", where no stand-in of its own answers"
    interrupt_run
done
built="$(grep -- "--build " "$scratch/cmake.args" 2>/dev/null || true)"
[ "$(printf '%s\n' "$built" | sed -n 's/.* --parallel \([0-9]*\) .*/\1/p' | paste -sd' ')" = "$jobs $(nproc)" ] ||
    fail "the builds asked for other numbers of compilers than $jobs (JOBS) and $(nproc) (one per processor): $built"
echo "run-check: tools/run started everything and ended it, and started again as often"
