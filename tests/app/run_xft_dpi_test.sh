#!/bin/sh
# Runs the scaled-screen window test on an X display of its own whose
# desktop asks for 192 dpi (Xft.dpi, as a desktop at 200 % sets it): the
# windows must come up at 2x.
#   run_xft_dpi_test.sh <hidpi test executable>
set -eu
test_exe=$1
if [ "${ZIN_XFT_INNER:-}" = 1 ]; then
    echo "Xft.dpi: 192" | xrdb -merge
    xrdb -query | grep -q "Xft.dpi:[[:space:]]*192" || { echo "xrdb did not take Xft.dpi" >&2; exit 1; }
    QT_QPA_PLATFORM=xcb ZIN_EXPECTED_SCALE=2 "$test_exe"
    exit $?
fi
for tool in xvfb-run xrdb; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is not installed (Debian xvfb, x11-xserver-utils): test skipped"
        exit 77
    fi
done
# -noreset: the resources set by xrdb stay when its connection closes.
ZIN_XFT_INNER=1 exec xvfb-run -a -s "-noreset -screen 0 1280x1024x24" "$0" "$test_exe"
