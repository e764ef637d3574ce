#!/usr/bin/env bash
# Cost of the pet on a desktop: runs the program for 20 s on a virtual display with openbox and
# xcompmgr and reports the CPU share (CPU time / wall time) of the program, of the X server and of
# the compositor, its wake-ups and its peak memory: behaving, held calm, and in the 1 Hz mode
# (screen locked), walking free, and hiding behind its door; then xpenguins' default flock in the same run, and
# the ratios to it. Not run by ctest.
#   bench/desktop-cpu.sh [path/to/tarbik] [seconds]
# ONLY=hiding (a pattern matched against the lines' labels) runs only the lines it names.
# The pet is pinned on the ground, so it does not walk away: it spends its time standing, idling
# and sleeping, and is calm (looked at 20 times a second, redrawn only when its drawing would
# change) while it idles or sleeps without a bubble. The "behaving" line is what a pinned pet costs
# over the run; the "held calm" line runs it with --hold-calm, which keeps it standing still and
# silent for the whole run so that figure repeats. The "hiding" line asks the pet, through the chat
# as a user would type it (the debug command pipe's "say"), to come loose and play hide-and-seek,
# and measures it from a few seconds after it went behind its door (its opening line over), with the
# pointer far from the door so that it is not found. Wake-ups are the times a second the program's
# threads went to sleep and were woken (voluntary context switches, all threads), a figure the
# machine's load spoils less than the CPU shares; "preempted" counts the times a running thread was
# set aside for another (often the X server the pet just sent a frame to), which wake nothing. The
# machine's load is printed with the figures: other builds running at the same time inflate the
# costs.
# With REDRAW_TALLY=1 each run of the pet also prints who asked it to redraw and why (its
# "tarbik.PetView" debug log): which part of its drawing changed, at what rate. With
# TARBIK_TOOLKIT_UPLOAD=1 the pet leaves every redraw to the toolkit instead of sending the changed
# pixels itself through shared memory: the figures of the old path, for comparison.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prog="${1:-$root/build/tarbik}"
secs="${2:-20}"
settle="${SETTLE:-35}"  # seconds the pet runs before it is measured

if [ -z "${TARBIK_IN_XVFB:-}" ]; then
  export TARBIK_IN_XVFB=1
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" bash "$0" "$prog" "$secs"
fi

work="$(mktemp -d)"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_CACHE_HOME="$work/home/cache" QT_QPA_PLATFORM=xcb
if [ -n "${REDRAW_TALLY:-}" ]; then export QT_LOGGING_RULES="tarbik.PetView.debug=true"; fi
mkdir -p "$XDG_CONFIG_HOME/Tarbik"
# Pinned on the ground (see above). Its reactions to the machine's load (sweat, running) are off:
# other programs' load, and the benchmark's own, would decide what it does.
echo '{"space.pinned": true, "space.pinX": 600, "space.pinY": 0, "onboarding.completed": true,
       "HardwareReactions.enabled": false}' >"$XDG_CONFIG_HOME/Tarbik/defaults.json"

