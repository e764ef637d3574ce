#!/usr/bin/env bash
# Runs a command on a virtual screen of its own: usage  xvfb-free.sh "<Xvfb options>" command args…
# Xvfb picks a free display number itself (-displayfd) and tells it back, so test runs on the same
# machine never share a screen, which `xvfb-run -a` cannot promise when two start at once.
set -euo pipefail
opts="$1"; shift
fifo="$(mktemp -u)"; mkfifo "$fifo"
# shellcheck disable=SC2086
Xvfb $opts -displayfd 3 3>"$fifo" >/dev/null 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -f "$fifo"' EXIT
display=""
read -r -t 20 display <"$fifo" || true
[ -n "$display" ] || { echo "xvfb-free: the virtual screen did not start"; exit 1; }
export DISPLAY=":$display"
"$@"
