#!/usr/bin/env bash
# Pipes and devices where the pet expects its files, one table of places: the session's
# user-dirs.dirs, the quick notes of the workspace, today's zero log, the settings file and the
# records of the data folder. For each the pet is driven to open it (a chat line, a saved file's name
# drawn in the chat window, a start): it answers at once, says what it could not do, leaves the
# thing where it was, and SIGTERM ends it promptly.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"

data="$XDG_DATA_HOME/Gorvantile"
notes="$HOME/Documents/Tarbik/note-rapide.md"
dirs="$XDG_CONFIG_HOME/user-dirs.dirs"
mkdir -p "$data/zero-logs" "$HOME/Documents/Tarbik"
defaults='{"space.pinned": true, "space.pinX": 200, "space.pinY": 0, "onboarding.completed": true,
 "HardwareReactions.enabled": false, "chase.enabled": false, "ambient.enabled": false, "worker.enabled": false}'
desktop_defaults "$defaults"

# Puts `$2` in the place of `$1`: pipe, zero (a link to /dev/zero), random (a link to /dev/random),
# folder, or none.
place() {
  rm -rf "$1"
  case "$2" in
    pipe) mkfifo "$1" ;;
    zero) ln -s /dev/zero "$1" ;;
    random) ln -s /dev/random "$1" ;;
    folder) mkdir -p "$1" ;;
    none) ;;
  esac
}
# True when `$1` is what `$2` put there.
is() {
  case "$2" in
    pipe) [ -p "$1" ] ;;
    zero) [ "$(readlink "$1")" = /dev/zero ] ;;
    random) [ "$(readlink "$1")" = /dev/random ] ;;
    folder) [ -d "$1" ] ;;
  esac
}
kept() { is "$1" "$2" || fail "$1 is no longer the $2 it was"; }
# Fails unless a window of the pet `$app` answers the window manager's pings without a long wait
# (`$1` names the case); a pet still mapping its first window is given a minute.
responsive() {
  local stall="" end=$((SECONDS + 60))
  until [ -n "$stall" ]; do
    stall="$(gui_stall "$app" 2 || true)"
    [ -n "$stall" ] && break
    kill -0 "$app" 2>/dev/null || fail "the pet ended ($1)"
    [ "$SECONDS" -lt "$end" ] || fail "no window of the pet answers ($1)"
    sleep 0.5
  done
  [ "$stall" -lt 3000 ] || fail "the pet's window does not answer ($1; longest wait: $stall ms)"
}
# SIGTERM ends the pet `$app` within `$1` seconds, the log's queue and every static object with it.
quits() {
  local took
  kill -TERM "$app" 2>/dev/null || fail "the pet had already ended ($2)"
  took="$(date +%s%3N)"
  local end=$((SECONDS + $1))
  while kill -0 "$app" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || { kill -KILL "$app"; fail "the pet was still running $1 s after SIGTERM ($2)"; }
    sleep 0.1
  done
  took=$(( $(date +%s%3N) - took ))
  grep -qa "Quit: the static objects are gone after" "$work/app.log" || fail "the quit never got past the static objects ($2)"
  echo "  SIGTERM ended the pet in $took ms ($2)"
}

start_desktop

# --- One start: the session's folders file, the quick notes and today's zero log. ---------------
# The zero log waits as a pipe from the start: the event log writes to it all the while.
place "$data/zero-logs/zero-$(date +%F).log" pipe
place "$dirs" pipe
"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
chat="$(open_chat_window 15)"
[ -n "$chat" ] || fail "Ctrl+Shift+P did not open the chat window"
activate_window "$chat" || fail "the chat window did not take the keyboard"
say() { xdotool type --delay 30 "$1"; xdotool key Return; }

n=0
# `$1` is the file, `$2` what stands there, `$3` what the answer must say.
chat_case() {
  n=$((n + 1))
  local line="nota: prova numero $n"
  place "$1" "$2"
  activate_window "$chat" || fail "the chat window did not take the keyboard back"
  say "$line"
  wait_under "$line" 40
  local answer; answer="$(under "$line")"
  grep -qF -- "$3" <<<"$answer" || fail "$(basename "$1") as $2: the pet said \"$answer\""
  kept "$1" "$2"
  echo "$(basename "$1") as $2: $answer"
}
saved="annotato 📝 (in ~/Documents/Tarbik/note-rapide.md)"
refused="non sono riuscito a salvare la nota 😿 (~/Documents/Tarbik/note-rapide.md non è scrivibile)"
# The note is saved in ~/Documents, and the chat window draws the answer that names it: both look
# for the documents folder in user-dirs.dirs.
for what in pipe zero random; do chat_case "$dirs" "$what" "$saved"; done
place "$dirs" none
grep -q "prova numero 1" "$notes" || fail "the first note is not in $notes"
for what in pipe zero folder; do chat_case "$notes" "$what" "$refused"; done
kept "$data/zero-logs/zero-$(date +%F).log" pipe
responsive "after the chat lines"
quits 30 "zero log as a pipe"

# --- A start for each kind: the settings file and every record of the data folder at once. ------
# None of them is read through another: a start that waits on one never shows its pet.
records=(memory.json state.json tarbik.md personality.json personality.en.json clipboard-history.json
         llm.json intents.generated.json canned-growth.json)
for what in pipe zero; do
  place "$XDG_CONFIG_HOME/Tarbik/defaults.json" "$what"
  for r in "${records[@]}"; do place "$data/$r" "$what"; done
  : >"$work/app.log"
  "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
  wait_line "$work/app.log" "🚀 Tarbik" 60 || fail "with $what files the pet did not start: $(tail -n 5 "$work/app.log")"
  responsive "settings and records as $what"
  for f in "$XDG_CONFIG_HOME/Tarbik/defaults.json" "$data/memory.json" "$data/state.json"; do
    grep -qaF "$f non leggibile (non è un file normale)" "$work/app.log" || fail "the log does not say $f as $what cannot be read"
  done
  quits 30 "records as $what"
  kept "$XDG_CONFIG_HOME/Tarbik/defaults.json" "$what"
  # An unreadable diary is moved aside, never replaced: the thing is then beside a fresh one.
  for r in "${records[@]}"; do
    at="$data/$r"
    for aside in "$data/$r".corrupt-*; do is "$at" "$what" || at="$aside"; done
    kept "$at" "$what"
  done
  echo "settings and records as $what: refused, the pet started and quit"
done
echo "ok"
