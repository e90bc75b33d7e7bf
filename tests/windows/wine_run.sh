#!/usr/bin/env bash
# Runs one Windows program under Wine, in a Wine prefix of the cross build,
# quietly and without the Mono and Gecko install prompts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export WINEPREFIX=${ZIN_WINEPREFIX:?ZIN_WINEPREFIX names the Wine prefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine)
exec "$wine" "$@"
