#!/usr/bin/env bash
# The copilot's eyes on a real accessibility bus: a private D-Bus session with its own AT-SPI bus
# (at-spi-bus-launcher) and a small accessible Qt window under Xvfb. --ax-read returns the focused
# text and its selection, --ax-watch reports a moment a little after the typing pause, and a
# focused password field gives nothing (--browser-read-test checks no password reaches the read).
set -euo pipefail
# The accessibility switch is a desktop setting the bus launcher keeps in GSettings: held in memory,
# switching it on here can neither reach the user's own settings nor come back in a later run.
export GSETTINGS_BACKEND=memory
if [ -z "${TARBIK_IN_DBUS:-}" ]; then
  export TARBIK_IN_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../support/desktop-session.sh"
window_prog="$(dirname "$prog")/tests/tarbik_accessible_window"
[ -x "$window_prog" ] || fail "manca $window_prog"
start_desktop

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 & track $!
for _ in $(seq 1 40); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.25
done
# With the desktop's accessibility off nothing is read.
timeout 8 "$prog" --ax-read >"$work/off.txt" 2>&1 || true
grep -q "Manca il bus di accessibilità" "$work/off.txt" || { cat "$work/off.txt"; fail "con l'accessibilità spenta non deve leggere"; }
# The user switches it on, as the desktop's settings do.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || fail "non riesco ad accendere l'accessibilità"

text="Caro Marco, ci vediamo martedì 13 oppure mercoledì 14 come detto in riunione."
open_window() {
  "$window_prog" "$@" >"$work/window.log" 2>&1 &
  window_pid=$!; track $window_pid
  for _ in $(seq 1 80); do
    wid="$(xdotool search --name "Finestra accessibile" 2>/dev/null | head -n1 || true)"
    [ -n "$wid" ] && break; sleep 0.25
  done
  [ -n "$wid" ] || { cat "$work/window.log"; fail "la finestra accessibile non è comparsa"; }
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  sleep 1.5
}

# 1. The focused text and its selection.
open_window --text "$text" --select 23 10 --password "segreto-42"
timeout 12 "$prog" --ax-read >"$work/read.txt" 2>"$work/read.err" || true
grep -q "testo:  Caro Marco, ci vediamo martedì 13" "$work/read.txt" || { cat "$work/read.txt" "$work/read.err"; fail "--ax-read non ha letto il testo"; }
grep -q "selez.: martedì 13" "$work/read.txt" || { cat "$work/read.txt"; fail "--ax-read non ha letto la selezione"; }
grep -q "segreto-42" "$work/read.txt" && fail "la password è stata letta"
timeout 4 "$prog" --ax-probe >"$work/probe.txt" 2>&1 || true
grep -q "🔎 AX probe — bus di accessibilità = true" "$work/probe.txt" || { cat "$work/probe.txt"; fail "--ax-probe non vede il bus"; }
grep -q "📱 APP: tarbik_accessible_window" "$work/probe.txt" || { cat "$work/probe.txt"; fail "--ax-probe non vede la finestra"; }
grep -q "🎯 elemento in focus: text" "$work/probe.txt" || { cat "$work/probe.txt"; fail "--ax-probe non mostra il ruolo"; }
grep -q "   selezione: martedì 13" "$work/probe.txt" || { cat "$work/probe.txt"; fail "--ax-probe non mostra la selezione"; }

# 2. A moment a little after the typing pause, with the typed text in it.
"$prog" --ax-watch >"$work/watch.txt" 2>"$work/watch.err" & watch_pid=$!; track $watch_pid
sleep 0.8
xdotool key --window "$wid" End
# Timed from before the typing: a busy machine can only make the moment come later than that, never
# sooner, so a moment that does not wait for the pause still comes too soon.
typed_at=$EPOCHREALTIME
xdotool type --delay 40 " A presto."
moment_at=""
for _ in $(seq 1 100); do
  if grep -q "A presto." "$work/watch.txt"; then moment_at=$EPOCHREALTIME; break; fi
  sleep 0.2
done
kill "$watch_pid" 2>/dev/null || true
[ -n "$moment_at" ] || { cat "$work/watch.txt" "$work/watch.err"; fail "--ax-watch non ha visto il momento del testo scritto"; }
grep -q "🟢 MOMENTO — " "$work/watch.txt" || fail "manca la riga del momento"
wait_s=$(awk -v a="$typed_at" -v b="$moment_at" 'BEGIN { printf "%.1f", b - a }')
awk -v w="$wait_s" 'BEGIN { exit !(w >= 2.0 && w <= 15.0) }' || fail "momento dopo ${wait_s}s (atteso poco dopo la pausa di 2.5s)"
kill "$window_pid" 2>/dev/null || true
sleep 0.5

# 3. A focused password field gives nothing, and the check says so.
open_window --text "$text" --password "segreto-42" --focus password
timeout 8 "$prog" --ax-read >"$work/read2.txt" 2>/dev/null || true
grep -q "segreto-42" "$work/read2.txt" && fail "--ax-read ha letto la password"
grep -q "Caro Marco" "$work/read2.txt" && fail "con la password in focus la finestra non va letta"
"$prog" --browser-read-test >"$work/brt.txt" 2>&1 && status=0 || status=$?
[ "$status" = 0 ] || { cat "$work/brt.txt"; fail "--browser-read-test è uscito con $status"; }
grep -q -- "--- Esito: TUTTO OK ---" "$work/brt.txt" || { cat "$work/brt.txt"; fail "manca il verdetto"; }
grep -q "chars=0 " "$work/brt.txt" || { cat "$work/brt.txt"; fail "con la password in focus la lettura non è vuota"; }
grep -q "campi password trovati: 1)" "$work/brt.txt" || { cat "$work/brt.txt"; fail "il campo password non è stato visto"; }
echo "PASS: testo e selezione letti, momento dopo ${wait_s}s, nessuna password letta"
