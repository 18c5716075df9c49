# The application started on a real desktop by the desktop checks (sourced, not run): a scratch
# folder with its logs, the waits a loaded machine needs, and a start that waits for the window.
# The check sets `check` (its name, for the messages) and `program` and `layout` before a start.
scratch="$(mktemp -d)"
pid=
cleanup() {
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "$check: $*"
    for log in "$scratch"/*.log; do [ -e "$log" ] && { echo "--- $log"; cat "$log"; }; done
    exit 1
}

# Waits for a condition (a command that succeeds once it holds) as long as a loaded machine may
# take, and fails naming it when it never comes.
patience=180
wait_for() {
    local condition="$1"
    shift
    local deadline=$((SECONDS + patience))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "waited $patience s for $condition"
        sleep 0.1
    done
}

data="$scratch/data"
config="$scratch/config"
store="$data/ledgerwick"

# Starts the program and sets `pid` and `window` (its main window's X id).
start() {
    "$program" "$layout" --data-dir "$data" --config-dir "$config" --server http://127.0.0.1:9/soap/ \
        >"$scratch/start$1.log" 2>&1 &
    pid=$!
    wait_for "start $1 to open its window" window_open "$1"
    window="$(timeout "$patience" xdotool search --sync --onlyvisible --pid "$pid" --name '^Ledgerwick$' | head -n 1)" \
        || fail "waited $patience s for start $1's window to be mapped"
}

# The program says its window is open (and has not ended meanwhile).
window_open() {
    grep -q "the window is open" "$scratch/start$1.log" && return 0
    kill -0 "$pid" 2>/dev/null || fail "start $1 ended before its window opened"
    return 1
}

ended() { ! kill -0 "$pid" 2>/dev/null; }

# The store is "Ledgerwick.sqlite" alone: no write-ahead log beside it, and a copy of that one file
# holds the whole schema.
store_alone() {
    [ -e "$store/Ledgerwick.sqlite-wal" ] && fail "the write-ahead log outlived the program ($1)"
    rm -rf "$scratch/alone"
    mkdir "$scratch/alone"
    cp "$store/Ledgerwick.sqlite" "$scratch/alone/"
    local version tables
    version="$(sqlite3 "$scratch/alone/Ledgerwick.sqlite" 'PRAGMA user_version')"
    tables="$(sqlite3 "$scratch/alone/Ledgerwick.sqlite" "SELECT count(*) FROM sqlite_master WHERE type = 'table'")"
    [ "$version" -gt 0 ] && [ "$tables" -gt 0 ] ||
        fail "Ledgerwick.sqlite alone holds schema version $version and $tables tables ($1)"
}
