#!/usr/bin/env bash
# The update self-test: both groups pass with their exact counts, and it runs in its own
# throw-away home, so the caller's home stays empty.
set -euo pipefail
home="$(mktemp -d)"; trap 'rm -rf "$home" "$home.err"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen
rc=0; out=$("$1" --update-test 2>"$home.err") || rc=$?
printf '%s\n' "$out"
[ "$rc" = 0 ] || { echo "--update-test ended with $rc"; tail -n 20 "$home.err"; rm -f "$home.err"; exit 1; }
rm -f "$home.err"
# Here-strings, not pipes: grep -q leaving early would end a writer still writing, and under
# pipefail that reads as a failure.
grep -qx -- '--- Update: TUTTO OK ---' <<<"$out"
[ "$(tail -n 1 <<<"$out")" = '--- Updater: TUTTO OK ---' ]
! grep -q '^  FAIL ' <<<"$out" || exit 1
test "$(sed -n '/^--- Update self-test ---$/,/^--- Update: /p' <<<"$out" | grep -c '^  OK   ')" -eq 21
test "$(sed -n '/^--- Updater self-test ---$/,/^--- Updater: /p' <<<"$out" | grep -c '^  OK   ')" -eq 41
[ -z "$(ls -A "$home")" ] || { echo "left in the home:"; find "$home" | head -n 20; exit 1; }
