#!/usr/bin/env bash
# scripts/release packs an install folder, signs it with a key kept outside the repository and
# writes the manifest; the signature verifies with the public half, and the unpacked copy reports
# its version.
set -euo pipefail
src="${TARBIK_SOURCE_DIR:?}"
work="$(mktemp -d)"; trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
openssl genpkey -algorithm ED25519 -out "$work/key.pem" 2>/dev/null
openssl pkey -in "$work/key.pem" -pubout -out "$work/pub.pem"
mkdir -p "$work/install/bin" "$work/install/share/tarbik"
cp "$1" "$work/install/bin/tarbik"
# A folder without the modules the pet loads on first use is no release.
if "$src/scripts/release" --version 1.3.0 --build 1300 --key "$work/key.pem" --from "$work/install" --out "$work/out" 2>/dev/null; then
  echo "a release without its modules was made"; exit 1
fi
cp "$(dirname "$1")"/tarbik-voice.so "$(dirname "$1")"/tarbik-location.so "$(dirname "$1")"/tarbik-reaper "$work/install/bin/"
# A key inside the repository is refused.
if "$src/scripts/release" --version 1.3.0 --build 1300 --key "$src/CMakeLists.txt" --from "$work/install" --out "$work/out" 2>/dev/null; then
  echo "a key in the repository was accepted"; exit 1
fi
"$src/scripts/release" --version 1.3.0 --build 1300 --notes "più salti" --key "$work/key.pem" \
  --base-url https://specchio.example.org/ --from "$work/install" --out "$work/out"
"$src/scripts/release" --version 1.4.0-beta --build 1400 --channel beta --key "$work/key.pem" \
  --base-url https://specchio.example.org --from "$work/install" --out "$work/out"
tarball="$work/out/tarbik-1.3.0.tar.gz"
python3 - "$work/out/latest.json" "$tarball" <<'PY'
import hashlib, json, os, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
data = open(sys.argv[2], "rb").read()
assert doc["version"] == "1.3.0" and doc["build"] == 1300, doc
assert doc["url"] == "https://specchio.example.org/tarbik-1.3.0.tar.gz", doc["url"]
assert doc["sha256"] == hashlib.sha256(data).hexdigest()
assert doc["size"] == len(data)
assert doc["notes_it"] == "più salti"
assert doc["beta"]["build"] == 1400 and doc["beta"]["url"].endswith("/tarbik-1.4.0-beta.tar.gz")
PY
openssl pkeyutl -verify -pubin -inkey "$work/pub.pem" -rawin -in "$tarball" -sigfile "$tarball.sig" >/dev/null
python3 -c 'import json,sys,base64; d=json.load(open(sys.argv[1])); sys.stdout.buffer.write(base64.b64decode(d["signature"]))' \
  "$work/out/latest.json" | cmp - "$tarball.sig"
mkdir "$work/unpacked"
tar -C "$work/unpacked" -xzf "$tarball"
test "$("$work/unpacked/tarbik/bin/tarbik" --version)" = "Tarbik 1.3.0 (build 1300)"
test -f "$work/unpacked/tarbik/bin/tarbik-voice.so" && test -f "$work/unpacked/tarbik/bin/tarbik-location.so"
echo "release-script: OK"
