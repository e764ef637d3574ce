#!/usr/bin/env bash
# The program's own end leaves the first-run wizard where it was: ended by a signal on its third
# page ("Il cervello"), and by Ctrl+Q on the next one, each following start resumes on the page it
# left and the first start is not recorded as done. The user closing the window (the window
# manager's close, Alt+F4) still ends it for good, with its page remembered.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
start_desktop
defaults="$XDG_CONFIG_HOME/Tarbik/defaults.json"

# "done N" or "open N": whether defaults.json records the first start as done, and its page.
onboarding() {
  python3 - "$defaults" <<'PY' 2>/dev/null || true
import json, sys
d = json.load(open(sys.argv[1]))
print("done" if d.get("onboarding.completed") is True else "open", d.get("onboarding.step"))
PY
}
# Waits (a minute at most) until defaults.json says `$1`; fails with `$2` otherwise.
expect_onboarding() {
  local end=$((SECONDS + 60))
  until [ "$(onboarding)" = "$1" ]; do
    [ "$SECONDS" -lt "$end" ] || fail "$2 (defaults.json: $(onboarding), expected $1)"
    sleep 0.2
  done
}
start_pet() {
  "$prog" >"$work/app.log" 2>&1 &
  app=$!; track $app
  win="$(wait_window "Benvenuto in Tarbik" 60)"
  [ -n "$win" ] || fail "the first-run wizard did not open ($1)"
}
# One press of Return on the wizard moves it on by one page.
press_on_wizard() {
  activate_window "$win" || fail "the wizard did not take the keyboard"
  xdotool key "$1"
}
# Waits (a minute at most) for the pet to end; fails with `$1` otherwise.
wait_ended() {
  local end=$((SECONDS + 60))
  while kill -0 "$app" 2>/dev/null; do
    [ "$SECONDS" -lt "$end" ] || fail "$1"
    sleep 0.2
  done
  wait "$app" 2>/dev/null || true
}

start_pet "fresh home"
expect_onboarding "open 0" "the wizard did not open on its first page"
press_on_wizard Return
expect_onboarding "open 1" "Return did not move the wizard on"
press_on_wizard Return
expect_onboarding "open 2" "Return did not move the wizard on"
kill -TERM "$app"
wait_ended "the pet did not end on SIGTERM"
expect_onboarding "open 2" "ending the program by a signal ended the first start"

# Resumed on "Il cervello": one Return brings the fourth page, not the second.
start_pet "after a signal on the third page"
press_on_wizard Return
expect_onboarding "open 3" "the wizard did not resume on the page it was on"
press_on_wizard ctrl+q
wait_ended "Ctrl+Q did not end the pet"
expect_onboarding "open 3" "quitting with Ctrl+Q ended the first start"

start_pet "after Ctrl+Q on the fourth page"
press_on_wizard Return
expect_onboarding "open 4" "the wizard did not resume on the page it was on"
press_on_wizard alt+F4
expect_onboarding "done 4" "the user's own close did not end the first start"
end=$((SECONDS + 30))
while [ -n "$(window_named "Benvenuto in Tarbik")" ]; do
  [ "$SECONDS" -lt "$end" ] || fail "the wizard stayed open after the user closed it"
  sleep 0.2
done
kill -0 "$app" 2>/dev/null || fail "closing the wizard ended the pet"
echo "onboarding-quit: a signal and Ctrl+Q leave the wizard on its page, the user's close ends it"
