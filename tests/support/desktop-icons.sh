#!/usr/bin/env bash
# Shared by the desktop icon tests, sourced after desktop-session.sh: the accessibility bus of the
# test's session, switched on, and where a real file manager laid out the icons of some files.

# Starts the session's accessibility bus and switches the desktop's accessibility on.
start_accessibility() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 & track $!
  # The launcher answers once it has started its bus, a loaded machine some seconds later: the switch
  # is tried until it takes.
  local end=$((SECONDS + 60)) err=""
  until err="$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
      string:org.a11y.Status string:IsEnabled variant:boolean:true 2>&1 >/dev/null)"; do
    [ "$SECONDS" -lt "$end" ] || fail "non riesco ad accendere l'accessibilità: $err"
    sleep 0.25
  done
}

# Prints "NAME x y w h" (y down) for each of the names `$3…`, as the file manager of process `$2`
# drew them, once they are laid out: every icon on the screen, none over another, the same in two
# looks in a row (a file manager first puts new icons all in one corner, then places them). Asks
# with the program `$1` (tarbik_a11y_find); prints nothing when they never settle in a minute.
settled_icons() {
  local find_prog=$1 fm=$2 last="" now=""; shift 2
  for _ in $(seq 1 120); do
    now="$("$find_prog" "$@" 2>/dev/null)" || now=""
    if [ -n "$now" ] && [ "$now" = "$last" ] && awk '{ x[NR] = $2; y[NR] = $3; w[NR] = $4; h[NR] = $5
        if ($2 < 0 || $3 < 0) bad = 1 }
      END { for (i = 1; i <= NR; i++) for (j = i + 1; j <= NR; j++)
              if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) bad = 1
            exit bad }' <<<"$now"; then
      echo "$now"; return 0
    fi
    last="$now"
    kill -0 "$fm" 2>/dev/null || return 0
    sleep 0.5
  done
}
