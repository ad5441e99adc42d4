#!/usr/bin/env bash
# start_script_test.sh POLNEX_START SCRATCH: the window's start-up script with a
# stand-in window program that records the installation folder it was given and its
# arguments. One case a row of the table below.
set -euo pipefail
source "$(dirname "$0")/common.sh"
start=$1 scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch"
home=$scratch/home/
mkdir -p "$home"

window=$scratch/window
cat >"$window" <<'WINDOW'
#!/bin/sh
printf '%s\n' "${KYNE_POLNEX_DIR-unset}" "$@" >"$RECORD"
WINDOW
chmod +x "$window"

crlf() { printf '%s\r\n' "$@"; }

# Runs the script for one case; $1 names the case, the rest is the environment
# assignment of KYNE_POLNEX_DIR ("unset" leaves it out) and the default folder.
run() {
  local name=$1 kyne=$2 folder=$3
  shift 3
  export RECORD=$scratch/$name.record
  if [ "$kyne" = unset ]; then
    env -u KYNE_POLNEX_DIR HOME="$home" "$start" "$window" "$folder" "$@" ||
      fail "$name: the start-up script failed"
  else
    env KYNE_POLNEX_DIR="$kyne" HOME="$home" "$start" "$window" "$folder" "$@" ||
      fail "$name: the start-up script failed"
  fi
}

expect_record() {
  local name=$1
  shift
  printf '%s\n' "$@" >"$scratch/$name.expected"
  cmp -s "$scratch/$name.expected" "$scratch/$name.record" ||
    { diff "$scratch/$name.expected" "$scratch/$name.record" >&2 || true; fail "$name: the window was started otherwise"; }
}

# First start: the folder is made, with the three default lines, and the window gets
# it as its installation folder; arguments pass through untouched.
folder=$scratch/first/polnex
run first unset "$folder" -style "two words" ''
expect_record first "$folder/" -style "two words" ''
crlf "$home" "$folder/" server.pvx >"$scratch/first.ini"
cmp "$scratch/first.ini" "$folder/polnex.ini" || fail "first: not the default settings file"

# A later start keeps the user's settings file as it is.
printf 'C:\\JOBS\\\r\n/opt/comm/\r\nother.pvx\r\n' >"$folder/polnex.ini"
cp "$folder/polnex.ini" "$scratch/edited.ini"
run again unset "$folder/"
expect_record again "$folder/"
cmp "$scratch/edited.ini" "$folder/polnex.ini" || fail "again: the existing settings file was changed"

# A set variable is used as it is: nothing is made, not even the folder it names.
run set "$scratch/elsewhere" "$scratch/unused"
expect_record set "$scratch/elsewhere"
[ ! -e "$scratch/elsewhere" ] && [ ! -e "$scratch/unused" ] || fail "set: a folder was made"

# An empty variable counts as not set.
run empty "" "$scratch/from-empty"
expect_record empty "$scratch/from-empty/"
[ -f "$scratch/from-empty/polnex.ini" ] || fail "empty: no settings file made"

# A folder name with blanks, quotes and a dollar sign is taken literally.
odd=$scratch/'a b "c" $HOME'
run odd unset "$odd"
expect_record odd "$odd/"
crlf "$home" "$odd/" server.pvx | cmp - "$odd/polnex.ini" || fail "odd: not the default settings file"

# A folder that cannot be made: a message, a failure, and no window.
touch "$scratch/blocker"
export RECORD=$scratch/blocked.record
if env -u KYNE_POLNEX_DIR HOME="$home" "$start" "$window" "$scratch/blocker/polnex" 2>"$scratch/blocked.err"; then
  fail "blocked: the start-up script reported success"
fi
grep -q 'cannot make the installation folder' "$scratch/blocked.err" || fail "blocked: no message"
[ ! -e "$RECORD" ] || fail "blocked: the window was started"

# Without HOME there is no first line for the settings file.
if env -u KYNE_POLNEX_DIR -u HOME "$start" "$window" "$scratch/homeless" 2>"$scratch/homeless.err"; then
  fail "homeless: the start-up script reported success"
fi
grep -q 'HOME is not set' "$scratch/homeless.err" || fail "homeless: no message"
echo "start-up script: all cases as expected"
