#!/usr/bin/env bash
# The first line the pet speaks on a machine with no sound server, through the real program on a
# virtual desktop: the voice on, speaking through espeak-ng (its rendering is then played by Qt
# Multimedia), and PulseAudio named at a socket where nothing listens. The line is rendered and its
# clip handed to the player (the player's note that there is no sound device says so), and the
# window keeps answering the window manager from before the line until well after: making the first
# player loads GStreamer and looks for a sound server, seconds on such a machine, and a pet that
# did that on its main thread froze for as long. The threshold is one a user would feel, far above
# what a busy machine adds.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
fake="$(dirname "$prog")/tests/tarbik_fake_servers"
[ -x /usr/bin/espeak-ng ] || fail "espeak-ng is not installed (scripts/setup installs it)"

export PULSE_SERVER="unix:$work/no-sound-server"
mkdir -p "$XDG_DATA_HOME/Gorvantile"
port="$(free_port)"
desktop_defaults "{\"space.pinned\": true, \"space.pinX\": 300, \"space.pinY\": 0, \"onboarding.completed\": true,
 \"HardwareReactions.enabled\": false, \"chase.enabled\": false, \"ollama.baseURL\": \"http://127.0.0.1:$port\",
 \"PetVoice.enabled\": true, \"PetVoice.voice\": \"tarbik.say.system\"}"
echo '{"backend": "ollama"}' >"$XDG_DATA_HOME/Gorvantile/llm.json"
"$fake" ollama "$port" "il gatto dice: {q}" >"$work/fake.log" 2>&1 & track $!
wait_listening "$work/fake.log" "the fake local server"

start_desktop
mkfifo "$work/commands"
exec 3<>"$work/commands"
TARBIK_DEBUG_WINDOWS="$work/commands" "$prog" >"$work/app.log" 2>&1 & app=$!; track $app
wait_line "$work/app.log" "DebugWindowCommands: listening" 60 || fail "the program did not open the test pipe"

# The pet's own window does not take the window manager's pings: the chat window does, and it is
# served by the same thread.
[ -n "$(open_chat_window)" ] || fail "Ctrl+Shift+P did not open the chat history window"

stall_file="$work/stall"
( while [ ! -e "$work/heard" ]; do gui_stall "$app" 2; done ) >"$stall_file" 2>/dev/null &
watcher=$!; track $watcher

printf 'say di qualcosa a voce alta\n' >&3
wait_line "$work/app.log" "Bubble: shows \"il gatto dice: di qualcosa" 90 || fail "the pet did not answer the line"
wait_line "$work/app.log" "QtAudioOutput: no sound device" 90 ||
  fail "the spoken answer never reached the player: $(grep -a "PetVoice\|QtAudioOutput" "$work/app.log" | tail -n 3)"
# The player is being made from the moment of that note: the window is watched a while longer,
# longer than making it ever took.
sleep 6
touch "$work/heard"
wait "$watcher" 2>/dev/null || true
kill -0 "$app" 2>/dev/null || fail "the pet died playing the line"

stall="$(sort -n "$stall_file" | tail -n 1)"
[ -n "$stall" ] || fail "the window could not be watched"
echo "longest wait of the window around the first spoken line: $stall ms"
echo "figure voice-first-clip.stall $stall ms (strict < 100)"
[ "$stall" -lt 1500 ] || fail "the window stopped answering the window manager for $stall ms around the first spoken line"
echo "voice-first-clip desktop test: OK"
