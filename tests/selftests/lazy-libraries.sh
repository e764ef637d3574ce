#!/usr/bin/env bash
# Libraries only a few features use are not loaded when the pet starts: the program does not link
# them (neither directly nor through another library), and the self-tests of the features that use
# them pass through the path that opens them on first use. On a machine without one of them the
# feature's self-test fails cleanly (exit 1, no crash) and says which library is missing.
set -euo pipefail
tarbik="$1"
dir="$(dirname "$tarbik")"
home="$(mktemp -d)"; trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen
# The sound library makes its runtime folder here rather than a new one in the shared temporary folder.
export XDG_RUNTIME_DIR="$home/run"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
lazy='libcrypto|libarchive|libsqlite3|libical|libQt6Multimedia|libQt6TextToSpeech|libQt6Positioning|libpulse|libsndfile|libxml2|libnettle'
if readelf -d "$tarbik" | grep NEEDED | grep -E "$lazy"; then echo "lazy-libraries: linked directly"; exit 1; fi
if ldd "$tarbik" | grep -E "$lazy"; then echo "lazy-libraries: loaded at start through another library"; exit 1; fi
# The modules are built beside the program and carry what the program no longer links.
readelf -d "$dir/tarbik-voice.so" | grep NEEDED | grep -q libQt6TextToSpeech
readelf -d "$dir/tarbik-voice.so" | grep NEEDED | grep -q libQt6Multimedia
readelf -d "$dir/tarbik-location.so" | grep NEEDED | grep -q libQt6Positioning

# The pet itself, running for a few seconds, has loaded none of them.
mkdir -p "$XDG_CONFIG_HOME/Tarbik"
echo '{"onboarding.completed": true, "HardwareReactions.enabled": false}' >"$XDG_CONFIG_HOME/Tarbik/defaults.json"
"$tarbik" >"$home/pet.log" 2>&1 &
pet=$!
sleep 5
maps="$(cat "/proc/$pet/maps" 2>/dev/null || true)"
kill "$pet" 2>/dev/null || true
wait "$pet" 2>/dev/null || true
[ -n "$maps" ] || { echo "lazy-libraries: the pet did not stay up"; cat "$home/pet.log"; exit 1; }
if grep -E "$lazy|tarbik-voice|tarbik-location" <<<"$maps"; then echo "lazy-libraries: loaded at start"; exit 1; fi
rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

# The features' own self-tests open the libraries on first use and pass.
"$tarbik" --update-test >"$home/update.out" 2>/dev/null || { cat "$home/update.out"; exit 1; }
"$tarbik" --skins-test >"$home/skins.out" 2>/dev/null || { cat "$home/skins.out"; exit 1; }

# Without a library: a verdict of failure (exit 1), never a crash, and the reason in the log.
expect_clean_failure() {
  local soname="$1" switch="$2" rc=0
  TARBIK_UNAVAILABLE_LIBRARIES="$soname" "$tarbik" "$switch" >"$home/out" 2>"$home/err" || rc=$?
  if [ "$rc" -ne 1 ]; then echo "lazy-libraries: $switch without $soname ended with $rc"; cat "$home/out" "$home/err"; exit 1; fi
  grep -q "cannot load $soname" "$home/err" || { echo "lazy-libraries: $switch without $soname did not say why"; cat "$home/err"; exit 1; }
}
expect_clean_failure libcrypto.so.3 --update-test
expect_clean_failure libarchive.so.13 --skins-test
echo "lazy-libraries: OK"
