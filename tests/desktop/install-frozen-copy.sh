#!/usr/bin/env bash
# An installed pet that no longer answers (frozen with SIGSTOP) still runs: an unpacked newer release
# started beside it offers to install itself, and on "Installa" asks the frozen copy to quit, ends it
# by force when it does not, and only then replaces the installation; the new copy starts its pet
# from the installation, and nothing in the Trash is still running.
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
release "$installed" 1.4.0 1400
release "$download" 1.5.0 1500
trash="$XDG_DATA_HOME/Trash"

wait_line() {  # file, text, seconds
  local end=$((SECONDS + $3))
  until grep -qF -- "$2" "$1" 2>/dev/null; do [ "$SECONDS" -lt "$end" ] || return 1; sleep 0.25; done
}
# The pets on this home (other tests' pets may run beside); a process a pet has just forked looks
# like one until it starts its own program, and does not count.
pets_here() {
  local all p
  all="$(for p in $(pgrep -f "/bin/tarbik\$" || true); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "XDG_DATA_HOME=$XDG_DATA_HOME" && echo "$p"
  done)"
  for p in $all; do grep -qx "$(awk '{ print $4 }' "/proc/$p/stat" 2>/dev/null)" <<<"$all" || echo "$p"; done
}
# Waits up to `$2` seconds for process `$1` to end (a zombie has ended).
wait_gone() {
  local end=$((SECONDS + $2)) state
  while :; do
    state="$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null || true)"
    [ -z "$state" ] || [ "$state" = Z ] && return 0
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.25
  done
}

"$installed/bin/tarbik" >"$work/app.log" 2>&1 & app=$!; track $app
wait_line "$work/app.log" "🚀 Tarbik" 60 || fail "the installed pet did not start"
kill -STOP "$app"
for _ in $(seq 1 40); do [ "$(awk '{ print $3 }' "/proc/$app/stat")" = T ] && break; sleep 0.25; done
[ "$(awk '{ print $3 }' "/proc/$app/stat")" = T ] || fail "the installed pet did not freeze"

"$download/bin/tarbik" >"$work/second.log" 2>&1 & second=$!; track $second
dialog=""
for _ in $(seq 1 150); do
  dialog="$(xdotool search --all --onlyvisible --pid "$second" --name '^Tarbik$' 2>/dev/null | head -n 1 || true)"
  [ -n "$dialog" ] && break
  kill -0 "$second" 2>/dev/null || break
  sleep 0.2
done
[ -n "$dialog" ] || { cat "$work/second.log"; fail "the unpacked release offered nothing beside the frozen pet"; }
# "Installa", the default button, pressed until the dialog is gone.
for _ in 1 2 3; do
  xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable || break
  activate_window "$dialog" || true
  xdotool key Return
  for _ in $(seq 1 25); do xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable || break; sleep 0.2; done
done
xwininfo -id "$dialog" 2>/dev/null | grep -q IsViewable && fail "the offer did not take \"Installa\""
wait_line "$work/second.log" "chiedo di chiudersi" 60 || { cat "$work/second.log"; fail "the frozen pet was not asked to quit"; }
wait_line "$work/second.log" "chiedo di chiudersi a 1 copie aperte" 1 || { cat "$work/second.log"; fail "the frozen pet was not asked to quit"; }
wait_line "$work/second.log" "le chiudo io" 30 || { cat "$work/second.log"; fail "the frozen pet was not ended by force"; }
wait_gone "$app" 10 || fail "the frozen pet still runs"
wait_gone "$second" 120 || { cat "$work/second.log"; fail "the installing start did not end"; }
wait "$second" || { cat "$work/second.log"; fail "the installing start ended with an error"; }
grep -q "installato in $installed, riparte da lì" "$work/second.log" || { cat "$work/second.log"; fail "the installing start did not say where it installed"; }
grep -q '"1.5.0"' "$installed/version.json" || fail "the installation was not replaced"
grep -q '"1.4.0"' "$trash/files/tarbik (versione 1.4.0)/version.json" 2>/dev/null || { ls -la "$trash/files" 2>&1; fail "the old installation is not in the Trash"; }
echo "installed: the frozen pet was asked, ended by force, and replaced"

# The new copy takes the data folder the frozen pet held and runs its pet from the installation.
wait_line "$work/second.log" "🚀 Tarbik" 90 || { cat "$work/second.log"; fail "the new copy did not start its pet"; }
! grep -q "non risponde" "$work/second.log" || { cat "$work/second.log"; fail "the new copy found the data folder still held"; }
new=""
for _ in $(seq 1 40); do new="$(pets_here | head -n 1)"; [ -n "$new" ] && break; sleep 0.25; done
[ -n "$new" ] || fail "no pet runs after the installation"
track "$new"
[ "$(readlink "/proc/$new/exe")" = "$installed/bin/tarbik" ] || fail "the pet that runs is not the installed one: $(readlink "/proc/$new/exe")"
# Nothing runs from the Trash.
for p in $(pgrep -f tarbik || true); do
  case "$(readlink "/proc/$p/exe" 2>/dev/null || true)" in "$trash"/*) fail "process $p runs from the Trash";; esac
done
# The pet answers: a second start of the installation hands over to it.
timeout 30 "$installed/bin/tarbik" >"$work/third.log" 2>&1 || { cat "$work/third.log"; fail "the plain second start failed"; }
grep -q "gli ho chiesto di farsi vedere" "$work/third.log" || { cat "$work/third.log"; fail "the new pet does not answer"; }
echo "the new pet runs from the installation and answers"
echo "ok"
