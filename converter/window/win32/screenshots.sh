#!/usr/bin/env bash
# Pictures of the Windows window's four pages for the documentation, made on this
# machine with wine's X11 driver on a virtual X server (Xvfb); wine's desktop window
# draws the frame:
#   converter/window/win32/screenshots.sh BUILD_DIR [OUTPUT_DIR]   (default docs/screenshots)
# Needs the Windows trees of BUILD_DIR (make windows), wine, Xvfb and ImageMagick.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=$(cd "${1:?usage: screenshots.sh BUILD_DIR [OUTPUT_DIR]}" && pwd)
out=${2:-$root/docs/screenshots}
program=$build/windows/x86_64/converter/window/win32/polnex-win-screenshots.exe
if [ ! -f "$program" ]; then
  echo "screenshots.sh: no $program (make windows)" >&2
  exit 1
fi
mkdir -p "$out"

work=$build/windows/screenshots
rm -rf "$work/install" "$work/job" "$work/pictures"
mkdir -p "$work/install" "$work/job" "$work/pictures"
printf 'C:\\jobs\\\r\nC:\\pavlux\\wpavlux\\\r\nserver.pvx\r\n' >"$work/install/polnex.ini"
cp "$root"/examples/SR12-A.HVD "$root"/examples/SR12-A.CTX "$root"/examples/SR12-A.RTX "$work/job/"
"$build/tools/polnex-makejob" "$root/examples/SR12-A-mistakes.job.txt" "$work/job/SR12-A-mistakes"

# A display of its own; Xvfb says its number once it is ready.
display_file=$(mktemp)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$display_file" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
export DISPLAY=:$(head -n1 "$display_file")

# A wine prefix of its own (the tests' prefixes run headless), quiet, with no
# debugger, no menu entries and no offers to install runtimes.
export WINEPREFIX=$work/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d;winemenubuilder.exe=d"
export LC_ALL=C.UTF-8
if [ ! -f "$WINEPREFIX/.made" ]; then
  timeout -k 5 180 wineboot -i >/dev/null 2>&1
  timeout -k 5 60 wineserver -w
  touch "$WINEPREFIX/.made"
fi
# Wine's own fonts in the prefix, so every caption renders in them.
fonts=$WINEPREFIX/drive_c/windows/Fonts
mkdir -p "$fonts"
cp -n /usr/share/wine/fonts/*.ttf "$fonts/" 2>/dev/null || true

winpath() { printf 'Z:%s' "${1//\//\\}"; }
timeout -k 5 120 wine explorer /desktop=polnex,1000x760 "$program" \
  "$(winpath "$work/pictures")" "$(winpath "$work/install")" "$(winpath "$work/job")" >/dev/null 2>&1
timeout -k 5 60 wineserver -k || true

for name in windows-download-conversion windows-edit-features windows-help windows-job-check \
  windows-job-check-mistakes; do
  convert "$work/pictures/$name.bmp" "$out/$name.png"
  echo "$out/$name.png"
done
