#!/usr/bin/env bash
# Started on a display with no session bus, the program must not launch a bus of its own: D-Bus
# would start dbus-launch and a dbus-daemon that outlive it. The keychain self-test talks to the
# bus, and must fall back to its file.
set -uo pipefail
tarbik="$1"
work="$(mktemp -d)"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
# Only a bus started from this run counts: on a shared machine other programs without a bus launch
# their own meanwhile. A launched bus inherits the program's environment, and with it this mark.
export NO_BUS_AUTOLAUNCH_RUN="$$-$RANDOM-$(date +%s%N)"
launched() {
  local p
  for p in $(pgrep -f 'dbus-launch|dbus-daemon' || true); do
    tr '\0' '\n' 2>/dev/null <"/proc/$p/environ" | grep -qxF "NO_BUS_AUTOLAUNCH_RUN=$NO_BUS_AUTOLAUNCH_RUN" && echo "$p"
  done
}
trap 'kill $(launched) 2>/dev/null; rm -rf "$work"' EXIT
# A screen of its own: `xvfb-run -a` can pick the display another run is starting on.
bash "$(dirname "$0")/../support/xvfb-free.sh" "-nolisten tcp" timeout 60 "$tarbik" --keychain-test >"$work/out" 2>&1
rc=$?
sleep 0.5
after="$(launched | wc -l)"
cat "$work/out"
status=0
[ "$rc" -eq 0 ] || { echo "FAIL: exit $rc"; status=1; }
grep -q -- "INFO backend: file" "$work/out" || { echo "FAIL: the vault did not fall back to its file"; status=1; }
[ "$after" -eq 0 ] || { echo "FAIL: a session bus was launched ($after dbus-launch or dbus-daemon processes)"; status=1; }
[ $status -eq 0 ] && echo "no-bus-autolaunch: OK"
exit $status
