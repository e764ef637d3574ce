#!/usr/bin/env bash
# TARBIK_WRAPPED_DUMP: the real program starts, writes the life-story page and the pet's picture into
# the folder with the overrides applied, and ends by itself.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop

dump="$work/dump"
TARBIK_WRAPPED_DUMP="$dump" TARBIK_WRAPPED_AFFINITY=72.5 TARBIK_WRAPPED_PEAK=4 \
  TARBIK_WRAPPED_NOTE="ci prendiamo in giro <ma con affetto>" TARBIK_WRAPPED_SKIN="" \
  "$prog" >"$work/app.log" 2>&1 &
pid=$!
track $pid
for _ in $(seq 1 120); do kill -0 $pid 2>/dev/null || break; sleep 0.25; done
kill -0 $pid 2>/dev/null && fail "the program did not end after the dump"
wait $pid || fail "the program ended with an error"

page="$dump/wrapped.html"
[ -f "$page" ] || fail "no wrapped.html"
grep -q '<title>Tarbik Wrapped — Tarbik</title>' "$page" || fail "title"
grep -q '<div class="bond-tier">Confidenziale</div>' "$page" || fail "affinity 72.5 is not tier 3"
grep -q 'un tempo eravate più stretti (Complice)' "$page" || fail "peak 4 hint"
grep -q 'ci prendiamo in giro &lt;ma con affetto&gt;' "$page" || fail "the note, escaped"
grep -q 'data:image/png;base64,' "$page" || fail "no picture in the page"
[ -f "$dump/hero.png" ] || fail "no hero.png"
[ -f "$dump/skin.png" ] && fail "skin.png without a skin"
grep -q 'wrapped dump COMPLETO in' "$work/app.log" || fail "no completion line"

# The picture is the pet: an opaque orange-ish body in the middle of a transparent crop.
read -r w h < <(identify -format '%w %h\n' "$dump/hero.png")
[ "$w" -gt 40 ] && [ "$h" -gt 40 ] || fail "hero.png is ${w}x${h}"
corner=$(convert "$dump/hero.png" -format '%[fx:int(255*p{0,0}.a)]' info:)
[ "$corner" = 0 ] || fail "the corner is not transparent ($corner)"
opaque=$(convert "$dump/hero.png" -alpha extract -format '%[fx:mean]' info:)
awk -v m="$opaque" 'BEGIN { exit !(m > 0.15) }' || fail "hero.png is nearly empty ($opaque)"
echo "wrapped dump: OK (${w}x${h}, opaque $opaque)"
