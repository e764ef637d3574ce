#!/usr/bin/env bash
# "quante app aperte ho?" names the programs with a window on the pet's own display: a file manager
# the same user runs on another display is no open application of this desktop, a minimised editor
# here is one. "che computer sei" names the model code, or says it is unknown.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true, "HardwareReactions.enabled": false, "PlayfulMoves.enabled": false}'
start_desktop
for p in mousepad pcmanfm; do command -v "$p" >/dev/null || fail "manca $p (scripts/setup lo installa)"; done

# A second screen of the same user, with its own file manager window.
fifo="$work/other-display"; mkfifo "$fifo"
Xvfb -screen 0 800x600x24 -nolisten tcp -displayfd 3 3>"$fifo" >/dev/null 2>&1 & track $!
other=""; read -r -t 30 other <"$fifo" || true
[ -n "$other" ] || fail "the second screen did not start"
mkdir -p "$HOME/altrove"
DISPLAY=":$other" pcmanfm "$HOME/altrove" >"$work/pcmanfm.log" 2>&1 & track $!
DISPLAY=":$other" timeout 60 xdotool search --sync --onlyvisible --class pcmanfm >/dev/null 2>&1 ||
  fail "pcmanfm did not open its window on the other screen: $(tail -n 3 "$work/pcmanfm.log")"

# Here: an editor, minimised.
mousepad --disable-server >"$work/mousepad.log" 2>&1 & track $!
editor="$(timeout 60 xdotool search --sync --onlyvisible --class mousepad 2>/dev/null | head -n 1)" ||
  fail "mousepad did not open: $(tail -n 3 "$work/mousepad.log")"
xdotool windowminimize "$editor" 2>/dev/null || true

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
win=""
end=$((SECONDS + 60))
while [ -z "$win" ] && [ "$SECONDS" -lt "$end" ]; do
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  xdotool key ctrl+shift+p
  win="$(timeout 5 xdotool search --sync --onlyvisible --name "Chat con" 2>/dev/null | head -n 1)" || win=""
done
[ -n "$win" ] || fail "Ctrl+Shift+P did not open the chat history window"
# Asks `$1` in the chat and sets `answer` to the pet's first reply after it.
ask() {
  local question="$1" memory="$XDG_DATA_HOME/Gorvantile/memory.json" end
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  xdotool type --delay 40 "$question"
  xdotool key Return
  answer=""
  end=$((SECONDS + 60))
  while [ -z "$answer" ] && [ "$SECONDS" -lt "$end" ]; do
    [ -f "$memory" ] && answer="$(python3 - "$memory" "$question" <<'PY' || true
import json, sys
chat = json.load(open(sys.argv[1])).get("chat", [])
idx = [i for i, m in enumerate(chat) if m.get("isUser") and m.get("text") == sys.argv[2]]
after = [m.get("text", "") for m in chat[idx[-1] + 1:] if not m.get("isUser")] if idx else []
print(after[0] if after else "")
PY
)"
    [ -n "$answer" ] || sleep 0.5
  done
  echo "$question -> ${answer:-none}"
  [ -n "$answer" ] || fail "no answer to \"$question\" in the chat memory"
}

ask "quante app aperte ho?"
case "$answer" in *Mousepad*) ;; *) fail "the minimised editor on this screen is not named: $answer" ;; esac
case "$answer" in *PCManFM*) fail "the file manager on another screen was named: $answer" ;; esac

# The model in parentheses, read or not (a virtual machine has no model code to read).
ask "che computer sei"
if [ -r /sys/class/dmi/id/product_name ] && [ -n "$(cat /sys/class/dmi/id/product_name 2>/dev/null)" ]; then
  case "$answer" in "questo è un "*"("*")") ;; *) fail "the model answer lacks its code: $answer" ;; esac
else
  case "$answer" in "questo è un "*" (modello sconosciuto)") ;; *) fail "the model answer lacks \"(modello sconosciuto)\": $answer" ;; esac
fi
echo "ok"
