#!/usr/bin/env bash
# Pictures of the window's three pages for the documentation, made without a display:
#   converter/window/qt/screenshots.sh BUILD_DIR [OUTPUT_DIR]   (default docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:?usage: screenshots.sh BUILD_DIR [OUTPUT_DIR]}
out=${2:-$root/docs/screenshots}
QT_QPA_PLATFORM=offscreen "$build/converter/window/qt/polnex-screenshots" "$out" 2>/dev/null
