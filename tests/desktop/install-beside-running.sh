#!/usr/bin/env bash
# A newer unpacked release started while the installed pet runs offers to install itself instead of
# only handing over. Closing the offer hands over as a plain second start does; "Installa" asks the
# running pet to quit, replaces the installation (the old one waits in the Trash as
# "tarbik (versione 1.3.0)", the unpacked download too) and the new copy starts from the
# installation. A plain second start of the installed copy still just hands over.
set -euo pipefail
source "$(dirname "$0")/../support/desktop-session.sh"
desktop_defaults '{"onboarding.completed": true, "HardwareReactions.enabled": false, "update.autoCheck": false}'
start_desktop

release() {  # folder, version, build
  mkdir -p "$1/bin" "$1/share/tarbik"
  ln "$prog" "$1/bin/tarbik" 2>/dev/null || cp "$prog" "$1/bin/tarbik"
  printf '{"identifier":"it.gorvantile.tarbik","version":"%s","build":"%s","channel":"stable"}\n' "$2" "$3" >"$1/version.json"
}
installed="$HOME/.local/opt/tarbik"
download="$HOME/Scaricati/tarbik"
release "$installed" 1.3.0 1300
release "$download" 1.4.0 1400
trash="$XDG_DATA_HOME/Trash"

# The pets on this home (other tests' pets may run beside); a process a pet has just forked looks
# like one until it starts its own program, and does not count.
pets_here() {
  local all p
  all="$(for p in $(pgrep -f "/bin/tarbik\$" || true); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_DATA_HOME=$XDG_DATA_HOME" && echo "$p"
  done)"
  for p in $all; do grep -qx "$(awk '{ print $4 }' "/proc/$p/stat" 2>/dev/null)" <<<"$all" || echo "$p"; done
}
# The offer dialog of the start with pid `$1`, waited for up to 30 s; nothing when none came.
offer_of() {
  local w=""
  for _ in $(seq 1 150); do
    w="$(xdotool search --all --onlyvisible --pid "$1" --name '^Tarbik$' 2>/dev/null | head -n 1 || true)"
    [ -n "$w" ] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.2
  done
  echo "$w"
}
# Presses `$2` in the offer dialog of the start with pid `$1` until the dialog is gone.
answer_offer() {
  local w
  for _ in 1 2 3; do
    w="$(offer_of "$1")"
    [ -n "$w" ] || return 0
    activate_window "$w" || true
    xdotool key $2  # one or more keys
    for _ in $(seq 1 25); do
      xwininfo -id "$w" 2>/dev/null | grep -q IsViewable || return 0
      sleep 0.2
    done
  done
  fail "the offer dialog did not take $2"
}
# A hand-over opens the status panel of the pet logging to `$1`, and the panel holds the keyboard:
# it is closed again before the next offer is answered.
close_panel() {
  local n
  for _ in $(seq 1 40); do grep -q "StatusPanel: shown" "$1" && break; sleep 0.25; done
  n="$(grep -c "StatusPanel: shown" "$1" || true)"
  for _ in 1 2 3 4 5; do
    [ "$(grep -c "StatusPanel: hidden" "$1" || true)" -ge "$n" ] && return 0
    xdotool key Escape; sleep 1
  done
  fail "the status panel did not close"
}
wait_line() {  # file, text, seconds
  for _ in $(seq 1 $(($3 * 4))); do grep -qF "$2" "$1" 2>/dev/null && return 0; sleep 0.25; done
  return 1
}

"$installed/bin/tarbik" >"$work/app.log" 2>&1 & app=$!; track $app
wait_line "$work/app.log" "Tarbik 1.3.0 (build 1300)" 30 || fail "the installed pet did not start"
wait_line "$work/app.log" "🚀 Tarbik" 30 || fail "the installed pet did not finish starting"

# The offer comes before any hand-over; closing it hands over.
"$download/bin/tarbik" >"$work/second.log" 2>&1 & second=$!; track $second
dialog="$(offer_of "$second")"
[ -n "$dialog" ] || { cat "$work/second.log"; fail "the unpacked release offered nothing"; }
! grep -q "un secondo avvio chiede di farmi vedere" "$work/app.log" || fail "the pet was asked to show itself before the offer was answered"
answer_offer "$second" Escape
for _ in $(seq 1 80); do kill -0 "$second" 2>/dev/null || break; sleep 0.25; done
! kill -0 "$second" 2>/dev/null || fail "the second start did not end after the offer was closed"
grep -q "gli ho chiesto di farsi vedere" "$work/second.log" || { cat "$work/second.log"; fail "a closed offer did not hand over"; }
wait_line "$work/app.log" "un secondo avvio chiede di farmi vedere" 10 || fail "the pet never heard the hand-over"
kill -0 "$app" 2>/dev/null || fail "the installed pet ended although the offer was closed"
grep -q '"1.3.0"' "$installed/version.json" || fail "a closed offer changed the installation"
echo "offer closed: handed over, the installed pet runs on"
close_panel "$work/app.log"

