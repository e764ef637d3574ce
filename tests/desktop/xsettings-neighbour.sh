#!/usr/bin/env bash
# A program on the display that owns the desktop settings selection and announces itself there two
# thousand times a second, or publishes 8 MB of settings and announces them fifty times a second,
# started before the pet or while it runs: the pet still starts, still reads a small list's dark
# theme, answers a second start and ends within seconds of SIGTERM while the neighbour goes on.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
neighbour="$(dirname "$prog")/tests/tarbik_xsettings_neighbour"
[ -x "$neighbour" ] || fail "manca $neighbour"
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop

start_neighbour() {  # mode, rate
  "$neighbour" "$1" "$2" >"$work/neighbour.txt" 2>&1 & neigh=$!; track $neigh
  wait_line "$work/neighbour.txt" '^pronto' 60 || fail "$what: il vicino non ha preso la selezione"
}

# On a single core the virtual display shares it with the pet, the neighbour and whatever else runs:
# 400 MB a second of settings is more than the display itself can take in there, and every program
# on it waits for the display, so the large settings come ten times a second.
huge_rate=50
[ "$(nproc)" -gt 1 ] || huge_rate=10
for case in "small 2000 prima" "small 2000 dopo" "huge $huge_rate prima" "huge $huge_rate dopo"; do
  read -r mode rate when <<<"$case"
  what="$mode a $rate al secondo, avviato $([ "$when" = prima ] && echo "prima del" || echo "dopo il") pet"
  rm -f "$work/app.log"
  [ "$when" = prima ] && start_neighbour "$mode" "$rate"
  "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
  wait_line "$work/app.log" "🚀 Tarbik" 120 || fail "$what: il pet non è partito"
  [ "$when" = dopo ] && start_neighbour "$mode" "$rate"
  if [ "$mode" = small ]; then
    wait_line "$work/app.log" "il desktop è passato al tema scuro" 60 || fail "$what: il tema scuro del vicino non è stato letto"
  fi

  # A second start is answered by the pet and hands over to it.
  asked=$(grep -c "un secondo avvio chiede di farmi vedere" "$work/app.log" || true)
  timeout 60 "$prog" >"$work/second.log" 2>&1 || true
  grep -q "gli ho chiesto di farsi vedere" "$work/second.log" || { cat "$work/second.log"; fail "$what: il pet non ha risposto al secondo avvio"; }
  [ "$(grep -c "un secondo avvio chiede di farmi vedere" "$work/app.log" || true)" -gt "$asked" ] || fail "$what: il pet non ha sentito il secondo avvio"

  # SIGTERM ends it while the neighbour goes on.
  kill -TERM "$app"
  end=$((SECONDS + 30))
  while kill -0 "$app" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "$what: il pet non si è chiuso in 30 s dal SIGTERM"
    sleep 0.2
  done
  kill -0 "$neigh" 2>/dev/null || fail "$what: il vicino è terminato prima del pet"
  kill "$neigh"; wait "$neigh" 2>/dev/null || true
  echo "$what: il pet ha risposto e si è chiuso"
done
echo "ok"
