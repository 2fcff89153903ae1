#!/usr/bin/env bash
# Gives a command an X display. The editor's tests open real windows and
# drive a real pointer, so they need one; when none is given they get a
# private virtual display (Xvfb) that goes away with them.
#
#   run-with-display.sh COMMAND [ARGS...]   run COMMAND with a display
#   run-with-display.sh --start STATEFILE   start one display for a whole test run
#   run-with-display.sh --stop STATEFILE    stop the display --start started
#
# COMMAND uses, in this order: the display recorded in the file named by
# SUBKARN_TEST_DISPLAY_STATE (ctest sets it up with --start), the DISPLAY
# already set, or a display of its own. Listing a test binary's tests needs
# no display.
set -uo pipefail

# Starts Xvfb on a free display; prints "<display> <pid>".
start_xvfb() {
    local fdfile pid n=""
    fdfile=$(mktemp)
    # -displayfd lets the server pick a free number itself, so parallel runs
    # never race for one; -noreset keeps it alive between clients. The
    # server is left as bare as it starts: no window manager, none of the
    # atoms one would make, as in minimal and headless hosts.
    Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$fdfile" </dev/null >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 200); do
        n=$(tr -dc '0-9' <"$fdfile")
        [ -n "$n" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    rm -f "$fdfile"
    if [ -z "$n" ]; then
        kill "$pid" 2>/dev/null
        echo "run-with-display: Xvfb did not start" >&2
        return 1
    fi
    for _ in $(seq 100); do
        DISPLAY=":$n" xdpyinfo >/dev/null 2>&1 && break
        sleep 0.05
    done
    echo ":$n $pid"
}

display_answers() { DISPLAY="$1" xdpyinfo >/dev/null 2>&1; }

case "${1:-}" in
    --start)
        state=${2:?state file}
        if [ -n "${DISPLAY:-}" ] && display_answers "$DISPLAY"; then
            echo "$DISPLAY" >"$state"
        else
            started=$(start_xvfb) || exit 1
            echo "$started" >"$state"
        fi
        exit 0
        ;;
    --stop)
        state=${2:?state file}
        if [ -f "$state" ]; then
            read -r _ pid <"$state" || true
            [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
            rm -f "$state"
        fi
        exit 0
        ;;
esac

[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...] | --start FILE | --stop FILE" >&2; exit 2; }

for arg in "$@"; do
    [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done

if [ -n "${SUBKARN_TEST_DISPLAY_STATE:-}" ] && [ -f "$SUBKARN_TEST_DISPLAY_STATE" ]; then
    read -r shared _ <"$SUBKARN_TEST_DISPLAY_STATE" || true
    if [ -n "${shared:-}" ] && display_answers "$shared"; then
        DISPLAY="$shared" exec "$@"
    fi
fi

if [ -n "${DISPLAY:-}" ] && display_answers "$DISPLAY"; then
    exec "$@"
fi

started=$(start_xvfb) || exit 1
read -r own pid <<<"$started"
DISPLAY="$own" "$@"
status=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit $status
