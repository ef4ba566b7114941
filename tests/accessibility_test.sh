#!/usr/bin/env bash
# The real window program as a screen reader sees it: on a virtual X display
# with a D-Bus session of its own, the accessibility bus started on demand,
# and the AT-SPI client accessibility_client.py walking and driving it.
# The program must then end with exit code 0 (the client presses "Esci").
set -uo pipefail
program=$1
# The system's interpreter, where Debian's gi bindings live (a python3 found
# first on PATH may be another one).
python=/usr/bin/python3

if [ "${2:-}" != --inside ]; then
    for tool in xvfb-run dbus-run-session; do
        command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
    done
    [ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi2-core missing: skipped"; exit 77; }
    if ! "$python" -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null; then
        echo "the AT-SPI client (gir1.2-atspi-2.0) missing: skipped"
        exit 77
    fi
    exec xvfb-run -a -s "-screen 0 1024x768x24" dbus-run-session -- bash "$0" "$program" --inside
fi

here=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=C
# Settings a program saves on closing go to a folder of the test's own.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
# The client listens first and waits until the registry is up: a program
# that starts before then may never learn of the listener, and its
# announcements would go unheard.
ready=$(mktemp -u)
"$python" "$here/accessibility_client.py" "$(basename "$program")" "$ready" &
client_pid=$!
for _ in $(seq 600); do
    [ -e "$ready" ] && break
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.1
done
rm -f "$ready"
"$program" &
pid=$!
wait "$client_pid"
client=$?
# A client that failed half way may have left the program running.
if [ "$client" -ne 0 ]; then
    kill "$pid" 2>/dev/null
    wait "$pid"
    exit 1
fi
wait "$pid"
code=$?
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code after Esci"; exit 1; }
echo "ok: Esci ends the program with exit code 0"
