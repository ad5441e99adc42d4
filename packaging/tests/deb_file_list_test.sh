#!/usr/bin/env bash
# deb_file_list_test.sh DIR window|no-window VERSION: the package is named after the
# project's version and the machine, its dependencies are those read from its programs
# (the C and C++ libraries, and Qt with the window); it holds the programs, the module,
# the header, the manual pages and the documentation (with the window: its start-up
# script, the window program, the menu entry, the metainfo and the icon), each with the
# permissions Debian expects, everything owned by root.
set -euo pipefail
source "$(dirname "$0")/common.sh"
dir=$1 flavour=$2 version=$3
need dpkg dpkg-deb
deb=$(deb_file "$dir")
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "polnex_${version}_${arch}.deb" ] ||
  fail "the package is called $(basename "$deb"), not polnex_${version}_${arch}.deb"
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb --field "$deb" Depends)
wanted_libraries="libc6 libstdc++6"
[ "$flavour" = window ] && wanted_libraries+=" libqt6widgets6"
# The package names alone, one a line, without their version conditions.
depended=$(sed -e 's/([^)]*)//g' -e 's/[,|]/\n/g' <<<"$depends" | tr -d ' ')
for library in $wanted_libraries; do
  grep -qxF "$library" <<<"$depended" || fail "the package does not depend on $library: $depends"
done
if [ "$flavour" = no-window ] && grep -q qt6 <<<"$depends"; then
  fail "a package without the window depends on Qt: $depends"
fi
listing=$(dpkg-deb --contents "$deb")

# mode  path
expected="
-rwxr-xr-x ./usr/bin/polnex-convert
-rwxr-xr-x ./usr/bin/polnex-makejob
-rwxr-xr-x ./usr/bin/ansiterm-host
-rw-r--r-- ./usr/lib/polnex/modules/ansiterm.trm
-rw-r--r-- ./usr/include/ansiterm.h
-rw-r--r-- ./usr/share/man/man1/polnex-convert.1.gz
-rw-r--r-- ./usr/share/man/man1/polnex-makejob.1.gz
-rw-r--r-- ./usr/share/man/man1/ansiterm-host.1.gz
-rw-r--r-- ./usr/share/doc/polnex/copyright
-rw-r--r-- ./usr/share/doc/polnex/changelog.gz
-rw-r--r-- ./usr/share/doc/polnex/README.md
-rw-r--r-- ./usr/share/doc/polnex/examples/SR12-A.job.txt
-rw-r--r-- ./usr/share/doc/polnex/examples/SR12-A.HVD
-rw-r--r-- ./usr/share/doc/polnex/examples/SR12-A.CTX
-rw-r--r-- ./usr/share/doc/polnex/examples/SR12-A.RTX
"
window="
-rwxr-xr-x ./usr/bin/polnex
-rwxr-xr-x ./usr/libexec/polnex/polnex
-rwxr-xr-x ./usr/libexec/polnex/polnex-start
-rw-r--r-- ./usr/share/man/man1/polnex.1.gz
-rw-r--r-- ./usr/share/applications/polnex.desktop
-rw-r--r-- ./usr/share/mime/packages/polnex.xml
-rw-r--r-- ./usr/share/metainfo/org.polnex.polnex.metainfo.xml
-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/polnex.svg
"
for size in 16 22 24 32 48 64 128 256; do
  window+="-rw-r--r-- ./usr/share/icons/hicolor/${size}x${size}/apps/polnex.png"$'\n'
done
if [ "$flavour" = window ]; then
  expected+=$window
fi

# dpkg-deb lists: MODE OWNER SIZE DATE TIME PATH
declare -A mode_of
while read -r mode owner _ _ _ path _; do
  [ "$owner" = root/root ] || fail "$path is owned by $owner, not root/root"
  mode_of[$path]=$mode
done <<<"$listing"

problems=0
while read -r mode path; do
  [ -n "$path" ] || continue
  if [ -z "${mode_of[$path]:-}" ]; then
    echo "missing: $path" >&2
    problems=$((problems + 1))
  elif [ "${mode_of[$path]}" != "$mode" ]; then
    echo "$path has mode ${mode_of[$path]}, expected $mode" >&2
    problems=$((problems + 1))
  fi
done <<<"$expected"

if [ "$flavour" = no-window ]; then
  while read -r _ path; do
    [ -n "$path" ] || continue
    [ -z "${mode_of[$path]:-}" ] || { echo "a build without the window packs $path" >&2; problems=$((problems + 1)); }
  done <<<"$window"
fi

# Every folder of the package is rwxr-xr-x.
while read -r mode _ _ _ _ path _; do
  case "$mode" in
    d*) [ "$mode" = drwxr-xr-x ] || { echo "folder $path has mode $mode" >&2; problems=$((problems + 1)); } ;;
  esac
done <<<"$listing"

[ "$problems" -eq 0 ] || { echo "$listing" >&2; fail "$problems problems in the package's file list"; }
echo "the package's file list holds all $(grep -c . <<<"$expected") expected files"
