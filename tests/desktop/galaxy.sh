#!/usr/bin/env bash
# The brain explorer's galaxy for real, on the local model server: "Calcola embedding" in the galaxy
# tab computes the embeddings with a fake server speaking the server's wire format, and the tab then
# draws the galaxy; the timeline lists the new snapshot, and a click on its card opens the snapshot
# in a window of its own that draws at once, with no resize. A second click opens a second viewer;
# both open in the middle of the screen, wholly on it.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

port="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 900, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"ollama.baseURL\": \"http://127.0.0.1:$port\", \"f4.localEnabled\": true}"
mkdir -p "$XDG_DATA_HOME/Gorvantile"
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"

FAKE_OLLAMA_INSTALLED="gemma4:latest,nomic-embed-text:latest" "$fake" ollama "$port" >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

start_desktop
mkfifo "$work/windows"
TARBIK_DEBUG_WINDOWS="$work/windows" "$prog" >"$work/app.log" 2>&1 &
app=$!; track $app
# The command waits for the program to open its end of the pipe.
timeout 60 sh -c 'echo "open brain" >"$1"' sh "$work/windows" || fail "the program never listened for commands"
explorer="$(wait_window "Esplora cervello" 60)"
[ -n "$explorer" ] || fail "the brain explorer did not open"
activate_window "$explorer" || fail "the brain explorer never became the active window"
xdotool key --delay 100 ctrl+Tab ctrl+Tab ctrl+Tab   # the galaxy tab

# Pixels of colour `$1` (fuzz `$2`) inside window `$3`.
count_in() {
  eval "$(xdotool getwindowgeometry --shell "$3")"
  import -window root "$work/screen.png"
  convert "$work/screen.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fuzz "$2" -fill black +opaque "$1" \
    -fill white -opaque "$1" -format "%[fx:round(mean*w*h)]" info:
}

# The bounding box "x0 y0 x1 y1" on screen of the largest patch of colour `$1` (fuzz `$2`) inside
# window `$3` that is at least `$4` times as wide as it is tall (1 unless given), or nothing.
blob_in() {
  eval "$(xdotool getwindowgeometry --shell "$3")"
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fuzz "$2" -fill black +opaque "$1" \
    -fill white -opaque "$1" -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk -v ox="$X" -v oy="$Y" -v wide="${4:-1}" 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if (g[1] >= wide * g[2] && $4 > best) { best = $4; box = ox + g[3] " " oy + g[4] " " ox + g[3] + g[1] " " oy + g[4] + g[2] } }
         END { if (best > 30) print box }'
}

# Waits (`$5` looks) until blob_in `$1` `$2` `$3` `$4` finds the same box twice running, so what is
# clicked has stopped moving (a page still laying out, a window still coming up), and prints it.
steady_blob_in() {
  local box="" last=""
  for _ in $(seq 1 "$5"); do
    box="$(blob_in "$1" "$2" "$3" "$4")"
    [ -n "$box" ] && [ "$box" = "$last" ] && { echo "$box"; return; }
    last="$box"; sleep 0.5
  done
}

# The number of visible snapshot viewers.
viewers() { xdotool search --onlyvisible --name "Snapshot" 2>/dev/null | wc -l || true; }

# The empty galaxy's button, the largest patch of the accent colour.
box="$(steady_blob_in "#ffae6b" 4% "$explorer" 1 60)"
[ -n "$box" ] || fail "the galaxy's \"Calcola embedding\" button is not drawn"
read -r x0 y0 x1 y1 <<<"$box"
xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) click 1
for _ in $(seq 1 120); do grep -q "Galaxy compute" "$work/app.log" && break; sleep 0.5; done
grep -q "Galaxy compute done: [1-9]" "$work/app.log" || fail "the galaxy was not computed: $(grep -a "Galaxy compute\|Embedding" "$work/app.log" | tail -n 3)"
grep -q "request POST /api/embed" "$work/fake.log" || fail "the local server was never asked"

# The tab now shows the full galaxy, on its own dark blue background.
galaxy=0
for _ in $(seq 1 40); do
  galaxy="$(count_in "#1a1a25" 2% "$explorer")"
  [ "$galaxy" -gt 100000 ] && break
  sleep 0.5
done
echo "galaxy pixels in the explorer: $galaxy"
[ "$galaxy" -gt 100000 ] || fail "the galaxy tab did not show the computed galaxy"

# The timeline lists the snapshot; its card (marked "più recente") opens it. The badge is the one
# wide patch of the accent colour: the title's letters share the colour, and until the page has
# taken in the new snapshot they are all there is. Each click waits for the explorer to be in front
# and the card to stand still, then for one more viewer to show.
xdotool key ctrl+Tab
for n in 1 2; do
  activate_window "$explorer" || fail "the brain explorer never came back to the front"
  box="$(steady_blob_in "#f08a4b" 4% "$explorer" 3 60)"
  [ -n "$box" ] || fail "the timeline shows no card"
  read -r x0 y0 x1 y1 <<<"$box"
  xdotool mousemove $((x0 - 150)) $((y1 + 10)) click 1
  for _ in $(seq 1 150); do [ "$(viewers)" -ge "$n" ] && break; sleep 0.2; done
  [ "$(viewers)" -ge "$n" ] || fail "click $n on the timeline card opened no snapshot window"
done
viewer="$(window_named "Snapshot")"
echo "viewer: $(xdotool getwindowname "$viewer")"
drawn=0
for _ in $(seq 1 30); do
  drawn="$(count_in "#1a1a25" 2% "$viewer")"
  [ "$drawn" -gt 200000 ] && break
  sleep 0.5
done
echo "galaxy pixels in the snapshot window: $drawn"
[ "$drawn" -gt 200000 ] || fail "the snapshot window stays blank"

# Both viewers sit in the middle of the 1024 × 768 screen, wholly on it. The window is placed before
# the window manager has framed it, so its frame may sit lower by half its title bar.
for w in $(xdotool search --onlyvisible --name "Snapshot" 2>/dev/null); do
  read -r fx fy fw fh <<<"$(frame_of "$w")"
  echo "viewer $w: frame at ${fx},${fy} size ${fw}x${fh}"
  [ "$fx" -ge 0 ] && [ "$fy" -ge 0 ] && [ $((fx + fw)) -le 1024 ] && [ $((fy + fh)) -le 768 ] ||
    fail "a snapshot viewer is not wholly on screen: ${fx},${fy} ${fw}x${fh}"
  dx=$((fx + fw / 2 - 512)); dy=$((fy + fh / 2 - 384))
  [ "${dx#-}" -le 16 ] && [ "${dy#-}" -le 16 ] || fail "a snapshot viewer is not centred: ${fx},${fy} ${fw}x${fh}"
done
echo "ok"
