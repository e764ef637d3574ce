#!/usr/bin/env bash
# One pet per home: a second start on the same folders ends at once and writes nothing there. While
# the pet is frozen it cannot answer, and the second start says so; once it runs again, the second
# start hands over and the pet opens its status panel.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"onboarding.completed": true}'
start_desktop

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 80); do grep -q "🚀 Tarbik" "$work/app.log" && break; sleep 0.25; done
sleep 3   # the start-up writes are over
kill -0 "$app" 2>/dev/null || fail "the program ended early"

listing() { find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -printf '%p %s %T@\n' | sort; }

# Frozen, the pet can neither answer nor write: every change would be the second start's.
kill -STOP "$app"
listing >"$work/before"
set +e
timeout 20 "$prog" >"$work/second.log" 2>&1; status=$?
set -e
listing >"$work/after"
kill -CONT "$app"
[ "$status" = 1 ] || { cat "$work/second.log"; fail "a second start beside a pet that does not answer ended with $status"; }
grep -q "già aperto su questa cartella dati" "$work/second.log" || { cat "$work/second.log"; fail "the second start did not say why it ended"; }
diff "$work/before" "$work/after" || fail "the second start wrote into the data or settings folder"
echo "second start beside a frozen pet: ended with its reason, nothing written"

# Running, the pet is asked to show itself.
sleep 1
find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -printf '%p\n' | sort >"$work/paths-before"
timeout 20 "$prog" >"$work/second.log" 2>&1 || { cat "$work/second.log"; fail "the hand-over start failed"; }
grep -q "gli ho chiesto di farsi vedere" "$work/second.log" || { cat "$work/second.log"; fail "the second start did not hand over"; }
for _ in $(seq 1 20); do grep -q "un secondo avvio chiede di farmi vedere" "$work/app.log" && break; sleep 0.25; done
grep -q "un secondo avvio chiede di farmi vedere" "$work/app.log" || fail "the pet never heard the second start"
for _ in $(seq 1 20); do grep -q "AppDelegate: status panel" "$work/app.log" && break; sleep 0.25; done
grep -q "AppDelegate: status panel" "$work/app.log" || fail "the pet did not open its status panel"
find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -printf '%p\n' | sort >"$work/paths-after"
diff "$work/paths-before" "$work/paths-after" || fail "a file appeared with the hand-over"
# Other tests' pets may run beside this one: only the pets on this home count.
pets=0
for p in $(pgrep -f "^$prog\$" || true); do
  tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_DATA_HOME=$XDG_DATA_HOME" && pets=$((pets + 1))
done
[ "$pets" -le 1 ] || fail "two pets run on one home"
kill -0 "$app" 2>/dev/null || fail "the first pet ended"
echo "second start beside a running pet: handed over, the pet shows its panel"
echo "ok"
