#!/usr/bin/env bash
# Starts the program under a virtual X display with fresh settings (the
# default number, or NUMBER when given, is checked at the window's first
# activation) and writes a screenshot of the screen. With "export" it first
# opens the export-for-print dialog from the menu. With a scale (2 or 3) the
# display asks for 96 x scale dpi (Xft.dpi), as a desktop scaled to 200 % or
# 300 % does. NUMBER has two or more digits; a space and an add-on may
# follow it ("9780306406157 51299"). LANGUAGE (English, Deutsch, Français)
# starts the program in that language.
#   app/screenshot.sh [build-dir] [output.png] [export] [scale] [NUMBER] [LANGUAGE]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
out=${2:-$PWD/zintarra-screenshot.png}
open_export=
scale=1
number=
language=
for option in "${@:3}"; do
  case "$option" in
    export) open_export=export ;;
    [1-9]) scale=$option ;;
    [0-9]*) number=$option ;;
    English|Deutsch|Français) language=$option ;;
  esac
done
program=$build/bin/zintarra
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
# Copy the program with its data, so products.dat of this run stays out of
# the build tree.
cp "$program" "$build"/bin/*.par "$build"/bin/*.lng "$work"/
cp "$build"/bin/*.chm "$work"/ 2>/dev/null || true

display=:$((90 + RANDOM % 400))
screen=$((640 * scale))x$((400 * scale))x24
[ "$open_export" = export ] && screen=$((1024 * scale))x$((600 * scale))x24
# -noreset keeps the Xft.dpi resource after xrdb disconnects.
Xvfb "$display" -noreset -screen 0 "$screen" -nolisten tcp &
xvfb=$!
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

export DISPLAY=$display HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
       XDG_DATA_HOME=$work/home/.local/share QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME"
[ "$scale" = 1 ] || echo "Xft.dpi: $((96 * scale))" | xrdb -merge
if [ -n "$number$language" ]; then
  mkdir -p "$XDG_CONFIG_HOME/Tarnwick"
  {
    echo '[General]'
    if [ -n "$number" ]; then printf 'number=%s\nType=0\n' "$number"; fi
    if [ -n "$language" ]; then printf 'Language=%s\n' "$language"; fi
  } >"$XDG_CONFIG_HOME/Tarnwick/ZedIzed.conf"
fi
"$work/zintarra" &
pid=$!
# Wait for the window, then give it the focus: its first activation runs the
# check of the restored number.
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Zintarra$' 2>/dev/null | head -1) && [ -n "$win" ] && break
  sleep 0.1
done
[ -n "${win:-}" ] || { echo "the window did not appear" >&2; exit 1; }
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowactivate "$win" 2>/dev/null || true
# The pointer goes to a corner, so no tooltip covers the window.
xdotool mousemove 0 0 2>/dev/null || true
sleep 1
if [ "$open_export" = export ]; then
  # The menu button, then the item's accelerator.
  xdotool mousemove --window "$win" 95 15 click 1
  sleep 0.5
  xdotool key e
  sleep 1
fi
import -display "$display" -window root "$out"
echo "$out"
