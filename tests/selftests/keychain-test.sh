#!/usr/bin/env bash
# The vault's self-test for real: once against a Secret Service (GNOME Keyring with a fresh,
# unlocked keyring) on a private session bus, once with no Secret Service at all, where the vault
# must fall back to its 0600 file without waiting or prompting.
set -uo pipefail
tarbik="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

fresh_home() {
  export HOME="$work/$1" XDG_DATA_HOME="$work/$1/data" XDG_CONFIG_HOME="$work/$1/config"
  export XDG_CACHE_HOME="$work/$1/cache" XDG_RUNTIME_DIR="$work/$1/run"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION DISPLAY WAYLAND_DISPLAY
}

expect() {  # expect <name> <backend> <output file>
  if ! grep -q -- "--- Keychain: TUTTO OK ---" "$3"; then echo "FAIL $1: no success verdict"; status=1; fi
  if ! grep -q -- "INFO backend: $2" "$3"; then echo "FAIL $1: expected backend $2"; status=1; fi
}

# 1. A real Secret Service, then the same one locked, then hung. The keyring daemon gets an empty password on stdin, which creates and
#    unlocks the login keyring; the program then runs on the same private bus.
(
  fresh_home keyring
  cat > "$work/with-keyring.sh" <<'INNER'
echo "" | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 3
# The daemon takes its name on the bus, and makes the unlocked login keyring the default, after the
# command returns: on a busy machine the vault would look before either is there, and rightly use
# its file. (The name is waited for first: asking for it unowned would start a second daemon.)
for _ in $(seq 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" &&
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
      org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null | grep -q "collection/" && break
  sleep 0.1
done
"$1" --keychain-test || exit 1
# Locked: the vault must refuse and use its file rather than ask for the password.
dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
  org.freedesktop.Secret.Service.Lock array:objpath:/org/freedesktop/secrets/collection/login >/dev/null || exit 4
echo "=== locked ==="
"$1" --keychain-test || exit 1
# Hung: the daemon we started keeps its name on the bus but answers nothing. The vault must give up
# after its time-out and use its file.
pid=$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | awk '/uint32/ {print $2}')
[ -n "$pid" ] || exit 5
kill -STOP "$pid"
echo "=== hung ==="
start=$(date +%s)
timeout 60 "$1" --keychain-test
rc=$?
echo "hung run took $(( $(date +%s) - start )) s"
kill -CONT "$pid"
exit $rc
INNER
  timeout 120 dbus-run-session -- bash "$work/with-keyring.sh" "$tarbik"
) > "$work/keyring.out" 2>&1
rc=$?
cat "$work/keyring.out"
[ $rc -eq 0 ] || { echo "FAIL secret service run: exit $rc"; status=1; }
sed -n '1,/=== locked ===/p' "$work/keyring.out" > "$work/unlocked.out"
sed -n '/=== locked ===/,/=== hung ===/p' "$work/keyring.out" > "$work/locked.out"
sed -n '/=== hung ===/,$p' "$work/keyring.out" > "$work/hung.out"
expect "secret service" "Secret Service" "$work/unlocked.out"
expect "locked keyring" "file" "$work/locked.out"
expect "hung keyring" "file" "$work/hung.out"
if grep -q "SystemPrompter" "$work/keyring.out"; then echo "FAIL: the keyring was asked to prompt"; status=1; fi

# 2. A session bus where nothing owns the Secret Service name (it could be started on demand, which
#    the vault must not do), and 3. no session bus at all. Both use the file.
(
  fresh_home nobus-keyring
  timeout 60 dbus-run-session -- "$tarbik" --keychain-test
) > "$work/bus-only.out" 2>&1
rc=$?
cat "$work/bus-only.out"
[ $rc -eq 0 ] || { echo "FAIL bus without keyring: exit $rc"; status=1; }
expect "bus without keyring" "file" "$work/bus-only.out"

(
  fresh_home nobus
  unset DBUS_SESSION_BUS_ADDRESS
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/nobus/no-such-socket"
  timeout 60 "$tarbik" --keychain-test
) > "$work/nobus.out" 2>&1
rc=$?
cat "$work/nobus.out"
[ $rc -eq 0 ] || { echo "FAIL no bus: exit $rc"; status=1; }
expect "no bus" "file" "$work/nobus.out"

exit $status
