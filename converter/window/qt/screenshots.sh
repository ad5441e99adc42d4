#!/usr/bin/env bash
# Pictures of the window's four pages for the documentation, made without a display:
#   converter/window/qt/screenshots.sh BUILD_DIR [OUTPUT_DIR]   (default docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:?usage: screenshots.sh BUILD_DIR [OUTPUT_DIR]}
out=${2:-$root/docs/screenshots}
# The "Job Check" page also for the job with four mistakes, made from its description.
jobs=$(mktemp -d)
trap 'rm -rf "$jobs"' EXIT
"$build/tools/polnex-makejob" "$root/examples/SR12-A-mistakes.job.txt" "$jobs/SR12-A-mistakes"
QT_QPA_PLATFORM=offscreen "$build/converter/window/qt/polnex-screenshots" "$out" \
  "$jobs/SR12-A-mistakes.hvd" 2>/dev/null
