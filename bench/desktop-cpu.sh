#!/usr/bin/env bash
# Cost of the pet on a desktop: runs the program for 20 s on a virtual display with openbox and
# xcompmgr and reports the CPU share (CPU time / wall time) of the program, of the X server and
# compositor together, and the program's peak memory. Then the same in the 1 Hz mode (screen
# locked) and, for comparison, xpenguins' default flock. Not run by ctest.
#   bench/desktop-cpu.sh [path/to/tarbik] [seconds]
# The pet is pinned on the ground, so it does not walk away: it spends its time standing, idling
# and sleeping, and is calm (redrawn at 20 Hz, and only when its pixels change) while it idles or
# sleeps without a bubble. Nothing lets a user hold it calm for the whole run, so the 60 Hz line is
# what a pinned pet costs over the run. The machine's load is printed with the figures: other
# builds running at the same time inflate the wake-up costs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prog="${1:-$root/build/tarbik}"
secs="${2:-20}"

if [ -z "${TARBIK_IN_XVFB:-}" ]; then
  export TARBIK_IN_XVFB=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$prog" "$secs"
fi

work="$(mktemp -d)"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Tarbik"
# Pinned on the ground (see above).
echo '{"space.pinned": true, "space.pinX": 600, "space.pinY": 0, "onboarding.completed": true}' \
  >"$XDG_CONFIG_HOME/Tarbik/defaults.json"

hz="$(getconf CLK_TCK)"
ticks() {  # utime + stime of a process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0
}
xserver="$(pgrep -n Xvfb)"
openbox >/dev/null 2>&1 & wm=$!
xcompmgr >/dev/null 2>&1 & comp=$!
sleep 1

measure() {  # label, then the command; prints one line of figures
  local label="$1"; shift
  "$@" >"$work/out.log" 2>&1 &
  local pid=$!
  sleep 2  # start-up is not what we measure
  if [ "$label" = "tarbik 1 Hz" ]; then
    dbus-send --session --type=signal /ScreenSaver org.freedesktop.ScreenSaver.ActiveChanged boolean:true
    sleep 1
  fi
  local p0 x0 c0 t0 p1 x1 c1 t1
  p0="$(ticks "$pid")"; x0="$(ticks "$xserver")"; c0="$(ticks "$comp")"; t0="$(date +%s.%N)"
  sleep "$secs"
  p1="$(ticks "$pid")"; x1="$(ticks "$xserver")"; c1="$(ticks "$comp")"; t1="$(date +%s.%N)"
  local peak; peak="$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")"
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  awk -v l="$label" -v p=$((p1 - p0)) -v x=$((x1 - x0 + c1 - c0)) -v hz="$hz" -v t0="$t0" -v t1="$t1" \
      -v m="$peak" 'BEGIN { w = t1 - t0
        printf "%-16s program %5.2f%%   X server + compositor %5.2f%%   total %5.2f%%   peak memory %6.1f MB\n",
               l, 100 * p / hz / w, 100 * x / hz / w, 100 * (p + x) / hz / w, m / 1024 }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v s="$secs" -v hz="$hz" 'BEGIN { printf "CPU share of one core over %d s (clock ticks of %d Hz: ±%.2f%% per process)\n", s, hz, 100 / hz / s }'
measure "tarbik 60 Hz" "$prog"
measure "tarbik 1 Hz" "$prog"
if command -v xpenguins >/dev/null; then
  measure "xpenguins" xpenguins
else
  echo "xpenguins not installed (scripts/setup installs it)"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
kill "$comp" "$wm" 2>/dev/null || true
rm -rf "$work"
