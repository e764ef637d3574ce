#!/usr/bin/env bash
# Hostile packages through "🧩 Importa skin…" in Impostazioni → Aspetto, with the name typed in the
# file dialog: a named pipe, a skin folder whose frame is a 4 GB sparse file, a link to a good skin
# folder, then a folder that is no skin (chosen, not opened). Each is refused with the pet's own sentence, nothing lands in the skins folder, the
# pet's window keeps answering the window manager all along, and SIGTERM still ends the pet. The
# link is refused the same way by --import-skin-debug.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
export QT_LOGGING_RULES="tarbik.*.debug=true"
desktop_defaults '{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "chase.enabled": false}'
mkfifo "$HOME/tubo.tarbikskin"
mkdir -p "$HOME/grossa/actions/walk" "$HOME/grossa/actions/idle"
convert -size 8x8 xc:orange "$HOME/grossa/actions/walk/walk_00.png"
convert -size 8x8 xc:orange "$HOME/grossa/actions/idle/idle_00.png"
truncate -s 4G "$HOME/grossa/actions/walk/1.png"
mkdir -p "$HOME/vera/actions/walk" "$HOME/vera/actions/idle"
convert -size 8x8 xc:orange "$HOME/vera/actions/walk/walk_00.png"
convert -size 8x8 xc:orange "$HOME/vera/actions/idle/idle_00.png"
ln -s "$HOME/vera" "$HOME/Mover"
mkdir -p "$HOME/vuota/dentro"
symlink_refusal="il pacchetto contiene un collegamento simbolico (symlink) — potrebbe puntare fuori dalla cartella della skin: import annullato per sicurezza."
start_desktop

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
sleep 3
kill -0 "$app" 2>/dev/null || fail "the program ended early"
win="$(open_settings)"
[ -n "$win" ] || fail "the settings window did not open"
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 0.3
# "Aspetto" is five rows down the sidebar.
for _ in 1 2 3 4; do xdotool key Down; sleep 0.1; done
sleep 0.7

dialogs() {
  local n=0 w
  for w in $(xdotool search --onlyvisible --pid "$app" --name '^Tarbik$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && n=$((n + 1))
  done
  echo "$n"
}

# Presses the import button (the first control of the tab that opens a file dialog), types the
# path and confirms; then waits for the refusal in the log while the window is pinged.
import_typed() {
  local path="$1" sentence="$2" d="" stall
  xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
  # The first time the keyboard is in the sidebar; afterwards it is back on the button.
  for i in $(seq 0 8); do
    [ "$i" -gt 0 ] && { xdotool key Tab; sleep 0.05; }
    xdotool key space; sleep 0.5
    d="$(xdotool search --onlyvisible --name 'Importa una skin' 2>/dev/null | head -n 1)" || true
    [ -n "$d" ] && break
  done
  [ -n "$d" ] || fail "the import button did not open the file dialog"
  xdotool windowactivate --sync "$d" >/dev/null 2>&1 || true
  sleep 0.3
  xdotool type --delay 5 "$path"
  gui_stall "$app" 4 >"$work/stall" & local pinger=$!
  sleep 0.2
  xdotool key Return
  for _ in $(seq 1 40); do grep -qF "import annullato: $sentence" "$work/app.log" && break; sleep 0.25; done
  grep -qF "import annullato: $sentence" "$work/app.log" || fail "no refusal for $path"
  wait "$pinger"
  stall="$(cat "$work/stall")"
  echo "$path: max_stall_ms $stall"
  # Generous: before, the window stopped answering for good (the whole measurement).
  [ -n "$stall" ] && [ "$stall" -lt 3000 ] || fail "the pet stopped answering during the import ($stall ms)"
  # The alert closes with Return.
  for _ in $(seq 1 5); do
    for w in $(xdotool search --onlyvisible --pid "$app" --name '^Tarbik$' 2>/dev/null); do
      xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q DIALOG && xdotool windowactivate --sync "$w" >/dev/null 2>&1
    done
    xdotool key Return
    for _ in $(seq 1 8); do [ "$(dialogs)" -eq 0 ] && break; sleep 0.25; done
    [ "$(dialogs)" -eq 0 ] && break
  done
}

import_typed "$HOME/tubo.tarbikskin" "quello che hai scelto non è né un file né una cartella"
import_typed "$HOME/grossa" "il file actions/walk/1.png pesa 4096 MB (oltre il limite di 100 MB per file)"
import_typed "$HOME/Mover" "$symlink_refusal"
import_typed "$HOME/vuota" "non sembra una skin: manca 'actions/' (e non è nemmeno un pacchetto cameo con 'cameo/') — import annullato."
[ -z "$(ls -A "$XDG_DATA_HOME/Tarbik/skins" 2>/dev/null)" ] || fail "something was installed: $(ls "$XDG_DATA_HOME/Tarbik/skins")"

kill -TERM "$app"
for _ in $(seq 1 40); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
! kill -0 "$app" 2>/dev/null || fail "SIGTERM did not end the pet"

for chosen in "$HOME/Mover" "$HOME/Mover/"; do
  status=0; said="$("$prog" --import-skin-debug "$chosen" 2>>"$work/debug.err")" || status=$?
  [ "$status" = 1 ] || fail "--import-skin-debug $chosen ended with $status"
  [ "$said" = "❌ import fallito: $symlink_refusal" ] || fail "--import-skin-debug $chosen said: $said"
done
[ -z "$(ls -A "$XDG_DATA_HOME/Tarbik/skins" 2>/dev/null)" ] || fail "the link was installed: $(ls "$XDG_DATA_HOME/Tarbik/skins")"
echo "ok"
