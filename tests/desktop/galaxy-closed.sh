#!/usr/bin/env bash
# The brain explorer closed while its galaxy is computed on a slow local model server stays closed.
# First the empty galaxy's "Calcola embedding", then, on the full galaxy, "🔄 Ricalcola tutto" with a
# server whose embeddings fail: each time the window is closed (the window manager's close key) while
# the server still holds the request. The pages program ends with its last window and is not started
# again, neither by the progress nor by the end of the computation; the explorer does not come back,
# and the timeline gains no snapshot. The embeddings that came back are kept all the same.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"

# Each embedding request waits this long: time for the window to close while the server holds it.
delay_ms=12000
port="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 900, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"ollama.baseURL\": \"http://127.0.0.1:$port\", \"f4.localEnabled\": true}"
mkdir -p "$XDG_DATA_HOME/Gorvantile"
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"

# The fake local server; its embedding requests fail with the status written in this file, if any.
status="$work/embed-status"
FAKE_OLLAMA_INSTALLED="gemma4:latest,nomic-embed-text:latest" FAKE_OLLAMA_EMBED_DELAY_MS="$delay_ms" \
  FAKE_OLLAMA_EMBED_STATUS_FILE="$status" "$fake" ollama "$port" >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

start_desktop
mkfifo "$work/windows"
TARBIK_DEBUG_WINDOWS="$work/windows" "$prog" >"$work/app.log" 2>&1 &
app=$!; track $app

# The bounding box "x0 y0 x1 y1" on screen of the largest patch of colour `$1` (fuzz `$2`) inside
# window `$3` that is at least `$4` times as wide as it is tall, or nothing.
blob_in() {
  eval "$(xdotool getwindowgeometry --shell "$3")"
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -fuzz "$2" -fill black +opaque "$1" \
    -fill white -opaque "$1" -define connected-components:verbose=true -connected-components 8 null: 2>/dev/null |
    awk -v ox="$X" -v oy="$Y" -v wide="$4" 'NR > 1 && $5 !~ /\(0,0,0\)|gray\(0\)|black/ { split($2, g, /[x+]/); if (g[1] >= wide * g[2] && $4 > best) { best = $4; box = ox + g[3] " " oy + g[4] " " ox + g[3] + g[1] " " oy + g[4] + g[2] } }
         END { if (best > 30) print box }'
}

# The pid of the pages program the pet runs, or nothing.
pages_pid() { pgrep -P "$app" -f tarbik-pages | head -n 1 || true; }
snapshots() { find "$XDG_DATA_HOME/Gorvantile/galaxy-snapshots" -name 'snap-*.json' 2>/dev/null | wc -l; }

# Opens the explorer on its galaxy tab, presses the galaxy's button (the widest patch of the accent
# colour at least `$1` times as wide as tall: the empty page's "Calcola embedding" or the full page's
# "🔄 Ricalcola tutto"), and closes the window while the server holds the first embedding request.
# The log line `$2` must not be there yet when the window and the pages program are gone.
compute_then_close() {
  local explorer box="" last="" pages requests
  timeout 60 sh -c 'echo "open brain" >"$1"' sh "$work/windows" || fail "the program never listened for commands"
  explorer="$(wait_window "Esplora cervello" 90)"
  [ -n "$explorer" ] || fail "the brain explorer did not open"
  activate_window "$explorer" || fail "the brain explorer never became the active window"
  xdotool key --delay 100 ctrl+Tab ctrl+Tab ctrl+Tab   # the galaxy tab
  # The button once it stands still: a page still laying out moves it.
  for _ in $(seq 1 90); do
    box="$(blob_in "#ffae6b" 4% "$explorer" "$1")"
    [ -n "$box" ] && [ "$box" = "$last" ] && break
    last="$box"; box=""; sleep 0.5
  done
  [ -n "$box" ] || fail "the galaxy's button is not drawn"
  read -r x0 y0 x1 y1 <<<"$box"
  requests="$(grep -c "request POST /api/embed" "$work/fake.log" || true)"
  xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) click 1
  for _ in $(seq 1 120); do
    [ "$(grep -c "request POST /api/embed" "$work/fake.log" || true)" -gt "$requests" ] && break
    sleep 0.25
  done
  [ "$(grep -c "request POST /api/embed" "$work/fake.log" || true)" -gt "$requests" ] ||
    fail "the button did not start a computation: $(grep -a "Galaxy compute" "$work/app.log" | tail -n 2)"

  pages="$(pages_pid)"
  [ -n "$pages" ] || fail "the explorer is not the pages program's"
  activate_window "$explorer" || fail "the brain explorer never came back to the front"
  xdotool key alt+F4
  for _ in $(seq 1 100); do [ -z "$(window_named "Esplora cervello")" ] && break; sleep 0.2; done
  [ -z "$(window_named "Esplora cervello")" ] || fail "the brain explorer did not close"
  for _ in $(seq 1 100); do kill -0 "$pages" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$pages" 2>/dev/null && fail "the pages program outlived its last window"
  grep -q "$2" "$work/app.log" && fail "the computation ended before the window was closed: the server's delay is too short here"
  return 0
}

# After the computation's end, told by the log line `$1`: neither a pages program nor an explorer.
# The pet writes the line after its last word to the pages, and starting the program forks at once,
# so a program started for that word is already there when the line is.
stays_closed() {
  for _ in $(seq 1 $((delay_ms / 100 + 600))); do grep -q "$1" "$work/app.log" && break; sleep 0.2; done
  grep -q "$1" "$work/app.log" || fail "the computation never ended"
  [ -z "$(pages_pid)" ] || fail "the pages program was started again with no window"
  [ -z "$(window_named "Esplora cervello")" ] || fail "the closed brain explorer came back"
  kill -0 "$app" 2>/dev/null || fail "the pet ended"
}

# A computation that ends: the embeddings are saved, no snapshot is.
compute_then_close 1 "Galaxy compute done"
stays_closed "Galaxy compute done"
grep -a "Galaxy compute done" "$work/app.log" | tail -n 1
grep -q "Galaxy compute done: [1-9][0-9]* intents" "$work/app.log" || fail "the intents' embeddings were not computed"
grep -q "timeline snapshot" "$work/app.log" && fail "the log claims a snapshot"
[ "$(snapshots)" = 0 ] || fail "a snapshot was saved for a closed window"

# A computation that fails, from the full galaxy's "🔄 Ricalcola tutto" (a wide button).
echo 500 >"$status"
for _ in $(seq 1 100); do grep -q "embed status: 500" "$work/fake.log" && break; sleep 0.1; done
grep -q "embed status: 500" "$work/fake.log" || fail "the fake server did not take its failing status"
compute_then_close 3 "Galaxy compute failed"
stays_closed "Galaxy compute failed"
[ "$(snapshots)" = 0 ] || fail "a snapshot was saved for a failed computation"
echo "ok"