# "Installa" (the default button): the running pet is asked to quit and the new copy takes over.
"$download/bin/tarbik" >"$work/third.log" 2>&1 & third=$!; track $third
dialog="$(offer_of "$third")"
[ -n "$dialog" ] || { cat "$work/third.log"; fail "the second offer did not come"; }
answer_offer "$third" Return
wait_line "$work/app.log" "l'installazione mi sostituisce, esco" 20 || fail "the running pet was not asked to quit"
for _ in $(seq 1 80); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
! kill -0 "$app" 2>/dev/null || fail "the installed pet did not quit"
for _ in $(seq 1 120); do kill -0 "$third" 2>/dev/null || break; sleep 0.25; done
! kill -0 "$third" 2>/dev/null || { cat "$work/third.log"; fail "the installing start did not end"; }
wait "$third" || { cat "$work/third.log"; fail "the installing start ended with an error"; }
grep -q "installato in $installed, riparte da lì" "$work/third.log" || { cat "$work/third.log"; fail "the installing start did not say where it installed"; }
grep -q '"1.4.0"' "$installed/version.json" || fail "the installation was not replaced"
# The relaunched copy writes where the start that launched it did.
wait_line "$work/third.log" "Tarbik 1.4.0 (build 1400)" 60 || { cat "$work/third.log"; fail "the new copy did not start from the installation"; }
new=""
for _ in $(seq 1 40); do new="$(pets_here | head -n 1)"; [ -n "$new" ] && break; sleep 0.25; done
[ -n "$new" ] || fail "no pet runs after the installation"
track "$new"
[ "$(readlink "/proc/$new/exe")" = "$installed/bin/tarbik" ] || fail "the pet that runs is not the installed one: $(readlink "/proc/$new/exe")"
wait_line "$work/third.log" "🚀 Tarbik" 30 || fail "the new copy did not finish starting"

# The old installation waits in the Trash under a name a user finds, and comes back visible.
old="$trash/files/tarbik (versione 1.3.0)"
grep -q '"1.3.0"' "$old/version.json" 2>/dev/null || { ls -la "$trash/files" 2>&1; fail "the old installation is not in the Trash as \"tarbik (versione 1.3.0)\""; }
restore="$(python3 -c 'import sys, urllib.parse
for l in open(sys.argv[1]):
    if l.startswith("Path="): print(urllib.parse.unquote(l[5:].strip()))' "$trash/info/tarbik (versione 1.3.0).trashinfo" 2>/dev/null || true)"
[ "$restore" = "$HOME/.local/opt/tarbik (versione 1.3.0)" ] || { cat "$trash/info/"*.trashinfo; fail "a restore would not bring back a visible folder: $restore"; }
[ -z "$(ls -A "$HOME/.local/opt" | grep -v '^tarbik$')" ] || fail "something was left beside the installation: $(ls -A "$HOME/.local/opt")"
[ ! -e "$download" ] || fail "the unpacked download was left in place"
grep -q '"1.4.0"' "$trash/files/tarbik/version.json" || fail "the unpacked download is not in the Trash"
echo "installed: the old pet quit, the new copy runs from the installation, the old one is in the Trash by name"

# A plain second start of the installation is the single-instance hand-over it always was.
timeout 30 "$installed/bin/tarbik" >"$work/fourth.log" 2>&1 || { cat "$work/fourth.log"; fail "the plain second start failed"; }
grep -q "gli ho chiesto di farsi vedere" "$work/fourth.log" || { cat "$work/fourth.log"; fail "the plain second start did not hand over"; }
[ "$(pets_here | wc -l)" = 1 ] || { ps -o pid,ppid,stat,args -p "$(pets_here | paste -sd,)" || true; fail "more than one pet runs on this home"; }
echo "plain second start of the installation: handed over"

# "Non chiedermelo più" (the last button) in a start beside the pet: the running pet stores it, and
# the next unpacked start just hands over.
close_panel "$work/third.log"
later="$HOME/Scaricati/tarbik-1.5"
release "$later" 1.5.0 1500
"$later/bin/tarbik" >"$work/fifth.log" 2>&1 & fifth=$!; track $fifth
[ -n "$(offer_of "$fifth")" ] || { cat "$work/fifth.log"; fail "the newer unpacked release offered nothing"; }
answer_offer "$fifth" shift+Tab\ space
for _ in $(seq 1 80); do kill -0 "$fifth" 2>/dev/null || break; sleep 0.25; done
grep -q "gli ho chiesto di farsi vedere" "$work/fifth.log" || { cat "$work/fifth.log"; fail "the start did not hand over after \"Non chiedermelo più\""; }
for _ in $(seq 1 40); do grep -q '"appMover.dontAsk": *true' "$XDG_CONFIG_HOME/Tarbik/defaults.json" && break; sleep 0.25; done
grep -q '"appMover.dontAsk": *true' "$XDG_CONFIG_HOME/Tarbik/defaults.json" || fail "the running pet did not store \"Non chiedermelo più\""
timeout 30 "$later/bin/tarbik" >"$work/sixth.log" 2>&1 || { cat "$work/sixth.log"; fail "the start after \"Non chiedermelo più\" did not end by itself"; }
grep -q "gli ho chiesto di farsi vedere" "$work/sixth.log" || { cat "$work/sixth.log"; fail "the start after \"Non chiedermelo più\" did not hand over"; }
echo "\"Non chiedermelo più\": stored by the running pet, the next start only hands over"
echo "ok"
