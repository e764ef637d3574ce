#!/usr/bin/env bash
# A long recording dropped on the pet and transcribed, under the usual open umask: while ffmpeg
# writes its copy, the copy is in the pet's own folder, which only the user can enter, and is the
# user's alone from the moment it exists (another user can read none of it); nothing goes to the
# temporary folder. The pet is killed during the conversion: the next start removes the copy left,
# and one an older version left in the temporary folder, without waiting for that sweep.
set -euo pipefail
prog="$1"
source "$(dirname "$0")/../support/desktop-session.sh"
# The drop area tells of a drag entering only in its debug lines.
export QT_LOGGING_RULES="tarbik.*.debug=true"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"
dragsource="$(dirname "$prog")/tests/tarbik_dragsource"
[ -x /usr/bin/ffmpeg ] || fail "ffmpeg is not installed (scripts/setup installs it)"
umask 022
mkdir -p "$XDG_DATA_HOME/Gorvantile" "$work/docs" "$work/tmp"
port="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 200, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"chase.enabled\": false, \"ambient.enabled\": false,
 \"transcribe.enabled\": true, \"gemini.baseURL\": \"http://127.0.0.1:$port\"}"
printf '{"credentials":"{\\"gemini-api-key\\":\\"test-key\\"}"}' >"$XDG_CONFIG_HOME/Tarbik/credentials.json"
chmod 600 "$XDG_CONFIG_HOME/Tarbik/credentials.json"
# Twenty minutes: the conversion takes seconds, time enough to look at its copy.
audio="$work/docs/Riunione lunga.wav"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=1200" -ac 1 -ar 16000 "$audio" ||
  fail "ffmpeg did not make the recording"
copies="$XDG_CACHE_HOME/Tarbik/audio"

"$fake" gemini "$port" test-key "Buongiorno a tutti." >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake cloud server"
start_desktop --compositor

"$prog" >"$work/app.log" 2>&1 & app=$!; track $app
# The pet alone where it stays: its greeting's bubble (white, which the look counts too) gone, the
# same box on two looks in a row.
pet_sized() { [ -n "$1" ] && awk '{ exit !($3 - $1 < 90 && $4 - $2 < 90) }' <<<"$1"; }
box="" last=""
for _ in $(seq 1 60); do
  box="$(blob "rgb(247,168,77)" 8%)"
  pet_sized "$box" && [ "$box" = "$last" ] && break
  last="$box"; sleep 0.5
done
pet_sized "$box" && [ "$box" = "$last" ] || fail "no pet at rest on screen ($box)"
read -r px py < <(echo "$box" | awk '{ printf "%d %d\n", ($1 + $3) / 2, ($2 + $4) / 2 }')
drop_on_pet "$dragsource" "$audio" "$px" "$py"
# Mangialo, Di a tarbik, Cosa c'è nel testo, Lavoraci sul serio, then the transcription.
sleep 0.5
xdotool key Down Down Down Down Down Return

# The copy exists before ffmpeg writes into it: it is seen here while still being written.
copy=""
end=$((SECONDS + 60))
until [ -n "$copy" ]; do
  copy="$(ls "$copies"/tarbik-stt-*.m4a 2>/dev/null | head -n 1 || true)"
  kill -0 "$app" 2>/dev/null || fail "the pet died"
  [ "$SECONDS" -lt "$end" ] || fail "no copy of the recording in $copies: $(ls -la "$work/tmp")"
  sleep 0.05
done
folder_mode="$(stat -c %a "$copies")"; copy_mode="$(stat -c %a "$copy")"
[ "$folder_mode" = 700 ] || fail "the copies' folder has mode $folder_mode"
[ "$copy_mode" = 600 ] || fail "the copy has mode $copy_mode"
if [ "$(id -u)" = 0 ]; then
  ! setpriv --reuid=65534 --regid=65534 --clear-groups cat "$copy" >/dev/null 2>&1 ||
    fail "another user could read the copy"
  ! setpriv --reuid=65534 --regid=65534 --clear-groups ls "$copies" >/dev/null 2>&1 ||
    fail "another user could list the copies' folder"
fi
kill -KILL "$app"; wait "$app" 2>/dev/null || true
# ffmpeg ends with the pet.
end=$((SECONDS + 20))
while pgrep -f "$(basename "$copy")" >/dev/null; do
  [ "$SECONDS" -lt "$end" ] || fail "ffmpeg goes on after the pet was killed"
  sleep 0.2
done
[ -f "$copy" ] || fail "the conversion ended before the pet was killed: the test saw nothing left"
[ -z "$(ls "$work/tmp")" ] || fail "the temporary folder holds: $(ls -la "$work/tmp")"
echo "copy left by the kill: $(stat -c '%a %s' "$copy") $(basename "$copy")"

# And one an older version left in the temporary folder, open to all.
old="$work/tmp/tarbik-stt-0F5D6E4A-1B2C-4D3E-8F90-A1B2C3D4E5F6.m4a"
cp "$copy" "$old"; chmod 644 "$old"
# Another pet holds the copies' folder (its own sweep, or a new copy under way) while this one
# starts: the start does not wait for the sweep, which ends once the folder is free.
exec 8<"$copies"
flock -s 8
TMPDIR="$work/tmp" "$prog" 8<&- >"$work/app2.log" 2>&1 & app=$!; track $app
end=$((SECONDS + 60))
until xdotool search --onlyvisible --name '^Tarbik$' >/dev/null 2>&1; do
  kill -0 "$app" 2>/dev/null || fail "the pet died at the second start"
  [ "$SECONDS" -lt "$end" ] || fail "the second start waited for the sweep: no window"
  sleep 0.2
done
[ -e "$copy" ] || fail "the copy went while another pet held the copies' folder"
exec 8<&-
end=$((SECONDS + 30))
while [ -e "$copy" ] || [ -e "$old" ]; do
  kill -0 "$app" 2>/dev/null || fail "the pet died at the second start"
  [ "$SECONDS" -lt "$end" ] || fail "a copy left behind is still there after the next start: $(ls "$copy" "$old" 2>&1)"
  sleep 0.2
done
grep -qF "rimossa la copia di una registrazione" "$work/app2.log" || fail "the start did not say it removed the copy"
echo "ok"
