# Shared by the packaging tests (sourced): failing with a message, and the tools they
# need, which scripts/debian-packages.txt lists.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null ||
      fail "$tool is missing; scripts/bootstrap installs it (scripts/debian-packages.txt)"
  done
}

# The unpacked package of deb_build.sh, and the package file itself.
deb_root() { echo "$1/root"; }
deb_file() {
  local files=("$1"/polnex_*.deb)
  [ ${#files[@]} -eq 1 ] && [ -f "${files[0]}" ] || fail "no single package in $1 (did packaging_deb_build run?)"
  echo "${files[0]}"
}
