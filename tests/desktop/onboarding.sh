#!/usr/bin/env bash
# First start of a new user: with an empty home the pet opens "Benvenuto in Tarbik" shortly after
# start; the keyboard alone (Return on each page) walks it to the end, which records the first
# start as done in defaults.json; a second start shows no wizard.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
start_desktop

wizard_window() { xdotool search --onlyvisible --name "Benvenuto in Tarbik" 2>/dev/null | head -n 1 || true; }

"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
win=""
for _ in $(seq 1 60); do win="$(wizard_window)"; [ -n "$win" ] && break; sleep 0.25; done
[ -n "$win" ] || fail "the first-run wizard did not open"
kill -0 "$app" 2>/dev/null || fail "the program ended early"

# Six pages: five times "Avanti ›", then "Inizia! 🎉", all with Return.
for page in 1 2 3 4 5 6; do
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || xdotool windowfocus "$win" >/dev/null 2>&1 || true
  sleep 0.4
  xdotool key Return
  sleep 0.4
done
for _ in $(seq 1 20); do [ -z "$(wizard_window)" ] && break; sleep 0.25; done
[ -z "$(wizard_window)" ] || fail "the wizard is still open after six Returns"
defaults="$XDG_CONFIG_HOME/Tarbik/defaults.json"
python3 - "$defaults" <<'PY' || fail "onboarding.completed is not true in defaults.json"
import json, sys
d = json.load(open(sys.argv[1]))
sys.exit(0 if d.get("onboarding.completed") is True and d.get("onboarding.step") == 0 else 1)
PY
kill "$app"; wait "$app" 2>/dev/null || true

"$prog" >"$work/app2.log" 2>&1 &
app2=$!; track $app2
sleep 3
kill -0 "$app2" 2>/dev/null || fail "the second start ended early"
[ -z "$(wizard_window)" ] || fail "the wizard came back at the second start"
echo "onboarding: wizard walked by keyboard, first start recorded, not shown again"
