#!/bin/sh
# The naming check itself: on a small tree with the project's .clang-tidy it
# names a badly named function declared in a header and one, a constant and
# a type declared in a source file for itself, and passes once they are
# named by the convention.
#   naming_check_test.sh SOURCE_ROOT
set -eu
here=$(dirname "$0")
root=$(realpath "$1")
command -v clang-tidy >/dev/null 2>&1 && command -v ctags >/dev/null 2>&1 || {
    echo "SKIPPED: clang-tidy or universal-ctags is not installed"
    exit 77
}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/lib" "$tree/build"
cp "$root/.clang-tidy" "$tree/"
plant() {
    cat >"$tree/lib/unit.h" <<H
#pragma once
namespace unit {
int $1(int value);
class $2 {
  public:
    int $3() const;
};
} // namespace unit
H
    cat >"$tree/lib/unit.cpp" <<C
#include "lib/unit.h"
namespace {
constexpr int $4 = 2;
struct $5 {
    int value;
};
int $6(int value) {
    static const int $7 = 3;
    return value * $4 + $7;
}
} // namespace
namespace unit {
int $1(int value) { return $6(value); }
int $2::$3() const { return $5{1}.value; }
} // namespace unit
C
}
cat >"$tree/build/compile_commands.json" <<J
[{"directory": "$tree/build", "file": "$tree/lib/unit.cpp",
  "command": "c++ -I$tree -std=c++20 -c $tree/lib/unit.cpp"}]
J
plant Header_function TCounter Count_all kFactor TPair Local_helper kStep
if python3 "$here/naming_check.py" "$tree" "$tree/build" >"$tree/out"; then
    echo "the check passed over badly named functions"
    exit 1
fi
cat "$tree/out"
for name in Header_function Count_all Local_helper; do
    grep -q "'$name'" "$tree/out" || { echo "'$name' was not named"; exit 1; }
done
plant headerFunction TCounter countAll factor pair localHelper step
python3 "$here/naming_check.py" "$tree" "$tree/build" >"$tree/out" && {
    echo "the check passed over badly named constants and types"
    exit 1
}
cat "$tree/out"
for name in factor pair step; do
    grep -q "'$name'" "$tree/out" || { echo "'$name' was not named"; exit 1; }
done
plant headerFunction TCounter countAll kFactor TPair localHelper kStep
python3 "$here/naming_check.py" "$tree" "$tree/build"
