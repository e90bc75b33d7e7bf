#!/usr/bin/env bash
# Runs a validator on a file and fails on any complaint, hints included.
#   validate.sh <validator> [arguments...] <file>
set -uo pipefail
tool=$1
if ! command -v "$tool" >/dev/null; then
  echo "$tool is not installed (Debian desktop-file-utils / appstream-util): check skipped"
  exit 77
fi
output=$("$@" 2>&1)
status=$?
echo "$output"
# desktop-file-validate exits 0 on hints; a hint is still a fault of ours.
[ "$status" -eq 0 ] && ! grep -qiE "error|warning|hint" <<<"$output"
