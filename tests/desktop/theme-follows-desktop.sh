#!/usr/bin/env bash
# "Come il sistema" on a desktop whose settings daemon (xsettingsd) switches from Adwaita to
# Adwaita-dark with the prefer-dark flag and back while the pet runs: the chat window turns dark and
# light again with it, and, it being evening on the pet's clock (a time zone where it is 19:00), the
# switch to dark is remarked once in the event log.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
command -v xsettingsd >/dev/null || fail "xsettingsd is not installed (scripts/setup)"

# A zone where the hour is 19 now: the evening the remark waits for.
utc_hour=$((10#$(date -u +%H)))
offset=$(( (19 - utc_hour + 24) % 24 )); [ "$offset" -gt 14 ] && offset=$((offset - 24))
if [ "$offset" -ge 0 ]; then export TZ="Etc/GMT-$offset"; else export TZ="Etc/GMT+$((-offset))"; fi
[ "$(date +%H)" = 19 ] || fail "no time zone puts the evening now (TZ=$TZ gives $(date +%H))"

desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "PetSounds.enabled": false}'
mkdir -p "$XDG_DATA_HOME/Gorvantile"
# A pet that always speaks when a moment comes, and has no thoughts of its own meanwhile.
cat >"$XDG_DATA_HOME/Gorvantile/personality.json" <<'JSON'
{"name": "Tarbik", "personality": "curioso", "style": "breve", "interests": [], "talkativeness": 1.0,
 "spontaneousEnabled": true, "spontaneousMinIntervalSec": 3600, "spontaneousMaxIntervalSec": 7200}
JSON

theme() {  # name, prefer-dark flag
  printf 'Net/ThemeName "%s"\nGtk/ApplicationPreferDarkTheme %s\n' "$1" "$2" >"$work/xsettingsd.conf"
}
theme Adwaita 0
start_desktop
xsettingsd -c "$work/xsettingsd.conf" >"$work/xsettingsd.log" 2>&1 & xsd=$!; track $xsd
wait_selection _XSETTINGS_S0 || fail "xsettingsd did not take the settings selection"

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
chat="$(open_chat_window)"
[ -n "$chat" ] || fail "the chat window did not open"

# The mean brightness (0-255) of the chat window's pixels.
brightness() {
  import -window "$chat" "$work/chat.png" 2>/dev/null || { echo -1; return; }
  convert "$work/chat.png" -colorspace Gray -format '%[fx:int(255*mean)]' info: 2>/dev/null || echo -1
}
wait_brightness() {  # above|below, level
  local b end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    b="$(brightness)"
    if [ "$1" = above ]; then [ "$b" -gt "$2" ] && return 0; else [ "$b" -ge 0 ] && [ "$b" -lt "$2" ] && return 0; fi
    sleep 0.2
  done
  echo "chat window brightness $b"
  return 1
}
events() { cat "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log 2>/dev/null || true; }
remarks() { events | grep -cF '[real-world-darkModeEvening]' || true; }

wait_brightness above 170 || fail "the chat window is not light on a light desktop"
[ "$(remarks)" = 0 ] || fail "a remark on dark mode before any switch"

# To dark. The remark waits for a free pet (no bubble, not falling): while it is busy the switch is
# let pass unremarked, so the switch is made again, never more than a few times.
for attempt in 1 2 3 4 5; do
  theme Adwaita-dark 1; kill -HUP "$xsd"
  wait_brightness below 90 || fail "the chat window did not turn dark with the desktop (attempt $attempt)"
  end=$((SECONDS + 5)); until [ "$(remarks)" -gt 0 ] || [ "$SECONDS" -ge "$end" ]; do sleep 0.2; done
  [ "$(remarks)" -gt 0 ] && break
  theme Adwaita 0; kill -HUP "$xsd"
  wait_brightness above 170 || fail "the chat window did not turn light again (attempt $attempt)"
done
[ "$(remarks)" = 1 ] || fail "no remark on the evening's switch to dark mode: $(events | tail -n 5)"
grep -qF "il desktop è passato al tema scuro" "$work/app.log" || fail "the switch was not logged"

# Back to light: the window follows, and a second switch to dark the same evening says nothing more.
theme Adwaita 0; kill -HUP "$xsd"
wait_brightness above 170 || fail "the chat window did not turn light with the desktop"
# Only the flag this time: a light theme asked to be dark is dark too.
theme Adwaita 1; kill -HUP "$xsd"
wait_brightness below 90 || fail "the prefer-dark flag alone did not make the chat window dark"
# The log is written in the background: a second remark would be there within moments.
end=$((SECONDS + 3)); while [ "$SECONDS" -lt "$end" ] && [ "$(remarks)" = 1 ]; do sleep 0.2; done
[ "$(remarks)" = 1 ] || fail "the dark mode was remarked twice the same evening"
echo "ok"
