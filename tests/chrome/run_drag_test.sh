#!/bin/sh
# Runs the drag test on a display of its own with the openbox window manager,
# so it neither needs nor disturbs the display other tests use.
#   run_drag_test.sh <drag test executable>
set -eu
test_exe=$1
# Inner part: runs on the new display.
if [ "${ZIN_DRAG_INNER:-}" = 1 ]; then
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    trap 'kill "$wm" 2>/dev/null || true' EXIT
    # Wait until the window manager announces itself (within minutes: a
    # busy machine starts it slowly).
    deadline=$(($(date +%s) + 120))
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
        if [ "$(date +%s)" -gt "$deadline" ]; then
            echo "openbox did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    QT_QPA_PLATFORM=xcb "$test_exe"
    exit $?
fi
ZIN_DRAG_INNER=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$test_exe"
