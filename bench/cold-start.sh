#!/usr/bin/env bash
# Cold start: starts the program several times on a virtual display (openbox, xcompmgr), each time
# with a fresh home, and reports how long after the process started its first frame was painted
# (the program logs it at the debug level of tarbik.FirstFrameProbe). Not run by ctest.
#   bench/cold-start.sh [path/to/tarbik] [runs]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prog="${1:-$root/build/tarbik}"
runs="${2:-7}"

if [ -z "${TARBIK_IN_XVFB:-}" ]; then
  export TARBIK_IN_XVFB=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$prog" "$runs"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
openbox >/dev/null 2>&1 & wm=$!
xcompmgr >/dev/null 2>&1 & comp=$!
sleep 1

figures=()
for i in $(seq 1 "$runs"); do
  home="$work/home$i"
  mkdir -p "$home/config/Tarbik"
  echo '{"onboarding.completed": true}' >"$home/config/Tarbik/defaults.json"
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="tarbik.FirstFrameProbe.debug=true" \
    "$prog" >"$work/run$i.log" 2>&1 &
  pid=$!
  ms=""
  for _ in $(seq 1 100); do
    ms="$(sed -nE 's/.*primo fotogramma dopo ([0-9]+) ms.*/\1/p' "$work/run$i.log" | head -1)"
    [ -n "$ms" ] && break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -z "$ms" ]; then echo "run $i: no first frame within 10 s"; tail -5 "$work/run$i.log"; continue; fi
  echo "run $i: first frame after $ms ms"
  figures+=("$ms")
done
kill "$wm" "$comp" 2>/dev/null || true
[ ${#figures[@]} -gt 0 ] || exit 1
printf '%s\n' "${figures[@]}" | sort -n | awk '{a[NR] = $1} END {
  printf "cold start to first frame: median %d ms, best %d ms, worst %d ms over %d runs (load %s)\n",
         a[int((NR + 1) / 2)], a[1], a[NR], NR, "'"$(cut -d' ' -f1 /proc/loadavg)"'" }'
