#!/usr/bin/env bash
# Drives the real window program on a virtual X display with the keyboard:
# the error box of a fresh window, ESCI, and a long request ended by a
# desktop session end.  Each run must end with exit code 0.  The window
# hands the desktop its icon at every size drawn for it.
set -uo pipefail
program=$1

if [ "${2:-}" != --inside ]; then
    if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null || ! command -v xprop >/dev/null; then
        echo "xvfb-run, xdotool or xprop missing: skipped"
        exit 77
    fi
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$program" --inside
fi
export QT_QPA_PLATFORM=xcb

fail() { echo "FAIL: $*"; exit 1; }

start() {
    "$program" &
    pid=$!
    window=$(xdotool search --sync --onlyvisible --name '^Quadrivex di x$' | head -1)
    xdotool windowfocus --sync "$window"
}

keys() { xdotool key --delay 30 "$@"; }

# A visible top-level window captioned with the application title: the
# error box or the progress dialog.
wait_for_box() { xdotool search --sync --onlyvisible --name '^quadrivex$' | head -1; }

expect_exit_zero() {
    wait "$pid"
    local code=$?
    [ "$code" -eq 0 ] || fail "$1: exit code $code"
    echo "ok: $1"
}

# The sizes of the icon the title bar and the task switcher choose from.
icon_sizes() {
    xprop -id "$1" _NET_WM_ICON | sed -nE 's/.*Icon \(([0-9]+) x ([0-9]+)\).*/\1x\2/p' | sort -n | xargs
}

# Calcola on the fresh window: the box, OK, then ESCI.
start
sizes=$(icon_sizes "$window")
[ "$sizes" = "16x16 24x24 32x32 48x48" ] || fail "window icon sizes: $sizes"
keys Tab Tab Tab Return              # Edit1 → Edit2 → Button1 → Button2, click
box=$(wait_for_box)
[ -n "$box" ] || fail "no error box"
xdotool windowfocus --sync "$box"
keys Return                          # OK
while xdotool search --onlyvisible --name '^quadrivex$' >/dev/null 2>&1; do sleep 0.05; done
xdotool windowfocus --sync "$window"
keys shift+Tab Return                # back to ESCI, click
expect_exit_zero "error box, then ESCI"

# A long request, then the session ends while the progress dialog is up.
start
xdotool type --delay 30 2
keys Tab Tab Tab Tab
xdotool type --delay 30 0
keys Tab
xdotool type --delay 30 1
keys Tab
xdotool type --delay 30 2000000000
keys shift+Tab shift+Tab shift+Tab Return   # back to Calcola, click
dialog=$(wait_for_box)
[ -n "$dialog" ] || fail "no progress dialog"
kill -TERM "$pid"
expect_exit_zero "session end during a long request"
