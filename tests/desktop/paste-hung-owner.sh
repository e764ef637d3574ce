#!/usr/bin/env bash
# A clipboard owner that never answers, one stopped with SIGSTOP, and one that lists its formats and
# never sends the text cost the pet nothing in any text field: in the chat window's input, the
# instruction box, the memory window's search and the cloud key dialog, Ctrl+V and the context menu
# leave its windows answering the window manager (a question to the owner on the main thread would
# hold them 5 to 15 s), the menu opens at once, and the chat input still sends what was typed.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
owner_tool="$(dirname "$prog")/tests/tarbik_clipboard_owner"
[ -x "$owner_tool" ] || fail "the clipboard owner tool is not built: $owner_tool"
dead="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
                   \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"
start_desktop
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it)"
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 120); do
  grep -qF "DebugWindowCommands: listening" "$work/app.log" 2>/dev/null && break
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  sleep 0.25
done

lines() { python3 -c 'import json, sys
try: print("\n".join(m["text"] for m in json.load(open(sys.argv[1]))["chat"] if m["isUser"]))
except Exception: pass' "$XDG_DATA_HOME/Gorvantile/memory.json"; }
# The pet's windows on screen that no window manager frames (its overlay, bubbles, and menus).
unframed() {
  local w
  for w in $(visible_windows --class tarbik); do
    if xwininfo -id "$w" 2>/dev/null | grep -q "Override Redirect State: yes"; then echo "$w"; fi
  done | sort
}
# The kinds X was told of window `$1` (_NET_WM_WINDOW_TYPE), on one line.
kinds() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed 's/.*= //'; }
# Waits (`$1` s) for a menu: an unframed window that was not there before (`before`); prints its id.
# A bubble, the chat bubble or a tooltip can come up meanwhile too, unframed as well: the menu is the
# one marked neither a tool window, nor a tooltip, nor one of the pet's frameless windows (the
# overlay, bubbles).
wait_menu() {
  local end=$((SECONDS + $1)) w
  while [ "$SECONDS" -lt "$end" ]; do
    for w in $(comm -13 <(echo "$before") <(unframed)); do
      case "$(kinds "$w")" in *UTILITY* | *TOOLTIP* | *_KDE_NET_WM_WINDOW_TYPE_OVERRIDE* | "") ;; *) echo "$w"; return 0 ;; esac
    done
    sleep 0.1
  done
  return 1
}
# The windows come up since `before`, with their kinds, for a failure's message.
new_windows() { for w in $(comm -13 <(echo "$before") <(unframed)); do printf '%s (%s) ' "$w" "$(kinds "$w")"; done; }
# Waits (`$2` s) until window `$1` is off screen.
wait_gone() {
  local end=$((SECONDS + $2))
  while xwininfo -id "$1" 2>/dev/null | grep -q "IsViewable"; do
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.1
  done
}

owner=""
# Puts an owner of kind `$1` on the clipboard: silent, targets (formats only) or stopped.
take_clipboard() {
  [ -n "$owner" ] && { kill -CONT "$owner" 2>/dev/null || true; kill "$owner" 2>/dev/null || true; wait "$owner" 2>/dev/null || true; }
  if [ "$1" = stopped ]; then
    printf 'mai letto' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 & owner=$!; track $owner
    for _ in $(seq 1 80); do [ "$(xclip -selection clipboard -o 2>/dev/null || true)" = "mai letto" ] && break; sleep 0.1; done
    kill -STOP "$owner"
    echo "a stopped xclip holds the clipboard"
  else
    "$owner_tool" "$1" >"$work/owner.log" 2>&1 & owner=$!; track $owner
    for _ in $(seq 1 80); do grep -qx owner "$work/owner.log" && break; sleep 0.1; done
    grep -qx owner "$work/owner.log" || fail "the $1 owner did not take the clipboard"
  fi
}

