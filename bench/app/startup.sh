#!/usr/bin/env bash
# Start-up time of the program: from launch until the X server reports its
# main window as shown, under a virtual X display, with fresh settings for
# every run. The window is looked for every 5 ms, so a run is at most about
# 5 ms (plus one xdotool call) late. Prints every run and the median in ms.
#   bench/app/startup.sh [build-dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
runs=${2:-15}
program=$build/bin/zintarra
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

work=$(mktemp -d)
# Let Xvfb pick a free display and tell its number.
exec 3> "$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
exec 3>&-
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -n1 "$work/display")

cp "$program" "$build"/bin/barcodes.par "$build"/bin/*.lng "$work"/
export DISPLAY=$display QT_QPA_PLATFORM=xcb
times=()
# One unmeasured run warms the file cache.
for i in $(seq 0 "$runs"); do
  home=$work/home$i
  mkdir -p "$home"
  chmod 700 "$home"
  start=$(date +%s%N)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_RUNTIME_DIR=$home "$work/zintarra" &
  pid=$!
  until xdotool search --onlyvisible --name '^Zintarra$' >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing its window" >&2; exit 1; }
    sleep 0.005
  done
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  [ "$i" -eq 0 ] && continue
  ms=$(( (end - start) / 1000000 ))
  times+=("$ms")
  echo "run $i: $ms ms"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "median: ${sorted[$(( ${#sorted[@]} / 2 ))]} ms over ${#sorted[@]} runs"
