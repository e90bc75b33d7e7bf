#!/usr/bin/env bash
# Every C++ source of the project is in the layout .clang-format describes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed: format check skipped"
  exit 77
fi
mapfile -t files < <(find symbology data imaging platform app chrome cli tools tests bench fuzz \
  -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
clang-format --dry-run --Werror "${files[@]}"
echo "${#files[@]} files in the project format"
