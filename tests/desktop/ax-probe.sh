#!/usr/bin/env bash
# The raw accessibility probe against a real editor: mousepad in front with its text area empty, on
# a private D-Bus session with its own AT-SPI bus switched on. --ax-probe shows the focused element
# (the text area) with its own value, empty, and the walk of the window with the window's text (the
# banner mousepad shows to the root account, as these tests run).
set -euo pipefail
# The accessibility switch lives in GSettings: held in memory, it never reaches the user's settings.
export GSETTINGS_BACKEND=memory
if [ -z "${TARBIK_IN_DBUS:-}" ]; then
  export TARBIK_IN_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../support/desktop-session.sh"
source "$(dirname "$0")/../support/desktop-icons.sh"
command -v mousepad >/dev/null || fail "manca mousepad (scripts/setup lo installa)"
start_desktop
start_accessibility

mousepad >"$work/mousepad.log" 2>&1 & track $!
wid="$(wait_window "Mousepad" 60)"
[ -n "$wid" ] || { cat "$work/mousepad.log"; fail "mousepad non è comparso"; }
activate_window "$wid" || fail "mousepad non è in primo piano"

# The probe prints a snapshot whenever what it sees changes: the one of mousepad with its window's
# walk is waited for, then the probe is ended.
"$prog" --ax-probe >"$work/probe.txt" 2>"$work/probe.err" & probe=$!; track $probe
wait_line "$work/probe.txt" "📄 testo finestra (walk): " 60 \
  || { cat "$work/probe.txt" "$work/probe.err"; fail "--ax-probe non mostra il testo della finestra"; }
kill "$probe" 2>/dev/null || true
# The snapshot of mousepad: from its APP line to the rule below it.
awk '/^📱 APP: Mousepad/ { on = 1 } on { print } on && /^─/ { exit }' "$work/probe.txt" >"$work/snap.txt"
[ -s "$work/snap.txt" ] || { cat "$work/probe.txt"; fail "--ax-probe non vede mousepad"; }
grep -q "^🎯 elemento in focus: text$" "$work/snap.txt" || { cat "$work/snap.txt"; fail "il ruolo del campo in focus manca"; }
# The empty text area has no value of its own: no value line, and above all not the banner's text.
grep -q "valore:" "$work/snap.txt" && { cat "$work/snap.txt"; fail "il valore del campo vuoto non è vuoto"; }
if [ "$(id -u)" = 0 ]; then
  grep -q "^📄 testo finestra (walk): Warning: you are using the root account" "$work/snap.txt" \
    || { cat "$work/snap.txt"; fail "il testo della finestra non è quello di mousepad"; }
fi
echo "PASS: --ax-probe mostra il campo vuoto in focus e il testo della finestra di mousepad"
