#!/usr/bin/env bash
# deb_window_test.sh DIR: the packaged `polnex` command, run from the unpacked package
# without KYNE_POLNEX_DIR and with a fresh XDG_CONFIG_HOME, makes the per-user
# installation folder and its settings file, starts the window program (offscreen),
# which stays up until it is asked to stop (SIGTERM) and then ends by that signal.
set -euo pipefail
source "$(dirname "$0")/common.sh"
dir=$1
root=$(deb_root "$dir")
work=$dir/window
rm -rf "$work" && mkdir -p "$work/home" "$work/config"
home=$work/home/ config=$work/config

env -u KYNE_POLNEX_DIR HOME="$home" XDG_CONFIG_HOME="$config" QT_QPA_PLATFORM=offscreen \
  "$root/usr/bin/polnex" >"$work/window.log" 2>&1 &
pid=$!
stop() { kill -KILL "$pid" 2>/dev/null || true; }
trap stop EXIT

# The window is up once the start-up script has handed over to the window program
# (the process is the packaged program itself) and it is still running a moment later.
window_program=$(readlink -f "$root/usr/libexec/polnex/polnex")
for _ in $(seq 1 100); do
  [ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$window_program" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ "$(readlink -f "/proc/$pid/exe" 2>/dev/null)" = "$window_program" ] ||
  { cat "$work/window.log" >&2; fail "the start-up script did not run the packaged window program"; }
sleep 2
kill -0 "$pid" 2>/dev/null || { cat "$work/window.log" >&2; fail "the window ended by itself"; }

settings=$config/polnex/polnex.ini
[ -f "$settings" ] || fail "no settings file $settings"
printf '%s\r\n%s\r\n%s\r\n' "$home" "$config/polnex/" "server.pvx" >"$work/expected.ini"
cmp "$work/expected.ini" "$settings" ||
  { od -c "$settings" >&2; fail "the settings file is not the three default lines"; }

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
trap - EXIT
[ "$status" -eq 143 ] || { cat "$work/window.log" >&2; fail "the window ended with status $status on SIGTERM, not 143"; }
echo "the packaged window started on $config/polnex/ with its default settings file"
