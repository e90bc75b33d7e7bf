#!/usr/bin/env bash
# Builds the libFuzzer targets in a clang build of their own and runs each.
#   fuzz/run.sh SECONDS [TARGET ...]
# TARGET is one of: decompress decompress_file prefixes products language text
# isbnranges
# (default: all, one after another). New inputs go to the build folder's
# corpus; the seeds in fuzz/corpus/<target>/ are read, never written.
# Findings (crash-*, leak-*, timeout-*, oom-*) land in the build folder's
# findings/<target>/. Build folder: $ZIN_FUZZ_BUILD_DIR, default build-fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET ...]}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(decompress decompress_file prefixes products language text isbnranges)

build=${ZIN_FUZZ_BUILD_DIR:-build-fuzz}
sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
cmake -S . -B "$build" -G Ninja \
  -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DZIN_BUILD_FUZZ=ON -DZIN_BUILD_GUI=OFF -DZIN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel 2 --target "${targets[@]/#/fuzz_}"

# The file fuzzer writes two small files per run; keep them in memory.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm

status=0
for target in "${targets[@]}"; do
  corpus="$build/fuzz/corpus/$target"
  findings="$build/fuzz/findings/$target"
  mkdir -p "$corpus" "$findings"
  log="$build/fuzz/$target.log"
  echo "== $target: $seconds s (log $log)"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
    status=1
    echo "   FINDING: see $log and $findings/"
  fi
  grep -E "^stat::number_of_executed_units|^Done [0-9]+ runs" "$log" || tail -n 5 "$log"
done
exit $status
