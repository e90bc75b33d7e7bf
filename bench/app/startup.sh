#!/usr/bin/env bash
# Start-up time of the program: from launch to the main window's first
# paint under a virtual X display, with fresh settings for every run. The
# program ends itself right after that paint (ZIN_EXIT_AFTER_SHOW=1).
# Prints every run and the median in milliseconds.
#   bench/app/startup.sh [build-dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
runs=${2:-15}
program=$build/bin/zintarra
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

work=$(mktemp -d)
display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done

cp "$program" "$build"/bin/barcodes.par "$build"/bin/*.lng "$work"/
export DISPLAY=$display QT_QPA_PLATFORM=xcb ZIN_EXIT_AFTER_SHOW=1
times=()
# One unmeasured run warms the file cache.
for i in $(seq 0 "$runs"); do
  home=$work/home$i
  mkdir -p "$home"
  start=$(date +%s%N)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_RUNTIME_DIR=$home "$work/zintarra"
  end=$(date +%s%N)
  [ "$i" -eq 0 ] && continue
  ms=$(( (end - start) / 1000000 ))
  times+=("$ms")
  echo "run $i: $ms ms"
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "median: ${sorted[$(( ${#sorted[@]} / 2 ))]} ms over ${#sorted[@]} runs"
