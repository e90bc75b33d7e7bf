#!/usr/bin/env bash
# The core (symbology/ and data/) and its tests cross-compiled for Windows
# with MinGW-w64 and run under Wine.
#   core_under_wine.sh SOURCE_DIR NATIVE_BUILD_DIR
# Exits 77 (skipped) with a line saying why when the tools are missing.
set -euo pipefail
src=$(cd "$1" && pwd)
native=$(cd "$2" && pwd)
build=$native/windows
cxx=x86_64-w64-mingw32-g++-posix
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || true)

skip() { echo "Windows build of the core skipped: $1"; exit 77; }
command -v "$cxx" >/dev/null || skip "$cxx is not installed (Debian g++-mingw-w64-x86-64)"
[ -n "$wine" ] && [ -x "$wine" ] || skip "wine64 is not installed (Debian wine64)"
[ -f /usr/src/googletest/CMakeLists.txt ] || skip "GoogleTest sources are missing (Debian googletest)"
[ -x "$native/tools/parpack" ] || { echo "no native parpack in $native/tools"; exit 1; }
[ -x "$native/tools/gs1aitable" ] || { echo "no native gs1aitable in $native/tools"; exit 1; }

mkdir -p "$build"
export ZIN_WINEPREFIX=$build/wineprefix
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DZIN_HOST_PARPACK="$native/tools/parpack" \
  -DZIN_HOST_GS1AITABLE="$native/tools/gs1aitable" "${launcher[@]}" >/dev/null
if ! cmake --build "$build" --target test_symbology_engine test_data_files test_data_checkrun test_data_meaning \
  zin_runtime_data >"$build/build.log" 2>&1; then
  tail -n 60 "$build/build.log"
  exit 1
fi

# The first start of Wine makes its prefix, which takes a while; do it once
# before the tests so no test's time includes it.
"$src/tests/windows/wine_run.sh" cmd /c exit >/dev/null 2>&1 || true

# Each test program runs all its cases in one process (a Wine start costs
# seconds, so not one start per case).
status=0
for program in test_symbology_engine test_data_files test_data_checkrun test_data_meaning; do
  echo "== $program.exe under Wine"
  "$src/tests/windows/wine_run.sh" "$build/bin/$program.exe" --gtest_brief=1 || status=1
done
exit $status
