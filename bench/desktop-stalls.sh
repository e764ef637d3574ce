#!/usr/bin/env bash
# The strict figures of the desktop tests that time the program: how long its window went without
# answering the window manager while a large calendar was read, across the minute's calendar check of
# a crowded one, while a heavy chat history opened, scrolled and resized, and while a clipboard owner that never answers was asked; how soon the chat
# opened then; how long a quit after a busy session took (from the signal, and by the program's own
# clock); how long the idea panel stayed up. Each test runs as ctest runs it (it passes or fails by
# margins only a fault crosses) and prints its figures; this script runs them one after the other,
# `rounds` times each, and reports every figure beside its strict target, the best and the worst of
# the rounds. Not run by ctest: on a busy machine the figures grow, so the load is printed with them.
#   bench/desktop-stalls.sh [path/to/tarbik] [rounds] [test ...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prog="$(realpath "${1:-$root/build/tarbik}")"
rounds="${2:-3}"
shift $(( $# > 2 ? 2 : $# ))
tests=("$@")
[ "${#tests[@]}" -gt 0 ] || tests=(calendar-large calendar-alert-stall chat-history-heavy clipboard quit-after-session ambient-panel)
[ -x "$prog" ] || { echo "no program at $prog (build it first)" >&2; exit 2; }

work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
for t in "${tests[@]}"; do
  for r in $(seq 1 "$rounds"); do
    if TARBIK_SOURCE_DIR="$root" bash "$root/tests/desktop/$t.sh" "$prog" >"$work/out" 2>&1; then
      verdict=passed
    else
      verdict=FAILED
    fi
    echo "$t round $r: $verdict"
    [ "$verdict" = passed ] || tail -n 15 "$work/out" | sed 's/^/    /'
    # "figure NAME VALUE UNIT (strict TARGET)"
    grep '^figure ' "$work/out" | sed 's/^figure //' >>"$work/figures" || true
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
printf '%-36s %10s %10s %6s  %s\n' figure best worst unit "strict target"
[ -s "$work/figures" ] || exit 0
awk '{ name = $1; v = $2 + 0; unit[name] = $3; if (!(name in best) || v < best[name]) best[name] = v
       if (!(name in worst) || v > worst[name]) worst[name] = v
       t = "-"; if (index($0, "(strict ")) { t = $0; sub(/^[^(]*\(strict /, "", t); sub(/[;)].*$/, "", t) }
       target[name] = t
       if (!(name in seen)) { seen[name] = 1; order[++n] = name } }
     END { for (i = 1; i <= n; ++i) { k = order[i]; printf "%-36s %10d %10d %6s  %s\n", k, best[k], worst[k], unit[k], target[k] } }' \
  "$work/figures"
