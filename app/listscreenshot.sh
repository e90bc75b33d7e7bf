#!/usr/bin/env bash
# Starts the program as a file manager's "Open with" does, `zintarra FILE`,
# with a supplier's list under a virtual X display, waits until the list
# window titled after the file is up and its rows are checked, and writes a
# screenshot of the screen. Exits 1 when no list window appears. LANGUAGE is
# a language file's name (English, Deutsch, Français); with a scale (2 or 3)
# the display asks for 96 x scale dpi (Xft.dpi).
#   app/listscreenshot.sh [build-dir] [output.png] [LANGUAGE] [scale]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-$PWD/zintarra-list.png}
language=${3:-English}
scale=${4:-1}
program=$build/bin/zintarra
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

work=$(mktemp -d)
pid= xvfb=
trap 'kill "$pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
cp "$program" "$build"/bin/*.par "$build"/bin/*.lng "$work"/
list=$work/lieferant.csv
printf '%s\r\n' 'Artikel;EAN;Menge' 'Kugelschreiber "blau";4006381333931;12' \
  'Heft A5;40063813339X1;3' 'Müsli;96385074;8' 'Tasse;4006381333932;1' 'Teller;12345;4' \
  'Buch;9783161484100;2' 'Notizblock;5449000000996;6' >"$list"

display=:$((90 + RANDOM % 400))
Xvfb "$display" -noreset -screen 0 $((1024 * scale))x$((600 * scale))x24 -nolisten tcp &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
export DISPLAY=$display HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
       XDG_DATA_HOME=$work/home/.local/share QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Tarnwick"
printf '[General]\nLanguage=%s\n' "$language" >"$XDG_CONFIG_HOME/Tarnwick/ZedIzed.conf"
[ "$scale" = 1 ] || echo "Xft.dpi: $((96 * scale))" | xrdb -merge
"$work/zintarra" "$list" &
pid=$!
# The list window's title names the file ("List: lieferant.csv", "Liste: ...").
win=
for _ in $(seq 200); do
  win=$(xdotool search --onlyvisible --name 'lieferant\.csv$' 2>/dev/null | head -1) || true
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "no list window appeared" >&2; exit 1; }
echo "list window: $(xdotool getwindowname "$win")"
xdotool mousemove 0 0 2>/dev/null || true
# Eight lines are checked at once; the window is drawn when the loop is idle.
sleep 1
import -display "$display" -window root "$out"
echo "$out"
