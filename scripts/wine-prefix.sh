#!/usr/bin/env bash
# Makes the 32-bit wine prefix the Windows tests run in, once: .deps/wine32,
# with the IPA Gothic font standing in for the Japanese UI fonts, so that
# the dialog font and the tooltip show Japanese text.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="$root/.deps/wine32" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/.clock-ready" ] && exit 0

rm -rf "$WINEPREFIX"
mkdir -p "$root/.deps"
wineboot -i
nt='HKLM\Software\Microsoft\Windows NT\CurrentVersion'
wine reg add "$nt\FontSubstitutes" /v "MS UI Gothic" /t REG_SZ /d "IPAGothic" /f
for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2"; do
  wine reg add "$nt\FontLink\SystemLink" /v "$face" /t REG_MULTI_SZ /d "ipag.ttf,IPAGothic" /f
done
# Sound through ALSA, which the tests point at its file plugin.
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /t REG_SZ /d alsa /f
wineserver -w
touch "$WINEPREFIX/.clock-ready"
