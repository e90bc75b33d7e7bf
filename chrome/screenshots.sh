#!/bin/sh
# Screenshots of the chrome under Xvfb with the openbox window manager.
#   chrome/screenshots.sh [build folder] [output folder]
# Writes chrome_windows.png, chrome_hint.png and chrome_menu.png from the
# chrome demo, and, when <build>/bin/zintarra exists, program_windows.png,
# program_hint.png, program_menu.png and program_about.png from the real
# program (after the check of the default number, a hint over the minimise
# button, the menu opened by a right click on the title, and the About
# window opened from that menu).
set -eu
build=${1:-build}
out=${2:-screenshots}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
build=$(cd "$build" && pwd)
out=$(cd "$out" && pwd)

if [ "${ZIN_SHOTS_INNER:-}" != 1 ]; then
    ZIN_SHOTS_INNER=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/screenshots.sh" "$build" "$out"
fi

openbox --sm-disable >/dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2>/dev/null || true' EXIT
i=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    i=$((i + 1))
    [ "$i" -gt 100 ] && { echo "openbox did not start" >&2; exit 1; }
    sleep 0.1
done

"$build/bin/chrome_demo" --shots "$out"
echo "demo screenshots in $out"

program="$build/bin/zintarra"
if [ -x "$program" ]; then
    # Settings and data of this run stay in a folder of their own.
    home=$(mktemp -d)
    HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" "$program" &
    pid=$!
    i=0
    until win=$(xdotool search --onlyvisible --pid "$pid" --name '^Zintarra$' 2>/dev/null | head -n 1) && [ -n "$win" ]; do
        i=$((i + 1))
        [ "$i" -gt 50 ] && { echo "the program shows no window" >&2; kill "$pid"; exit 1; }
        sleep 0.2
    done
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$win")"
    "$build/bin/chrome_demo" --grab "$out/program_windows.png"
    # Over the minimise button (360, 8, 20 x 20) until its hint shows; two
    # steps, as a pointer that arrives rather than jumps.
    xdotool mousemove $((X + 366)) $((Y + 15))
    sleep 0.1
    xdotool mousemove $((X + 370)) $((Y + 18))
    sleep 1.2
    "$build/bin/chrome_demo" --grab "$out/program_hint.png"
    # A right click on the title opens the menu at the pointer.
    xdotool mousemove $((X + 40)) $((Y + 20)) click 3
    sleep 0.8
    "$build/bin/chrome_demo" --grab "$out/program_menu.png"
    # The menu's About item by its accelerator; the window shows centred.
    xdotool key a
    sleep 0.8
    "$build/bin/chrome_demo" --grab "$out/program_about.png"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -rf "$home"
    echo "program screenshots in $out"
fi
