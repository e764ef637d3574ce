#!/usr/bin/env bash
# Texts of any length from outside reach the chat without freezing it: a chat memory kept by an
# older program with megabytes of update notes, a music player whose title is two million letters
# long (asked for through the chat), and a 600 kB line without spaces pasted into the input. The
# history window opens, answers the window manager all along, and every line the memory keeps,
# the user's pasted one included, is bounded.
set -euo pipefail
if [ -z "${TARBIK_IN_DBUS:-}" ]; then
  export TARBIK_IN_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false}'
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"
mpris="$(dirname "$prog")/tests/tarbik_fake_mpris"
[ -x "$mpris" ] || fail "missing $mpris"
start_desktop

memory="$XDG_DATA_HOME/Gorvantile/memory.json"
mkdir -p "$XDG_DATA_HOME/Gorvantile"
python3 - "$memory" <<'PY'
import json, sys
notes = "c'è un Tarbik nuovo!\n\n" + "novità " * 450000
chat = [{"date": "2024-05-01T10:00:00Z", "isUser": False, "text": notes, "source": "update"}]
json.dump({"chat": chat, "food": [], "milestones": []}, open(sys.argv[1], "w"), ensure_ascii=False)
PY

"$mpris" Spotify "Artista" "A" 2000000 >"$work/mpris.log" 2>&1 & track $!
wait_listening "$work/mpris.log" "the music player"
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

# Answers a ping within a few seconds (a frozen window never does).
alive() {
  local ms
  ms="$(gui_stall "$app" 2)"
  echo "$1: longest wait for the window manager ${ms:-none} ms"
  [ -n "$ms" ] && [ "$ms" -lt 3000 ] || fail "the program stopped answering $1"
}

xdotool key ctrl+shift+p
win="$(timeout 10 xdotool search --sync --onlyvisible --name "Chat con" | head -n 1)" ||
  fail "the chat history did not open over megabytes of update notes"
alive "with the update notes shown"

xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
xdotool type --delay 40 "cosa ascolto"
xdotool key Return
answered=""
for _ in $(seq 1 40); do
  if python3 - "$memory" <<'PY'
import json, sys
chat = json.load(open(sys.argv[1]))["chat"]
sys.exit(0 if any(not m["isUser"] and "AAAA" in m["text"] for m in chat) else 1)
PY
  then answered=1; break; fi
  sleep 0.25
done
[ -n "$answered" ] || fail "the player's title never reached the chat"
alive "with the player's title shown"

python3 -c 'print("x" * 600000, end="")' | xclip -selection clipboard -i
sleep 0.3
xdotool key ctrl+v
alive "after the paste"
xdotool key Return
# The paste of another program's long copy goes in once it is read: a loaded machine reads it slowly.
end=$((SECONDS + 40))
while [ "$SECONDS" -lt "$end" ]; do
  python3 -c 'import json,sys; sys.exit(0 if any(m["isUser"] and m["text"].startswith("xxxx") for m in json.load(open(sys.argv[1]))["chat"]) else 1)' "$memory" && break
  sleep 0.25
done

python3 - "$memory" <<'PY' || fail "the chat memory holds a line past its bound"
import json, sys
chat = json.load(open(sys.argv[1]))["chat"]
longest = max(len(m["text"].encode("utf-16-le")) // 2 for m in chat)
pasted = [m for m in chat if m["isUser"] and m["text"].startswith("xxxx")]
print(f"chat lines: {len(chat)}, longest {longest} units, pasted line kept: {len(pasted[0]['text']) if pasted else 'none'}")
sys.exit(0 if longest <= 16000 and pasted and len(pasted[0]["text"]) == 16000 else 1)
PY
echo "ok"
