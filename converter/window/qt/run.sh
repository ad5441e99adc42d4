#!/usr/bin/env bash
# Starts the window from a build tree:  converter/window/qt/run.sh BUILD_DIR
# Without KYNE_POLNEX_DIR it runs on an installation directory inside the build tree,
# with a settings file made for it the first time (the program itself never makes one).
set -euo pipefail
build=$(cd "${1:?usage: run.sh BUILD_DIR}" && pwd)
if [ -z "${KYNE_POLNEX_DIR:-}" ]; then
  export KYNE_POLNEX_DIR="$build/polnex-install/"
  mkdir -p "$KYNE_POLNEX_DIR"
  if [ ! -f "$KYNE_POLNEX_DIR/polnex.ini" ]; then
    printf '\r\n%s\r\n%s\r\n' "$KYNE_POLNEX_DIR" "server.pvx" >"$KYNE_POLNEX_DIR/polnex.ini"
  fi
fi
exec "$build/converter/window/qt/polnex"
