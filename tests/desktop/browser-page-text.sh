#!/usr/bin/env bash
# The copilot reads a real Firefox page: the page in front, its heading included, and nothing of
# the tab behind it ("Problem loading page" of a port nobody listens on), with no object marks
# (U+FFFC) in the text.
set -euo pipefail
export GSETTINGS_BACKEND=memory
if [ -z "${TARBIK_IN_DBUS:-}" ]; then
  export TARBIK_IN_DBUS=1
  exec dbus-run-session -- bash "$0" "$@"
fi
source "$(dirname "$0")/../support/desktop-session.sh"
command -v firefox-esr >/dev/null || fail "manca firefox-esr"
start_desktop

/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 & track $!
for _ in $(seq 1 80); do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
  sleep 0.25
done
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || fail "non riesco ad accendere l'accessibilità"

mkdir -p "$work/page" "$work/ff"
cat >"$work/page/page.html" <<'HTML'
<!doctype html>
<html lang="it"><head><meta charset="utf-8"><title>Pagina di prova</title></head>
<body>
<h1>Ricetta della torta di mele</h1>
<p>Sbucciate quattro mele renette e tagliatele a fette sottili.</p>
<p>Mescolate la farina con lo zucchero e <a href="#uova">tre uova</a> intere.</p>
<div>Infornate a centottanta gradi per quaranta minuti.</div>
<label>Nota <input type="text" value=""></label>
<div style="height: 3000px"></div>
<p>Servite fredda.</p>
</body></html>
HTML
# A profile of its own that never reaches out: no first-run pages, no updates, no reports, and every
# address but the loopback goes to a proxy nobody answers on.
cat >"$work/ff/user.js" <<'JS'
user_pref("browser.shell.checkDefaultBrowser", false);
user_pref("browser.startup.homepage_override.mstone", "ignore");
user_pref("browser.aboutwelcome.enabled", false);
user_pref("startup.homepage_welcome_url", "");
user_pref("startup.homepage_welcome_url.additional", "");
user_pref("toolkit.telemetry.reportingpolicy.firstRunURL", "");
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("datareporting.healthreport.uploadEnabled", false);
user_pref("app.update.disabledForTesting", true);
user_pref("app.normandy.enabled", false);
user_pref("extensions.update.enabled", false);
user_pref("browser.safebrowsing.malware.enabled", false);
user_pref("browser.safebrowsing.phishing.enabled", false);
user_pref("browser.safebrowsing.downloads.enabled", false);
user_pref("network.captive-portal-service.enabled", false);
user_pref("network.connectivity-service.enabled", false);
user_pref("browser.newtabpage.enabled", false);
user_pref("browser.tabs.warnOnClose", false);
user_pref("browser.sessionstore.resume_from_crash", false);
user_pref("network.proxy.type", 1);
user_pref("network.proxy.http", "127.0.0.1");
user_pref("network.proxy.http_port", 9);
user_pref("network.proxy.ssl", "127.0.0.1");
user_pref("network.proxy.ssl_port", 9);
user_pref("accessibility.force_disabled", 0);
JS
# The page in front and a tab behind it on a port nobody listens on.
port="$(free_port)"
GNOME_ACCESSIBILITY=1 firefox-esr --no-remote --profile "$work/ff" "file://$work/page/page.html" "http://127.0.0.1:$port/" \
  >"$work/firefox.log" 2>&1 & track $!
wid=""
for _ in $(seq 1 480); do
  wid="$(xdotool search --name "Pagina di prova" 2>/dev/null | head -n1 || true)"
  [ -n "$wid" ] && break; sleep 0.25
done
[ -n "$wid" ] || { tail -n 20 "$work/firefox.log"; fail "Firefox non ha aperto la pagina"; }
xdotool windowactivate --sync "$wid" 2>/dev/null || true

"$prog" --ax-read >"$work/read.txt" 2>"$work/read.err" & reader=$!; track $reader
# Firefox fills its tree bit by bit after the window shows: wait until the whole page is read, its
# heading, the link inside a paragraph and the paragraph scrolled out of view included.
page_text="Ricetta della torta di mele Sbucciate quattro mele renette e tagliatele a fette sottili. Mescolate la farina con lo zucchero e tre uova intere. Infornate a centottanta gradi per quaranta minuti. Nota Servite fredda."
wait_line "$work/read.txt" "testo:  $page_text\$" 120 || { cat "$work/read.txt" "$work/read.err"; fail "--ax-read non ha letto la pagina intera"; }
kill "$reader" 2>/dev/null || true
grep -B3 "testo:  $page_text\$" "$work/read.txt" | grep -q "canale: AppleScript+JS/Browser" || fail "la pagina non è letta come pagina"
# Not even a read taken while Firefox was still filling its tree shows the tab behind or a mark.
grep -qi "Try Again\|connect\|Problem loading\|127\.0\.0\.1" "$work/read.txt" && { cat "$work/read.txt"; fail "ha letto la scheda dietro"; }
grep -q $'\uFFFC' "$work/read.txt" && { cat "$work/read.txt"; fail "il testo contiene U+FFFC"; }
exit 0
