#!/usr/bin/env bash
# polnex_command_test.sh POLNEX POLNEX_START SCRATCH: the installed command `polnex`
# (the script configured for bin/) in a scratch installation, with the real
# polnex-start and a stand-in window program beside it in libexec: where the per-user
# installation folder goes for each kind of XDG_CONFIG_HOME, and that the command finds
# its libexec folder through a symbolic link too.
set -euo pipefail
source "$(dirname "$0")/common.sh"
command=$1 start=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/usr/bin" "$scratch/usr/libexec/polnex" "$scratch/home"
cp "$command" "$scratch/usr/bin/polnex"
cp "$start" "$scratch/usr/libexec/polnex/polnex-start"
cat >"$scratch/usr/libexec/polnex/polnex" <<'WINDOW'
#!/bin/sh
printf '%s\n' "$KYNE_POLNEX_DIR" "$@" >"$RECORD"
WINDOW
chmod +x "$scratch/usr/bin/polnex" "$scratch/usr/libexec/polnex/polnex-start" "$scratch/usr/libexec/polnex/polnex"
ln -s "$scratch/usr/bin/polnex" "$scratch/polnex-link"
home=$scratch/home
export RECORD=$scratch/record

# case | how XDG_CONFIG_HOME is set | the command run | the installation folder expected
cases="
absolute|$scratch/xdg|usr/bin/polnex|$scratch/xdg/polnex/
absolute-with-slash|$scratch/xdg2/|usr/bin/polnex|$scratch/xdg2/polnex/
unset||usr/bin/polnex|$home/.config/polnex/
relative|relative/config|usr/bin/polnex|$home/.config/polnex/
through-a-link|$scratch/linked|polnex-link|$scratch/linked/polnex/
"
while IFS='|' read -r name xdg run expected; do
  [ -n "$name" ] || continue
  rm -f "$RECORD"
  if [ -n "$xdg" ]; then
    env -u KYNE_POLNEX_DIR HOME="$home" XDG_CONFIG_HOME="$xdg" "$scratch/$run" -x "y z" ||
      fail "$name: the command failed"
  else
    env -u KYNE_POLNEX_DIR -u XDG_CONFIG_HOME HOME="$home" "$scratch/$run" -x "y z" ||
      fail "$name: the command failed"
  fi
  printf '%s\n' "$expected" -x "y z" | cmp -s - "$RECORD" ||
    { cat "$RECORD" >&2; fail "$name: the window was not started on $expected"; }
  [ -f "${expected}polnex.ini" ] || fail "$name: no settings file in $expected"
  echo "$name: $expected"
done <<<"$cases"