hz="$(getconf CLK_TCK)"
ticks() {  # utime + stime of a process, in clock ticks
  awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0
}
switches() {  # voluntary context switches of all a process's threads
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
preemptions() {  # involuntary context switches of all a process's threads
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^nonvoluntary_ctxt_switches/ {n += $2} END {print n + 0}'
}
xserver="$(pgrep -n Xvfb)"
openbox >/dev/null 2>&1 & wm=$!
xcompmgr >/dev/null 2>&1 & comp=$!
sleep 1

mkfifo "$work/commands"
exec 3<>"$work/commands"
hid() { grep -qs '\[hide\]' "$XDG_DATA_HOME"/Gorvantile/zero-logs/*.log; }

measure() {  # label, then the command; prints one line of figures
  local label="$1"; shift
  if [ -n "${ONLY:-}" ] && ! [[ "$label" =~ $ONLY ]]; then return; fi
  rm -rf "$XDG_DATA_HOME/Gorvantile/zero-logs"
  TARBIK_DEBUG_WINDOWS="$work/commands" "$@" >"$work/out.log" 2>&1 &
  local pid=$!
  # Start-up is not what we measure, nor the pet's delayed start-up work: the look for coding-agent
  # programs 20 s after start (a login shell each) and the first update check at 30 s.
  if [ "$label" = "xpenguins" ]; then sleep 2; else sleep "$settle"; fi
  if [ "$label" = "tarbik hidden" ]; then
    dbus-send --session --type=signal /ScreenSaver org.freedesktop.ScreenSaver.ActiveChanged boolean:true
    sleep 1
  fi
  if [ "$label" = "tarbik walking" ]; then
    # Freed from its pin, it goes about its day: walks, climbs, idles, as a user's pet does.
    printf 'say liberati\n' >&3
    sleep 5
  fi
  if [ "$label" = "tarbik hiding" ]; then
    # Freed from its pin, it hides where it stands; asked again while it is busy with something else.
    printf 'say liberati\n' >&3
    sleep 2
    for _ in $(seq 1 10); do
      printf 'say nascondino\n' >&3
      sleep 2
      hid && break
    done
    hid || echo "the pet did not hide: the hiding line measures something else"
    # Its opening line shows for 2 s and is dropped at 4 s.
    sleep 5
  fi
  local p0 x0 c0 s0 v0 t0 p1 x1 c1 s1 v1 t1
  p0="$(ticks "$pid")"; x0="$(ticks "$xserver")"; c0="$(ticks "$comp")"; s0="$(switches "$pid")"; v0="$(preemptions "$pid")"
  t0="$(date +%s.%N)"
  sleep "$secs"
  p1="$(ticks "$pid")"; x1="$(ticks "$xserver")"; c1="$(ticks "$comp")"; s1="$(switches "$pid")"; v1="$(preemptions "$pid")"
  t1="$(date +%s.%N)"
  local peak; peak="$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")"
  # A sound (the sweat splash on a busy machine, a chime) starts the media stack, some 15 MB more:
  # the line says so, since that decides the peak more than anything else in a short run.
  local media="no"; grep -q libgstreamer "/proc/$pid/maps" 2>/dev/null && media="yes"
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  awk -v l="$label" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v c=$((c1 - c0)) -v hz="$hz" -v t0="$t0" \
      -v t1="$t1" -v s=$((s1 - s0)) -v v=$((v1 - v0)) -v m="$peak" -v media="$media" 'BEGIN { w = t1 - t0
        printf "%-16s program %5.2f%%   X server %5.2f%%   compositor %5.2f%%   total %5.2f%%   wake-ups %6.1f/s (preempted %4.1f/s)   peak memory %6.1f MB (media stack: %s)\n",
               l, 100 * p / hz / w, 100 * x / hz / w, 100 * c / hz / w, 100 * (p + x + c) / hz / w, s / w, v / w, m / 1024, media }' \
    | tee -a "$work/figures"
  if [ -n "${REDRAW_TALLY:-}" ]; then grep -a "PetView:" "$work/out.log" | sed 's/^/    /' || true; fi
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v s="$secs" -v hz="$hz" 'BEGIN { printf "CPU share of one core over %d s (clock ticks of %d Hz: ±%.2f%% per process)\n", s, hz, 100 / hz / s }'
measure "tarbik behaving" "$prog"
measure "tarbik held calm" "$prog" --hold-calm
measure "tarbik hidden" "$prog"
measure "tarbik walking" "$prog"
measure "tarbik hiding" "$prog"
if command -v xpenguins >/dev/null; then
  measure "xpenguins" xpenguins
  # The totals as ratios to xpenguins' flock in this same run.
  grep -q '^xpenguins' "$work/figures" 2>/dev/null && sed -E 's/^(.{16}).* total +([0-9.]+)%.*/\1|\2/' "$work/figures" \
    | awk -F'|' '{ name[NR] = $1; tot[NR] = $2 }
                 END { for (i = 1; i < NR; ++i) if (tot[NR] > 0)
                         printf "%s %4.1f× xpenguins (totals)\n", name[i], tot[i] / tot[NR] }'
else
  echo "xpenguins not installed (scripts/setup installs it)"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
kill "$comp" "$wm" 2>/dev/null || true
rm -rf "$work"
