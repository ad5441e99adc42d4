#!/usr/bin/env bash
# deb_convert_test.sh DIR BUILD_CONVERT EXAMPLES VERSION: the packaged polnex-convert, run from
# the unpacked package, converts the example job into exactly the bytes that the build
# tree's converter writes (the same clock for both), and it tells the project's version.
set -euo pipefail
source "$(dirname "$0")/common.sh"
dir=$1 build_convert=$2 examples=$3 version=$4
packaged=$(deb_root "$dir")/usr/bin/polnex-convert
[ -x "$packaged" ] || fail "the package has no executable usr/bin/polnex-convert"

work=$dir/convert
rm -rf "$work" && mkdir -p "$work/build" "$work/package"
now="2026-03-04 05:06:07"
for side in build package; do
  cp "$examples"/SR12-A.HVD "$examples"/SR12-A.CTX "$examples"/SR12-A.RTX "$work/$side/"
done
"$build_convert" --trv --quiet --now "$now" "$work/build/SR12-A.HVD" ||
  fail "the build tree's converter failed on the example job"
"$packaged" --trv --quiet --now "$now" "$work/package/SR12-A.HVD" ||
  fail "the packaged converter failed on the example job"

for output in SR12-A.obs SR12-A.TRV SR12-A.pf; do
  [ -s "$work/package/$output" ] || fail "the packaged converter wrote no $output"
  cmp "$work/build/$output" "$work/package/$output" ||
    fail "$output differs between the packaged and the built converter"
done
"$packaged" --version | grep -qxF "polnex-convert $version" ||
  fail "the packaged converter does not call itself version $version"
echo "the packaged converter writes the example job's .obs, .TRV and .pf byte for byte"
