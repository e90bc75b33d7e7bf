#!/usr/bin/env bash
# Start-up of the program beside a bare Qt window (bench_barewindow), in the
# same run, taken in turn so that load on the machine falls on both alike:
# from launch until the X server reports the window as shown, under a
# virtual X display, with fresh settings for every run, and the resident
# memory once the window is shown; at scale 1 and 2 (QT_SCALE_FACTOR). The
# window is looked for every 5 ms, so a run is at most about 5 ms (plus one
# xdotool call) late. Prints every run, the medians and the ratios.
#   bench/app/startup.sh [build-dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
runs=${2:-15}
program=$build/bin/zintarra
bare=$build/bin/bench_barewindow
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
[ -x "$bare" ] || { echo "no bare window at $bare (target bench_barewindow)" >&2; exit 1; }

work=$(mktemp -d)
# Let Xvfb pick a free display and tell its number.
exec 3> "$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1600x1200x24 -nolisten tcp &
xvfb=$!
exec 3>&-
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
display=:$(head -n1 "$work/display")

# The program as a portable copy: its data beside it.
cp "$program" "$bare" "$build"/bin/barcodes.par "$build"/bin/*.lng "$work"/
export DISPLAY=$display QT_QPA_PLATFORM=xcb

# One start: prints "ms kib" (time to the shown window, resident memory).
start_one() { # name title scale home
  local name=$1 title=$2 scale=$3 home=$4
  mkdir -p "$home"
  chmod 700 "$home"
  local start end pid
  start=$(date +%s%N)
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
    XDG_RUNTIME_DIR=$home QT_SCALE_FACTOR=$scale "$work/$name" &
  pid=$!
  until xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "$name ended before showing its window" >&2; exit 1; }
    sleep 0.005
  done
  end=$(date +%s%N)
  # The memory once the first paint is done.
  sleep 0.3
  local kib
  kib=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$(( (end - start) / 1000000 )) $kib"
}

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

for scale in 1 2; do
  zt=() zm=() bt=() bm=()
  # One unmeasured run of each warms the file cache.
  for i in $(seq 0 "$runs"); do
    read -r t m < <(start_one zintarra '^Zintarra$' "$scale" "$work/z$scale-$i")
    read -r u n < <(start_one bench_barewindow '^Bare Qt window$' "$scale" "$work/b$scale-$i")
    [ "$i" -eq 0 ] && continue
    echo "scale $scale run $i: zintarra $t ms $m KiB, bare Qt window $u ms $n KiB"
    zt+=("$t") zm+=("$m") bt+=("$u") bm+=("$n")
  done
  mzt=$(median "${zt[@]}") mzm=$(median "${zm[@]}") mbt=$(median "${bt[@]}") mbm=$(median "${bm[@]}")
  echo "scale ${scale}x median over $runs runs: zintarra $mzt ms, $((mzm / 1024)) MiB;" \
       "bare Qt window $mbt ms, $((mbm / 1024)) MiB;" \
       "time $(awk -v a="$mzt" -v b="$mbt" 'BEGIN {printf "%.2f", a / b}')x," \
       "memory $(awk -v a="$mzm" -v b="$mbm" 'BEGIN {printf "%.2f", a / b}')x"
done
