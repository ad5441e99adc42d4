#!/usr/bin/env bash
# deb_validate_test.sh CHECK DIR: one validator on the package or its
# unpacked files. CHECK is one of
#   desktop-entry  desktop-file-validate on the menu entry; its command and icon installed
#   metainfo       appstreamcli on the metainfo file, and on the unpacked tree (the
#                  entry and the icon it names must be there)
#   man-pages      every manual page rendered by man at 80 columns without a warning
#   lintian        lintian finds no error in the package (warnings are printed)
set -euo pipefail
source "$(dirname "$0")/common.sh"
check=$1 dir=$2
root=$(deb_root "$dir")
[ -d "$root" ] || fail "no unpacked package in $root (did packaging_deb_build run?)"

case "$check" in
  desktop-entry)
    need desktop-file-validate
    entry=$root/usr/share/applications/polnex.desktop
    desktop-file-validate "$entry" || fail "desktop-file-validate rejects polnex.desktop"
    # The menu runs the installed start-up command on the file it is given, offers
    # itself for the raw observation files, and shows the installed icon.
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    [ "$exec_line" = "polnex %f" ] || fail "the menu entry runs '$exec_line', not 'polnex %f'"
    grep -qx 'MimeType=application/x-polnex-hvd;' "$entry" ||
      fail "the menu entry does not offer itself for .hvd files"
    grep -q 'type="application/x-polnex-hvd"' "$root/usr/share/mime/packages/polnex.xml" ||
      fail "the package does not define the type of .hvd files"
    [ -x "$root/usr/bin/polnex" ] || fail "the menu entry's command is not in usr/bin"
    [ "$(sed -n 's/^Icon=//p' "$entry")" = polnex ] || fail "the menu entry's icon is not polnex"
    [ -f "$root/usr/share/icons/hicolor/scalable/apps/polnex.svg" ] || fail "no icon polnex in the hicolor theme"
    ;;
  metainfo)
    need appstreamcli
    appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.polnex.polnex.metainfo.xml" ||
      fail "appstreamcli rejects the metainfo file"
    appstreamcli validate-tree --no-net "$root" || fail "appstreamcli rejects the unpacked tree"
    ;;
  man-pages)
    need man
    pages=("$root"/usr/share/man/man1/*.1.gz)
    [ -f "${pages[0]}" ] || fail "the package has no manual pages"
    for page in "${pages[@]}"; do
      complaints=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
        fail "man cannot render $(basename "$page")"
      [ -z "$complaints" ] || { echo "$complaints" >&2; fail "man warns on $(basename "$page")"; }
      echo "$(basename "$page"): no warnings"
    done
    ;;
  lintian)
    need lintian
    lintian --fail-on error --display-info "$(deb_file "$dir")" || fail "lintian finds errors in the package"
    ;;
  *)
    fail "unknown check $check"
    ;;
esac
echo "$check: valid"
