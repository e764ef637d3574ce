#!/usr/bin/env bash
# An audio file dragged onto the pet and transcribed: a real XDND drag lands on the pet, the
# dropped-files menu offers "Trascrivi questo audio" (transcription switched on), a fake cloud
# model answers, and the transcript appears in the documents' trascrizioni folder with its header.
# Then a named pipe called like a recording, given to both transcription rows: refused at once, the
# pet still answers, nothing more goes to the cloud. Last, a transcription while another process
# holds the copies' folder: the pet quits when asked, the folder still held.
set -euo pipefail
prog="$1"
source "$(dirname "$0")/../support/desktop-session.sh"
export QT_LOGGING_RULES="tarbik.*.debug=true"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"
dragsource="$(dirname "$prog")/tests/tarbik_dragsource"
mkdir -p "$XDG_DATA_HOME/Gorvantile" "$work/docs" "$HOME/Documents"
port="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"chase.enabled\": false, \"ambient.enabled\": false,
 \"transcribe.enabled\": true, \"gemini.baseURL\": \"http://127.0.0.1:$port\"}"
# The user's cloud key, in the file the program keeps when no keyring answers.
printf '{"credentials":"{\\"gemini-api-key\\":\\"test-key\\"}"}' >"$XDG_CONFIG_HOME/Tarbik/credentials.json"
chmod 600 "$XDG_CONFIG_HOME/Tarbik/credentials.json"
audio="$work/docs/Riunione luglio.wav"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=2" -ac 1 "$audio" || fail "ffmpeg non ha creato l'audio"

"$fake" gemini "$port" test-key "Buongiorno a tutti, iniziamo la riunione." >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake cloud server"
start_desktop --compositor

centre() { awk '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }'; }

"$prog" >"$work/app.log" 2>&1 & app=$!; pids+=($app)
sleep 4
kill -0 "$app" 2>/dev/null || fail "the program ended early"

box=""
for _ in $(seq 1 20); do box="$(blob "rgb(247,168,77)" 8%)"; [ -n "$box" ] && break; sleep 0.5; done
[ -n "$box" ] || fail "no pet on screen"
read -r px py < <(echo "$box" | centre)
echo "pet at $px,$py"

# The overlay takes drops: it says so to drag sources, and its input region covers the pet.
overlay="$(xdotool search --onlyvisible --name '^Tarbik$' 2>/dev/null | head -n 1)" || true
[ -n "$overlay" ] || fail "no overlay window"
xprop -id "$overlay" XdndAware | grep -q "= " || fail "the overlay does not announce itself as a drop target"
xdotool mousemove "$px" "$py"; sleep 0.3
under="$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')" || true
echo "overlay $overlay, under the pointer $under"
[ "$under" = "$overlay" ] || [ "$(xdotool getwindowname "$under" 2>/dev/null)" = "Tarbik" ] ||
  fail "the pointer over the pet is not over the overlay (input region)"

drop_on_pet "$dragsource" "$audio" "$px" "$py"
echo "dropped: menu open"

# Mangialo, Di a tarbik, Cosa c'è nel testo, Lavoraci sul serio, then the transcription.
sleep 0.5
xdotool key Down Down Down Down Down Return

out="$HOME/Documents/Tarbik/trascrizioni"
file=""
for _ in $(seq 1 80); do
  file="$(ls "$out"/*_Riunione-luglio.md 2>/dev/null | head -n1 || true)"
  [ -n "$file" ] && break; sleep 0.25
done
[ -n "$file" ] || { ls -R "$HOME/Documents" 2>/dev/null; fail "nessuna trascrizione in $out"; }
head -n1 "$file" | grep -qx "# Trascrizione — Riunione luglio.wav" || { cat "$file"; fail "intestazione sbagliata"; }
grep -qx -- "- Durata: 0:02" "$file" || { cat "$file"; fail "manca la durata"; }
grep -q "Buongiorno a tutti, iniziamo la riunione." "$file" || { cat "$file"; fail "manca il testo trascritto"; }
echo "trascritto in $(basename "$file")"

requests() { grep -c "^request POST .*generateContent" "$work/fake.log" || true; }
[ "$(requests)" = 1 ] || fail "the cloud got $(requests) requests for one transcription"
fifo="$work/docs/coda.wav"
mkfifo "$fifo"
refusals() { grep -c "Trascrizione rifiutata, non è un file normale: $fifo" "$work/app.log" || true; }
# Trascrivi questo audio, then Trascrivi per ELAN.
for row in 5 6; do
  drop_on_pet "$dragsource" "$fifo" "$px" "$py"
  sleep 0.5
  xdotool key $(printf 'Down %.0s' $(seq 1 "$row")) Return
  want=$((row - 4))
  for _ in $(seq 1 80); do [ "$(refusals)" -ge "$want" ] && break; sleep 0.25; done
  [ "$(refusals)" -ge "$want" ] || fail "the pipe was not refused (row $row)"
  kill -0 "$app" 2>/dev/null || fail "the pet ended"
done
# The refusal's bubble waits its turn behind the one still telling of the transcription.
wait_line "$work/app.log" 'Bubble: shows ""coda.wav" non è un file vero (pipe, socket o dispositivo)' 60 ||
  fail "the pet did not say why"
[ "$(requests)" = 1 ] || fail "something more went to the cloud: $(requests) requests"
echo "the pipe was refused in both rows"

# Another pet starting holds the recording copies' folder for its sweep (here for good): the
# transcription waits for it off the main thread, and the pet still quits when asked.
copies="$XDG_CACHE_HOME/Tarbik/audio"
mkdir -p -m 0700 "$copies"
sh -c 'exec 9<"$0"; flock -x 9; echo held; exec sleep 600' "$copies" >"$work/held" & holder=$!; track $holder
wait_line "$work/held" held 30 || fail "the copies' folder could not be held"
drop_on_pet "$dragsource" "$audio" "$px" "$py"
sleep 0.5
xdotool key Down Down Down Down Down Return
# The conversion has reached the folder: the pet has it open, waiting for its lock.
copiesReal="$(readlink -f "$copies")"
waiting=""
for _ in $(seq 1 120); do
  if ls -l "/proc/$app/fd" 2>/dev/null | grep -q -- "-> $copiesReal\$"; then waiting=1; break; fi
  sleep 0.25
done
[ -n "$waiting" ] || fail "the transcription never reached the copies' folder"
# Nothing waits on the folder on the main thread: asked to quit, the pet quits, folder still held.
kill -TERM "$app"
for _ in $(seq 1 120); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
kill -0 "$app" 2>/dev/null && { kill -KILL "$app"; fail "the pet did not quit when asked to"; }
kill -0 "$holder" 2>/dev/null || fail "the folder was let go before the quit"
grep -q "Quit: background jobs done" "$work/app.log" || fail "the quit did not wait for its background jobs"
echo "PASS: a held copies' folder held neither the pet nor its quit"
