#!/usr/bin/env bash
# The committed OCR-B outline table is what tools/ocrbglyphs makes from the
# installed font, so nobody edits it by hand and a font update is noticed.
# usage: check_ocrbglyphs.sh TOOL COMMITTED_TABLE
set -euo pipefail
font=$(fc-match -f '%{file}' 'OCR B:style=Regular' 2>/dev/null || true)
if [ -z "$font" ] || ! grep -qi 'ocr' <<<"$(basename "$font")"; then
  echo "OCR-B font (Debian fonts-ocr-b) not installed: check skipped"
  exit 77
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$1" "$font" "$out"
diff -u "$2" "$out"
echo "symbology/ocrbglyphs.cpp matches $font"
