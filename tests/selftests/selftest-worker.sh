#!/usr/bin/env bash
# The worker self-test against the fake coding agents first on PATH in a throw-away home: stage 0
# sees them ready, stages 1 and 2 run real jobs with Claude Code, the stall test ends a silent agent
# and its grandchild, continuity and auto-save work, and a failing stage makes the exit status 1.
set -euo pipefail
# Agents installed in the system folders are found before the fakes: never run real ones here.
for d in /usr/local/bin /opt/homebrew/bin /usr/bin; do
  for n in claude gemini agy; do
    if [ -x "$d/$n" ]; then echo "skip: a real $n is installed in $d"; exit 0; fi
  done
done
home="$(mktemp -d)"; fakes="$(mktemp -d)"; tmp="$(mktemp -d)"; trap 'rm -rf "$home" "$fakes" "$tmp"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export XDG_CACHE_HOME="$home/cache"
src="${TARBIK_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}"
for n in claude gemini agy node; do cp "$src/tests/support/agents/fake-agent.sh" "$fakes/$n"; chmod +x "$fakes/$n"; done
export PATH="$fakes:$PATH"
mkdir -p "$home/.gemini"; : >"$home/.gemini/oauth_creds.json"

# Here-strings, not pipes: grep -q leaving at its first match would end a writer still writing, and
# under pipefail that reads as a failure.
out=$(TMPDIR="$tmp" "$1" --selftest-worker --stage2 --claude 2>/dev/null) || { printf '%s\n' "$out"; exit 1; }
printf '%s\n' "$out"
# A self-test leaves nothing behind in the temporary folder.
[ -z "$(ls -A "$tmp")" ] || { echo "FAIL: left in the temporary folder: $(ls -A "$tmp")"; exit 1; }
for engine in claude gemini antigravity; do
  grep -q "^\[$engine\] ready=true state=ready($fakes/" <<<"$out" || { echo "FAIL: $engine not ready"; exit 1; }
done
[ "$(grep -c '^\[[a-z]*\] ready=' <<<"$out")" = 4 ]
grep -qx 'files=\["ciao.txt"\]' <<<"$out"
grep -qx 'exit=0 files=\["output.txt"\]' <<<"$out"
grep -qF 'parse [worker gemini: y] → cli=antigravity task="y"' <<<"$out"
[ "$(tail -n 1 <<<"$out")" = 'CLIWorker self-test: OK' ]
ls "$HOME/Documents/Tarbik/worker/"*/ciao.txt >/dev/null

# Each test's own lines are shown before its verdict is judged, a failed one included.
stall=$(FAKE_AGENT_MODE=silent "$1" --selftest-worker --stall-test 2>/dev/null) || { printf '%s\n' "$stall"; exit 1; }
printf '%s\n' "$stall"
grep -q '^timedOut=true exit=' <<<"$stall"
grep -qx 'processi gemini residui: 0' <<<"$stall"
[ "$(ls "$HOME/Documents/Tarbik/.worker-log/" | wc -l)" -ge 3 ]
grep -l 'WATCHDOG: nessun output iniziale entro 3s' "$HOME/Documents/Tarbik/.worker-log/"*_gemini_*.log >/dev/null

continuity=$("$1" --selftest-worker --continuity-test 2>/dev/null) || { printf '%s\n' "$continuity"; exit 1; }
grep -q '^✅ continuità OK' <<<"$continuity"
autosave=$(FAKE_AGENT_MODE=long "$1" --selftest-worker --autosave-test 2>/dev/null) || { printf '%s\n' "$autosave"; exit 1; }
grep -q '^✅ auto-save OK' <<<"$autosave"

# A job that produces nothing is a failed stage: the verdict and the exit status say so.
set +e
bad=$(FAKE_AGENT_MODE=question "$1" --selftest-worker --stage1 --claude 2>/dev/null); rc=$?
set -e
printf '%s\n' "$bad" | tail -n 1
[ "$rc" = 1 ] && printf '%s\n' "$bad" | tail -n 1 | grep -qx 'CLIWorker self-test: 1 FAIL'
echo ok
