#!/usr/bin/env bash
# Starts the window from a build tree:  converter/window/qt/run.sh BUILD_DIR
# Without KYNE_POLNEX_DIR it runs on an installation directory inside the build tree,
# with a settings file made for it the first time (the program itself never makes one);
# packaging/linux/polnex-start does that, as for the installed `polnex` command.
set -euo pipefail
build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
source_dir=$(cd "$(dirname "$0")/../../.." && pwd)
exec "$source_dir/packaging/linux/polnex-start" \
  "$build/converter/window/qt/polnex" "$build/polnex-install/"
