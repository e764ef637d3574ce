#!/usr/bin/env bash
# The settings window on a virtual desktop, by keyboard: its hot key opens "⚙️ Impostazioni ·
# tarbik"; in "Cervello" the user's cloud key goes in through its dialog, and the fake cloud
# server then receives it in its header when the pet thinks; in "Comportamento" a city typed in
# the place dialog is found by the fake geocoding server and shown as the pet's place, a
# behaviour switch flipped with the space bar is held by defaults.json, and "🧹 Dimentica tutti gli
# appunti" empties the stored clipboard history.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
servers="$(dirname "$prog")/tests/tarbik_fake_servers"
[ -x "$servers" ] || fail "fake servers not built: $servers"

gport="$(free_port)"; wport="$(free_port)"
key="AIza-settings-desktop-test-key"
"$servers" gemini "$gport" "$key" "Ciao dal cloud!" >"$work/gemini.log" 2>&1 & track $!
"$servers" geocoding "$wport" >"$work/geocoding.log" 2>&1 & track $!
wait_listening "$work/gemini.log" "the fake cloud server"
wait_listening "$work/geocoding.log" "the fake geocoding server"

desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"gemini.baseURL\": \"http://127.0.0.1:$gport\",
 \"weather.geocodingBaseURL\": \"http://127.0.0.1:$wport\", \"weather.forecastBaseURL\": \"http://127.0.0.1:$wport\"}"
mkdir -p "$XDG_DATA_HOME/Gorvantile"
history="$XDG_DATA_HOME/Gorvantile/clipboard-history.json"
echo '[{"text": "appunto-da-dimenticare", "copiedAt": "2026-12-01T10:00:00Z"}]' >"$history"
start_desktop

shot() { import -window root "$work/$1.png" 2>/dev/null || true; }
wait_window() {
  local w=""
  for _ in $(seq 1 40); do w="$(window_named "$1")"; [ -n "$w" ] && break; sleep 0.25; done
  echo "$w"
}
focus() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1" >/dev/null 2>&1 || true; sleep 0.3; }
keys() { for k in "$@"; do xdotool key "$k"; sleep 0.08; done; }
tabs() { for _ in $(seq 1 "$1"); do xdotool key Tab; sleep 0.05; done; }

"$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
sleep 3
kill -0 "$app" 2>/dev/null || fail "the program ended early"

win="$(open_settings)"
[ -n "$win" ] || { shot nosettings; fail "the settings window did not open"; }
focus "$win"

# "Cervello": the sidebar has the keyboard; one row down.
keys Down
sleep 0.5
tabs 4
keys space
dialog="$(wait_window "API key Gemini")"
[ -n "$dialog" ] || { shot nokeydialog; fail "the cloud key dialog did not open"; }
focus "$dialog"
xdotool type --delay 20 "$key"
keys Return
for _ in $(seq 1 40); do [ -z "$(window_named "API key Gemini")" ] && break; sleep 0.25; done
[ -z "$(window_named "API key Gemini")" ] || fail "the key dialog stayed open"
! grep -q "$key" "$XDG_CONFIG_HOME/Tarbik/defaults.json" || fail "the key was written into defaults.json"
! grep -qs "$key" "$XDG_DATA_HOME/Gorvantile/llm.json" || fail "the key was written into llm.json"

# The pet thinks with the cloud: the fake server sees the key in its header.
xdotool key ctrl+shift+p
chat="$(wait_window "Chat con")"
[ -n "$chat" ] || fail "the chat window did not open"
focus "$chat"
xdotool type --delay 30 "raccontami una storia sul mare"
keys Return
for _ in $(seq 1 60); do grep -q "key=ok" "$work/gemini.log" && break; sleep 0.25; done
grep -q "key=ok" "$work/gemini.log" || fail "the cloud server never received the key: $(tail -3 "$work/gemini.log")"
! grep -q "key=wrong" "$work/gemini.log" || fail "the cloud server received another key"
keys Escape

# "Comportamento" (seven rows down the sidebar), from a freshly opened window each time.
open_behaviour() {
  local w
  w="$(window_named "Impostazioni · tarbik")"
  if [ -n "$w" ]; then
    focus "$w"; xdotool key alt+F4
    for _ in $(seq 1 40); do [ -z "$(window_named "Impostazioni · tarbik")" ] && break; sleep 0.25; done
    [ -z "$(window_named "Impostazioni · tarbik")" ] || fail "Alt+F4 did not close the settings window"
  fi
  w="$(open_settings)"
  [ -n "$w" ] || fail "the settings window did not open again"
  focus "$w"
  keys Down Down Down Down Down Down Down
  sleep 0.5
}

# The city search: the twenty-third stop of the tab, its dialog, the fake service's answer.
open_behaviour
tabs 23
keys space
sleep 0.8
ask="$(wait_window "^Tarbik$")"
[ -n "$ask" ] || { shot nocity; fail "the city dialog did not open"; }
focus "$ask"
xdotool type --delay 30 "Roma"
keys Return
defaults="$XDG_CONFIG_HOME/Tarbik/defaults.json"
for _ in $(seq 1 40); do grep -q '"RealWorld.location.name": *"Roma' "$defaults" 2>/dev/null && break; sleep 0.25; done
grep -q "request GET /v1/search" "$work/geocoding.log" || fail "the geocoding server was not asked"
grep -q '"RealWorld.location.name": *"Roma' "$defaults" || fail "the place was not saved: $(grep -i location "$defaults" || true)"

# A behaviour switch: the kaomoji bubbles, on by default, off after the space bar.
open_behaviour
tabs 14
keys space
for _ in $(seq 1 30); do grep -q '"Kaomoji.enabled": *false' "$defaults" 2>/dev/null && break; sleep 0.2; done
grep -q '"Kaomoji.enabled": *false' "$defaults" || { shot nokaomoji; fail "defaults.json does not hold the switched-off kaomoji"; }
# The clipboard's "forget everything" button, four stops further down.
grep -q "appunto-da-dimenticare" "$history" || fail "the seeded clipboard history was not kept until the button"
open_behaviour
tabs 18
keys space
for _ in $(seq 1 30); do grep -q "appunto-da-dimenticare" "$history" || break; sleep 0.2; done
[ -f "$history" ] || fail "the clipboard history file is gone instead of emptied"
! grep -q "appunto-da-dimenticare" "$history" || { shot noforget; fail "the clipboard history still holds its entry"; }
echo "settings: cloud key sent in its header, place found and saved, behaviour switch held, clipboard forgotten"
