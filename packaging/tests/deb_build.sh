#!/usr/bin/env bash
# deb_build.sh CPACK CPACK_CONFIG DIR: builds the Debian package from this build tree
# into DIR and unpacks it into DIR/root, once for all the package tests.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cpack=$1 config=$2 dir=$3
need dpkg-deb dpkg-shlibdeps
rm -rf "$dir" && mkdir -p "$dir"
"$cpack" -G DEB --config "$config" -B "$dir" >"$dir/cpack.log" 2>&1 ||
  { cat "$dir/cpack.log" >&2; fail "cpack could not build the package"; }
deb=$(deb_file "$dir")
dpkg-deb --info "$deb"
dpkg-deb -x "$deb" "$(deb_root "$dir")"
echo "built and unpacked $(basename "$deb")"
