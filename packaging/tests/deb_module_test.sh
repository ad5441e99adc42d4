#!/usr/bin/env bash
# deb_module_test.sh DIR: the packaged test host loads the packaged terminal module
# (stripped, from its installed folder) and shows the screen that a short stream of
# ANSI text draws; the installed header declares the module's entry points.
set -euo pipefail
source "$(dirname "$0")/common.sh"
root=$(deb_root "$1")
host=$root/usr/bin/ansiterm-host
module=$root/usr/lib/polnex/modules/ansiterm.trm
[ -x "$host" ] || fail "the package has no executable usr/bin/ansiterm-host"
[ -f "$module" ] || fail "the package has no module usr/lib/polnex/modules/ansiterm.trm"

screen=$(printf 'POLNEX \033[1;31mred\033[0m\r\nline two' | "$host" "$module") ||
  fail "the packaged host could not drive the packaged module"
[ "$(sed -n 1p <<<"$screen")" = "POLNEX red" ] || { echo "$screen" >&2; fail "row 1 of the screen is wrong"; }
[ "$(sed -n 2p <<<"$screen")" = "line two" ] || { echo "$screen" >&2; fail "row 2 of the screen is wrong"; }

for export in OpenTerm CloseTerm WriteTerm SetupTerm GetTermConfig ProcessTermChar ProcessTermKey TermDlgProc; do
  grep -q "\b$export\b" "$root/usr/include/ansiterm.h" || fail "the installed header does not declare $export"
done
echo "the packaged host draws with the packaged module; the header declares the eight entry points"
