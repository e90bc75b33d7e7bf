#!/bin/sh
# The naming convention of .clang-tidy (clang-tidy's
# readability-identifier-naming) over every source file of the program's
# folders, compiled as the build compiles them; names in headers count where
# the header lies in one of those folders.
#   naming_check.sh SOURCE_ROOT BUILD_DIR
# Exits 0 when every name follows it, 1 with clang-tidy's findings otherwise,
# and 77 (skipped) without run-clang-tidy or the compile database.
set -eu
root=$(realpath "$1")
build=$2
if ! command -v run-clang-tidy >/dev/null 2>&1; then
    echo "SKIPPED: run-clang-tidy (Debian clang-tidy) is not installed"
    exit 77
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "SKIPPED: no compile database in $build"
    exit 77
fi
folders="symbology data platform imaging app chrome cli tools"
lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
python3 - "$root" "$build/compile_commands.json" "$lists" $folders <<'PY'
import json, os, sys
root, database, lists, folders = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
units, names = set(), []
for entry in json.load(open(database)):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    if os.path.relpath(path, root).split(os.sep, 1)[0] in folders:
        units.add(path)
for folder in folders:
    for directory, _, files in os.walk(os.path.join(root, folder)):
        names += [{"name": os.path.join(directory, f)} for f in files if f.endswith((".h", ".cpp"))]
open(os.path.join(lists, "units"), "w").write("\n".join(sorted(units)))
open(os.path.join(lists, "filter"), "w").write(json.dumps(names))
PY
# Only findings inside the program's folders: not in tests, generated files
# or the system's headers.
if run-clang-tidy -p "$build" -j "$(nproc)" -quiet -header-filter='.*' \
    -line-filter="$(cat "$lists/filter")" $(cat "$lists/units") >"$lists/log" 2>&1 &&
    ! grep -q 'readability-identifier-naming' "$lists/log"; then
    echo "every name in the $(wc -l <"$lists/units") source files of $folders follows the convention"
    exit 0
fi
grep -E 'error:|warning:' "$lists/log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
exit 1
