#!/usr/bin/env bash
# On a machine without the xclip program (an unpacked release that never ran scripts/setup): with a
# clipboard owner that never answers, Ctrl+V in the chat input and in the memory window's search
# leaves the pet's windows answering the window manager and pastes nothing; with an owner that
# answers, its text is pasted and reaches the clipboard history.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
owner_tool="$(dirname "$prog")/tests/tarbik_clipboard_owner"
[ -x "$owner_tool" ] || fail "the clipboard owner tool is not built: $owner_tool"
dead="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
                   \"HardwareReactions.enabled\": false,
                   \"gemini.baseURL\": \"http://127.0.0.1:$dead\", \"ollama.baseURL\": \"http://127.0.0.1:$dead\"}"
start_desktop
command -v xclip >/dev/null || fail "xclip is not installed (scripts/setup installs it): the test copies with it"

# A PATH with every program of this one but xclip.
nopath="$work/path"
python3 - "$nopath" <<'PY'
import os, sys
out = sys.argv[1]
os.makedirs(out)
for d in os.environ["PATH"].split(":"):
    try:
        names = os.listdir(d)
    except OSError:
        continue
    for n in names:
        p = os.path.join(d, n)
        if n != "xclip" and not os.path.lexists(os.path.join(out, n)) and os.access(p, os.X_OK):
            os.symlink(p, os.path.join(out, n))
PY
# Where the system allows a mount namespace of the pet's own, xclip is also hidden from the usual
# system folders a program looks in past PATH.
hide=()
xclip_path="$(command -v xclip)"
if unshare -m --propagation private true 2>/dev/null; then
  hide=(unshare -m --propagation private sh -c 'mount --bind /dev/null "$1" && shift && exec "$@"' hide "$xclip_path")
  echo "xclip hidden from the pet by a mount namespace"
fi
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" PATH="$nopath" "${hide[@]}" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
for _ in $(seq 1 120); do
  grep -qF "DebugWindowCommands: listening" "$work/app.log" 2>/dev/null && break
  kill -0 "$app" 2>/dev/null || fail "the program ended early"
  sleep 0.25
done
grep -qF "DebugWindowCommands: listening" "$work/app.log" || fail "the program did not start"

history="$XDG_DATA_HOME/Gorvantile/clipboard-history.json"
lines() { python3 -c 'import json, sys
try: print("\n".join(m["text"] for m in json.load(open(sys.argv[1]))["chat"] if m["isUser"]))
except Exception: pass' "$XDG_DATA_HOME/Gorvantile/memory.json"; }
# Waits (40 s at most) for the user's line `$1` in memory, pressing Return again while it is not there.
sent() {
  local end=$((SECONDS + 40))
  until lines | grep -qxF "$1"; do
    kill -0 "$app" 2>/dev/null || fail "the pet died ($2)"
    [ "$SECONDS" -lt "$end" ] || fail "\"$1\" never reached the chat ($2); lines: $(lines | tail -n 3 | tr '\n' '|')"
    xdotool key Return
    sleep 0.5
  done
  echo "$2: sent \"$1\""
}
# How many pastes have given up on the owner so far.
gave_up() { grep -cF "PasteGuard: no text came from the program holding the clipboard" "$work/app.log" || true; }

owner=""
silent_owner() {
  "$owner_tool" silent >"$work/owner.log" 2>&1 & owner=$!; track $owner
  for _ in $(seq 1 80); do grep -qx owner "$work/owner.log" && break; sleep 0.1; done
  grep -qx owner "$work/owner.log" || fail "the silent owner did not take the clipboard"
}
# Ctrl+V and then `$2` typed in the field that has the keyboard (`$1` names it), with the silent
# owner: the pet's windows keep answering, and the paste gives up on the owner.
paste_silent() {
  local before stall
  before="$(gave_up)"
  gui_stall "$app" 9 >"$work/stall" 2>/dev/null & pinger=$!; track $pinger
  sleep 0.5  # the probe finds the windows first
  xdotool key ctrl+v
  xdotool type --delay 40 "$2"
  wait "$pinger" || true
  stall="$(cat "$work/stall")"
  [ -n "$stall" ] || fail "$1: the pet's windows could not be watched"
  echo "$1: longest wait of the pet's windows ${stall} ms"
  [ "$stall" -lt 2500 ] || fail "$1: the pet waited on the clipboard owner ($stall ms)"
  local end=$((SECONDS + 60))
  until [ "$(gave_up)" -gt "$before" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "$1: the paste never gave up on the silent owner"
    sleep 0.25
  done
}

chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$chat" || fail "the chat window did not take the keyboard"
silent_owner
paste_silent "the chat input" "vivo"
sent "vivo" "the chat input with a silent owner"

echo "open memory" >&3
memory="$(wait_window "I ricordi del tarbik" 15)"
[ -n "$memory" ] || fail "the memory window did not open"
activate_window "$memory" || fail "the memory window did not take the keyboard"
paste_silent "the memory search" "gatto"
echo "close" >&3
kill "$owner" 2>/dev/null || true

# An owner that answers: xclip run by the test, not by the pet.
printf 'testo incollato' | xclip -selection clipboard -i
end=$((SECONDS + 40))
until grep -qsF "testo incollato" "$history"; do
  [ "$SECONDS" -lt "$end" ] || fail "another program's copy never reached the clipboard history"
  sleep 0.25
done
echo "another program's copy: in the clipboard history"
activate_window "$chat" || fail "the chat window lost the keyboard"
xdotool key ctrl+v
sent "testo incollato" "an owner that answers"
echo "PASS: without xclip a silent owner costs the pet nothing and an answering one pastes"