# In the field that has the keyboard (`$1` names it for the messages), with the current owner:
# Ctrl+V, then the context menu (by the menu key, or a right-click at `$2`,`$3` when given), which
# must open, and Escape; the pet's windows must keep answering throughout.
try_field() {
  local name="$1" stall menu
  before="$(unframed)"
  gui_stall "$app" 9 >"$work/stall" 2>/dev/null & pinger=$!; track $pinger
  sleep 0.5  # the probe finds the windows first
  xdotool key ctrl+v
  if [ $# -ge 3 ]; then xdotool mousemove "$2" "$3" click 3; else xdotool key Menu; fi
  menu="$(wait_menu 8)" || fail "$name: the context menu did not open; new windows: $(new_windows)"
  xdotool key Escape
  wait_gone "$menu" 30 || fail "$name: the context menu ($menu) did not close; new windows: $(new_windows)"
  wait "$pinger" || true
  stall="$(cat "$work/stall")"
  [ -n "$stall" ] || fail "$name: the pet's windows could not be watched"
  echo "$name ($kind owner): longest wait of the pet's windows ${stall} ms"
  [ "$stall" -lt 2500 ] || fail "$name ($kind owner): the pet waited on the clipboard owner ($stall ms)"
  kill -0 "$app" 2>/dev/null || fail "$name: the pet died"
}

# The chat window's input: a multi-line field, its menu by the mouse.
chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$chat" || fail "the chat window did not take the keyboard"
read -r cx cy cw ch < <(frame_of "$chat")
xdotool type --delay 40 "vivo"
for kind in silent targets stopped; do
  take_clipboard "$kind"
  activate_window "$chat" || fail "the chat window lost the keyboard"
  try_field "the chat input" $((cx + cw / 2)) $((cy + ch - 61))
done
activate_window "$chat" || fail "the chat window lost the keyboard"
end=$((SECONDS + 20))
until lines | grep -qxF "vivo"; do
  [ "$SECONDS" -lt "$end" ] || fail "the typed line never reached the chat: $(lines | tail -n 3 | tr '\n' '|')"
  xdotool key Return; sleep 0.5
done
echo "the chat input kept its line and sent it"
xdotool key Escape

# The memory window's search: a one-line field.
echo "open memory" >&3
memory="$(wait_window "I ricordi del tarbik" 15)"
[ -n "$memory" ] || fail "the memory window did not open"
for kind in silent targets; do
  take_clipboard "$kind"
  activate_window "$memory" || fail "the memory window did not take the keyboard"
  try_field "the memory search"
done
echo "close" >&3

# The instruction box of a dropped file: a multi-line field in a dialog, its menu by the key.
kind=silent
take_clipboard "$kind"
printf 'una nota\n' >"$HOME/nota.txt"
before="$(unframed)"
echo "open dropmenu $HOME/nota.txt" >&3
wait_menu 15 >/dev/null || fail "the dropped-files menu did not open"
xdotool key Down Down Return
# The dialog, not the overlay that bears the same name.
box=""
for _ in $(seq 1 75); do
  for w in $(xdotool search --onlyvisible --name "^Tarbik$" 2>/dev/null); do
    if xwininfo -id "$w" 2>/dev/null | grep -q "Override Redirect State: no"; then box="$w"; break; fi
  done
  [ -n "$box" ] && break
  sleep 0.2
done
[ -n "$box" ] || fail "the instruction box did not open"
activate_window "$box" || fail "the instruction box did not take the keyboard"
try_field "the instruction box"
xdotool key Escape

# The cloud key dialog, from the settings' "Cervello": a password field.
settings="$(open_settings)"
[ -n "$settings" ] || fail "the settings window did not open"
activate_window "$settings" || fail "the settings window did not take the keyboard"
xdotool key Down; sleep 0.5
for _ in 1 2 3 4; do xdotool key Tab; sleep 0.05; done
xdotool key space
keydialog="$(wait_window "API key Gemini" 15)"
[ -n "$keydialog" ] || fail "the cloud key dialog did not open"
for kind in silent targets; do
  take_clipboard "$kind"
  activate_window "$keydialog" || fail "the cloud key dialog did not take the keyboard"
  try_field "the cloud key field"
done
xdotool key Escape
kill -CONT "$owner" 2>/dev/null || true
echo "PASS: no text field waits on a clipboard owner that does not answer"
