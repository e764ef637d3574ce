#!/usr/bin/env bash
# At each start the pet sweeps the copies of recordings that older versions left in the temporary
# folder, in the background. A quit while that sweep runs ends at once and leaves no background job
# behind: over a temporary folder of countless such files, and while another pet holds the copies'
# folder.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false}'
start_desktop

export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# Starts the pet (log `$1`), waits for its window, quits it by SIGTERM and fails unless it ends
# promptly and without a background job still running.
start_and_quit() {
  local log="$1" end rc=0
  ln -sf "$log" "$work/app.log"
  "$prog" >"$log" 2>&1 & app=$!; track $app
  end=$((SECONDS + 60))
  until [ -n "$(xdotool search --onlyvisible --pid "$app" 2>/dev/null || true)" ]; do
    kill -0 "$app" 2>/dev/null || fail "the pet ended while starting"
    [ "$SECONDS" -lt "$end" ] || fail "the pet shows nothing on the screen"
    sleep 0.2
  done
  kill -TERM "$app"
  # A user would feel this; an unfinished sweep adds its own wait to a loaded machine's quit.
  end=$((SECONDS + 30))
  while kill -0 "$app" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "the pet was still running 30 s after SIGTERM"
    sleep 0.1
  done
  wait "$app" || rc=$?
  [ "$rc" = 0 ] || fail "the pet ended with status $rc"
  grep -q "Quit: background jobs done" "$log" || fail "the quit did not wait for its background jobs"
  ! grep -q "a background job still runs" "$log" || fail "the quit ended with a background job still running"
}

# This user's copies: each is looked for among every process's open files before it goes, so the
# sweep is still at work when the window appears.
python3 - "$TMPDIR" <<'PY'
import os, sys, uuid
for _ in range(20000):
    open(os.path.join(sys.argv[1], "tarbik-stt-%s.m4a" % str(uuid.uuid4()).upper()), "w").close()
PY
start_and_quit "$work/crowded.log"
left="$(find "$TMPDIR" -name 'tarbik-stt-*.m4a' | wc -l)"
[ "$left" -gt 0 ] || fail "the sweep was over before the quit: nothing was shown"
echo "crowded temporary folder: the quit stopped the sweep ($left copies left for the next start)"

# Another pet holds the copies' folder (its own sweep, or a copy it makes).
rm -rf "$TMPDIR"; mkdir -p "$TMPDIR"
mkdir -p -m 0700 "$XDG_CACHE_HOME/Tarbik/audio"
sh -c 'exec 9<"$0"; flock -s 9; echo held; exec sleep 600' "$XDG_CACHE_HOME/Tarbik/audio" >"$work/held" & track $!
wait_line "$work/held" held 30 || fail "the copies' folder could not be held"
start_and_quit "$work/held.log"
echo "held copies' folder: the quit did not wait for it"
echo "ok"
