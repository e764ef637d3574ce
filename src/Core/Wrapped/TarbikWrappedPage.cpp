/*
 * Builds the Wrapped page as one HTML string, with its style, script and pictures inside, so it
 * loads nothing else. renderHTML() turns the snapshot's lists into fragments, puts each topic into
 * a card and appends the cards in reading order, leaving out optional ones that have no data. The
 * helpers insert markup as it stands, so text from the snapshot must go through htmlEscape()
 * exactly once on its way in. Pictures are checked as Base64 instead.
 */
#include <QLocale>
#include <QRegularExpression>

#include "Core/Wrapped/TarbikWrapped.h"

namespace TarbikWrapped {

namespace {
// The class names here have to match those written by renderHTML() and its helpers. The children
// of a card start transparent and 40px too low, and only the "in-view" class set by the script
// reveals them, so without the script the cards look empty. The first five children appear one
// after another; later ones have no delay. Each card is at least as high as the window, which lets
// the page snap from card to card. The raw string's CSS delimiter allows quotes and brackets
// inside.
const char* const kWrappedStyle = R"CSS(
:root {
  --bg1: #fff6ea; --bg2: #ffe7cf; --card: #fffbf4; --card-2: #fdf1e0; --ink: #3f2a1c; --ink-soft: #7a5a44;
  --ink-faint: #a98a72; --carrot: #ef7f27; --orange: #f7a84d; --orange-glow: #ffcf97; --brown: #8c4517;
  --leaf: #4e9a3e; --berry: #d4623f; --border: #f0dcc4; --shadow: 0 10px 30px rgba(140,69,23,0.12);
}
* { box-sizing: border-box; margin: 0; padding: 0; }
/* The window itself scrolls and snaps: a body that scrolls as well shows a second, empty bar. */
html { overflow-x: hidden; overflow-y: scroll; scroll-snap-type: y mandatory; }
body { font-family: -apple-system, BlinkMacSystemFont, "Helvetica Neue", sans-serif; color: var(--ink);
  background: linear-gradient(170deg, var(--bg1), var(--bg2)); -webkit-font-smoothing: antialiased; }
.card { min-height: 100vh; padding: 56px 48px; scroll-snap-align: start; display: flex; flex-direction: column;
  justify-content: center; position: relative; overflow: hidden; }
.card::before { content: ""; position: absolute; inset: 0; pointer-events: none;
  background: radial-gradient(circle at 18% 24%, rgba(239,127,39,0.10), transparent 55%); }
.num { position: absolute; top: 24px; left: 32px; font-size: 13px; font-weight: 700; letter-spacing: 0.18em;
  color: var(--carrot); opacity: 0.85; }
.card h1 { font-size: clamp(48px, 8vh, 80px); font-weight: 900; line-height: 0.98; letter-spacing: -2px;
  color: var(--brown); word-break: break-word; }
.card h2 { font-size: 15px; font-weight: 700; text-transform: uppercase; letter-spacing: 0.14em; color: var(--ink-soft);
  margin-bottom: 18px; }
.card p { font-size: 21px; line-height: 1.55; max-width: 760px; }
.big { font-size: clamp(96px, 22vh, 200px); font-weight: 900; line-height: 0.9; color: var(--carrot);
  text-shadow: 0 8px 30px rgba(239,127,39,0.35); }
.big.alt { color: var(--berry); }
.big.teal { color: var(--leaf); }
.sub { font-size: 18px; color: var(--ink-soft); margin-top: 12px; max-width: 720px; }
ul.fancy { list-style: none; max-width: 760px; }
ul.fancy li { background: var(--card); border: 1px solid var(--border); border-left: 4px solid var(--carrot);
  border-radius: 12px; padding: 12px 18px; margin: 9px 0; font-size: 16px; box-shadow: var(--shadow); }
ul.fancy li.pink { border-left-color: var(--berry); }
ul.fancy li.teal { border-left-color: var(--leaf); }
blockquote { background: var(--card); border: 1px solid var(--border); border-left: 4px solid var(--carrot);
  border-radius: 12px; padding: 12px 18px; margin: 9px 0; font-size: 17px; max-width: 720px; box-shadow: var(--shadow); }
blockquote.warm { border-left: 4px solid var(--berry); background: var(--card-2); font-style: italic; color: var(--ink-soft); }
.chip { border-radius: 999px; padding: 7px 15px; font-size: 14px; font-weight: 600; background: var(--card-2);
  color: var(--ink-faint); border: 1px solid var(--border); white-space: nowrap; }
.chip.reached { background: rgba(239,127,39,0.14); color: var(--brown); }
.chip.active { background: var(--carrot); color: #fff; font-weight: 800; box-shadow: 0 6px 18px rgba(239,127,39,0.4); }
.stage-ladder, .tier-ladder { display: flex; flex-wrap: wrap; gap: 10px; max-width: 760px; margin-top: 22px; }
.hero { display: flex; flex-direction: column; align-items: center; gap: 22px; }
.hero-skin { display: flex; justify-content: center; }
.hero-img { width: auto; height: clamp(170px, 32vh, 300px); max-width: 88vw;
  filter: drop-shadow(0 14px 22px rgba(140,69,23,0.28)); }
.hero-img.skin { height: clamp(180px, 34vh, 320px); image-rendering: pixelated; }
.hero-img.small { height: clamp(150px, 24vh, 210px); }
.worn { display: flex; align-items: center; gap: 16px; background: var(--card); border-radius: 18px; padding: 14px 22px;
  box-shadow: var(--shadow); }
.worn-slot { width: 72px; height: 72px; background: var(--card-2); border-radius: 14px; display: flex;
  align-items: center; justify-content: center; }
.worn-proc { height: 64px; width: auto; }
.worn-txt { display: flex; align-items: baseline; gap: 8px; flex-wrap: wrap; }
.worn-label, .worn-sep { font-size: 11px; text-transform: uppercase; color: var(--ink-faint); letter-spacing: 0.1em; }
.worn-realm { font-size: 18px; font-weight: 700; }
.worn-skin { font-size: 18px; font-weight: 800; color: var(--carrot); }
.pet-emoji { display: inline-block; font-size: 220px; filter: drop-shadow(0 14px 22px rgba(140,69,23,0.28)); }
.pet-emoji svg { display: block; }
.today-grid { display: grid; grid-template-columns: auto 1fr; gap: 40px; max-width: 860px; align-items: center; }
.today-pet { padding: 22px; border-radius: 20px; background: var(--card); box-shadow: var(--shadow); text-align: center; }
.today-realm { font-size: 15px; font-weight: 800; color: var(--carrot); margin-top: 10px; }
.card.bond { align-items: flex-start; }
.card.bond::before { background: radial-gradient(circle at 30% 35%, rgba(212,98,63,0.14), transparent 55%); }
.bond-tier { font-size: clamp(52px, 9vh, 88px); font-weight: 900; color: var(--berry); }
.bond-phrase { font-size: 24px; font-weight: 600; margin-top: 6px; }
.bond-hint { margin-top: 22px; }
.card.cover { text-align: center; align-items: center;
  background: radial-gradient(circle at 50% 38%, rgba(247,168,77,0.22), transparent 60%); }
.card.cover h1 { font-size: clamp(52px, 9vh, 92px); margin-top: 24px; color: var(--brown); }
.card.cover .tag { font-size: 24px; color: var(--ink-soft); margin-top: 12px; }
.card.outro { text-align: center; align-items: center;
  background: radial-gradient(circle at 50% 40%, rgba(212,98,63,0.16), transparent 60%); }
.card.outro .tag { font-size: 24px; color: var(--ink-soft); margin-top: 12px; }
.footer { position: absolute; bottom: 24px; right: 32px; font-size: 12px; color: var(--ink-faint); }
.card > * { opacity: 0; transform: translateY(40px); transition: opacity 0.7s ease, transform 0.7s ease; }
.card.in-view > * { opacity: 1; transform: none; }
.card.in-view > *:nth-child(1) { transition-delay: 0.05s; }
.card.in-view > *:nth-child(2) { transition-delay: 0.18s; }
.card.in-view > *:nth-child(3) { transition-delay: 0.32s; }
.card.in-view > *:nth-child(4) { transition-delay: 0.46s; }
.card.in-view > *:nth-child(5) { transition-delay: 0.60s; }
.stats-grid { display: grid; grid-template-columns: 1fr 1fr; gap: 32px; margin-top: 32px; max-width: 760px; }
.stat { background: var(--card); border-radius: 16px; padding: 18px 22px; box-shadow: var(--shadow); }
.stat .label { font-size: 13px; text-transform: uppercase; font-weight: 700; color: var(--ink-faint); }
.stat .val { font-size: 56px; font-weight: 900; }
.stat.orange .val { color: var(--carrot); } .stat.pink .val { color: var(--berry); }
.stat.teal .val { color: var(--leaf); } .stat.white .val { color: var(--brown); }
.floating { animation: float 4.5s ease-in-out infinite; }
@keyframes float { 0%, 100% { transform: translateY(0); } 50% { transform: translateY(-12px); } }
.diff-grid { display: grid; grid-template-columns: 1fr 1fr; gap: 24px; max-width: 860px; }
.diff-grid .col { background: var(--card); border-radius: 16px; padding: 22px; min-height: 200px; box-shadow: var(--shadow); }
.diff-grid h3 { font-size: 13px; text-transform: uppercase; color: var(--ink-faint); margin-bottom: 10px; }
.diff-grid .col.now h3 { color: var(--carrot); }
.diff-grid p { font-size: 16px; }
.bars { display: flex; gap: 8px; align-items: flex-end; min-height: 220px; margin-top: 32px; max-width: 760px; }
.bar { display: flex; flex-direction: column; align-items: center; min-width: 24px; }
.bar-fill { width: 100%; min-height: 4px; background: linear-gradient(to bottom, var(--carrot), var(--orange-glow));
  border-radius: 5px 5px 0 0; }
.bar-day { font-size: 10px; color: var(--ink-faint); }
.bar-count { font-size: 12px; font-weight: 800; color: var(--brown); }
)CSS";

// Brings its own script tags, unlike the style, which renderHTML() wraps. It looks up the cards as
// soon as it runs, so it has to stand after them in the page. A card is revealed once 35% of it is
// visible, and the class is never taken away, so the effect plays once per load. The arrow keys
// and the space bar move by one window height; preventDefault() keeps the browser from adding its
// own scroll.
const char* const kWrappedScript = R"JS(<script>
(function () {
  var obs = new IntersectionObserver(function (entries) {
    entries.forEach(function (e) { if (e.isIntersecting) e.target.classList.add('in-view'); });
  }, { threshold: 0.35 });
  document.querySelectorAll('.card').forEach(function (c) { obs.observe(c); });
  window.addEventListener('keydown', function (e) {
    if (e.key === 'ArrowDown' || e.key === ' ') { e.preventDefault(); window.scrollBy({ top: window.innerHeight, behavior: 'smooth' }); }
    else if (e.key === 'ArrowUp') { e.preventDefault(); window.scrollBy({ top: -window.innerHeight, behavior: 'smooth' }); }
  });
})();
</script>)JS";

// Wraps the first n entries, or fewer if the list is shorter: with n = 5 and three entries it
// gives three. The entries are escaped, but open and close go in as they are and must be finished
// markup. An empty list gives an empty string, which renderHTML() uses to decide whether a card
// appears.
QString wrappedFragment(const QStringList& list, int n, const QString& open, const QString& close) {
    QString out;
    for (int i = 0; i < std::min<int>(n, list.size()); ++i) out += open + htmlEscape(list[i]) + close;
    return out;
}

// Draws a ladder of steps. With current = 2 and seven names, 0 and 1 are "reached", 2 is "active"
// and 3 to 6 stay plain. A negative index marks none, and one past the end marks them all as
// reached.
QString wrappedChips(const QStringList& names, qint64 current) {
    QString out;
    for (int i = 0; i < names.size(); ++i) {
        const QString cls = i == current ? QStringLiteral("chip active")
                            : i < current ? QStringLiteral("chip reached")
                                          : QStringLiteral("chip");
        out += QStringLiteral("<span class=\"") + cls + QStringLiteral("\">") + htmlEscape(names[i]) + QStringLiteral("</span>");
    }
    return out;
}

QString wrappedImg(const QString& base64, const QString& cls) {
    // Base64 holds only letters, digits, "+", "/" and "=": anything else is not a picture.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9+/=]*$"));
    // The data goes into the src attribute without escaping, so a quote in it would end the
    // attribute early. Data that fails the check is replaced by nothing: the image element stays
    // and the browser has only its alt text to show.
    const QString safe = valid.match(base64).hasMatch() ? base64 : QString();
    return QStringLiteral("<img class=\"") + cls + QStringLiteral("\" src=\"data:image/png;base64,") + safe +
           QStringLiteral("\" alt=\"tarbik\">");
}

// None of the four arguments is escaped here; the caller does that for any text that needs it. num
// is the small label at the top of the card, such as "04 — dieta", and not a bare number.
QString wrappedCard(const QString& cls, const QString& num, const QString& heading, const QString& body) {
    QString out = QStringLiteral("<section class=\"") + cls + QStringLiteral("\">\n<div class=\"num\">") + num +
                  QStringLiteral("</div>\n");
    // The cover, the "chi sono oggi" card and the closing card pass no heading, because their
    // bodies bring their own.
    if (!heading.isEmpty()) out += QStringLiteral("<h2>") + heading + QStringLiteral("</h2>\n");
    return out + body + QStringLiteral("\n</section>\n\n");
}
}  // namespace

// Covers both kinds of quotes, so the result fits in element text and in attribute values. It must
// be applied only once: a second pass would turn "&lt;" into "&amp;lt;" and the reader would see
// the code instead of the sign.
QString htmlEscape(const QString& text) {
    QString s = text;
    // The ampersand has to come first. Done last, it would also change the ampersands of the
    // entities the other replacements have just written.
    s.replace(u'&', QStringLiteral("&amp;"));
    s.replace(u'<', QStringLiteral("&lt;"));
    s.replace(u'>', QStringLiteral("&gt;"));
    s.replace(u'"', QStringLiteral("&quot;"));
    s.replace(u'\'', QStringLiteral("&#39;"));
    return s;
}

// Uses the day in local time: 23:30 UTC on 2 March gives "3 mar" in a zone one hour ahead. The
// locale is fixed, so the month is Italian whatever the system language is.
QString dayString(const QDateTime& date) {
    return QLocale(QStringLiteral("it_IT")).toString(date.toLocalTime().date(), QStringLiteral("d MMM"));
}

// arg() fills both places marked %1 with the same size. The viewBox stays at 200 by 200, so the
// drawing scales as a whole and its coordinates never need to change.
QString tarbikSVG(int size) {
    return QStringLiteral(
               "<svg viewBox=\"0 0 200 200\" width=\"%1\" height=\"%1\" xmlns=\"http://www.w3.org/2000/svg\">"
               "<ellipse cx=\"100\" cy=\"178\" rx=\"62\" ry=\"7\" fill=\"rgba(0,0,0,0.30)\"/>"
               "<circle cx=\"100\" cy=\"100\" r=\"68\" fill=\"#f7a84d\" stroke=\"#8c4517\" stroke-width=\"3\"/>"
               "<ellipse cx=\"100\" cy=\"80\" rx=\"42\" ry=\"22\" fill=\"rgba(255,255,255,0.32)\"/>"
               "<circle cx=\"76\" cy=\"92\" r=\"7\" fill=\"#1a1a1a\"/><circle cx=\"124\" cy=\"92\" r=\"7\" fill=\"#1a1a1a\"/>"
               "<circle cx=\"78\" cy=\"89\" r=\"2.5\" fill=\"white\"/><circle cx=\"126\" cy=\"89\" r=\"2.5\" fill=\"white\"/>"
               "<path d=\"M 80 122 Q 100 142 120 122\" stroke=\"#5a3010\" stroke-width=\"3.5\" stroke-linecap=\"round\" fill=\"none\"/>"
               "<ellipse cx=\"68\" cy=\"115\" rx=\"7\" ry=\"4\" fill=\"rgba(255,135,135,0.55)\"/>"
               "<ellipse cx=\"132\" cy=\"115\" rx=\"7\" ry=\"4\" fill=\"rgba(255,135,135,0.55)\"/></svg>")
        .arg(size);
}

// The drawing is 200 wide and 180 high, so the height is nine tenths of the width: 180 gives 162.
// The cast drops fractions, so 15 gives 13. Changing the proportions of the viewBox means changing
// this factor too.
QString tarbikHeartSVG(int size) {
    return QStringLiteral(
               "<svg viewBox=\"0 0 200 180\" width=\"%1\" height=\"%2\" xmlns=\"http://www.w3.org/2000/svg\">"
               "<path d=\"M 100 160 C 30 110, 30 50, 70 40 C 90 35, 100 55, 100 70 C 100 55, 110 35, 130 40 C 170 50, 170 110, 100 160 Z\" "
               "fill=\"#ff8c3b\" stroke=\"#8c4517\" stroke-width=\"3\"/>"
               "<path d=\"M 70 60 Q 80 50 90 55\" stroke=\"rgba(255,255,255,0.55)\" stroke-width=\"4\" stroke-linecap=\"round\" fill=\"none\"/></svg>")
        .arg(size)
        .arg(int(size * 0.9));
}

// Uses only its arguments and its fixed texts; `now` appears in the footer and nowhere else. The
// fragments are prepared first, then the pictures, and then the cards are appended from top to
// bottom, so the order of the statements is the order on the page.
QString renderHTML(const WrappedSnapshot& s, const QDateTime& now) {
    const QLocale it(QStringLiteral("it_IT"));
    // The local calendar day again, this time with the full month name and the year. The result is
    // not escaped; each use below does that.
    const auto longDate = [&](const QDateTime& d) { return it.toString(d.toLocalTime().date(), QStringLiteral("d MMMM yyyy")); };
    // Escaped once here and then used as it is in the title, on the cover and on the closing card.
    const QString name = htmlEscape(s.petName);
    const QString li = QStringLiteral("<li>"), liEnd = QStringLiteral("</li>");
    // Each of these eight fragments is empty when its list is empty, and the checks further down
    // rely on that. The number is an upper limit and the first entries win, so the snapshot's
    // order decides what is shown.
    const QString learned = wrappedFragment(s.learnedAboutUser, 8, li, liEnd);
    const QString dreams = wrappedFragment(s.dreams, 6, li, liEnd);
    const QString avoid = wrappedFragment(s.avoidRules, 10, li, liEnd);
    const QString passions = wrappedFragment(s.interests, 8, li, liEnd);
    const QString recent = wrappedFragment(s.topRecentLearned, 5, li, liEnd);
    const QString milestones = wrappedFragment(s.milestoneLines, 8, li, liEnd);
    const QString lastWords = wrappedFragment(s.topRecentChats, 5, QStringLiteral("<blockquote>"), QStringLiteral("</blockquote>"));
    const QString notes = wrappedFragment(s.relationshipNotes, 3, QStringLiteral("<blockquote class=\"warm\">"),
                                          QStringLiteral("</blockquote>"));
    // Works on its own copy, so the original fragment stays usable. Replacing each "<li>" is
    // correct because the entries are already escaped: a "<li>" typed by the user reads
    // "&lt;li&gt;" by now and does not match.
    const auto withClass = [&](QString frag, const char* cls) {
        return frag.replace(li, QStringLiteral("<li class=\"") + QLatin1String(cls) + QStringLiteral("\">"));
    };
    const auto fancy = [](const QString& frag) { return QStringLiteral("<ul class=\"fancy\">") + frag + QStringLiteral("</ul>"); };
    // QString::number() takes no notice of the locale, so 1234 has no thousands separator. The bar
    // heights need this too, since CSS would not accept one.
    const auto num = [](qint64 n) { return QString::number(n); };

    QString cover, todayPic;
    // One picture serves both the cover and the "chi sono oggi" card. Without it, both fall back
    // to the drawn pet, in two sizes.
    if (s.heroPNGBase64) {
        cover = QStringLiteral("<div class=\"hero-skin\">") + wrappedImg(*s.heroPNGBase64, QStringLiteral("hero-img")) +
                QStringLiteral("</div>");
        todayPic = wrappedImg(*s.heroPNGBase64, QStringLiteral("hero-img small"));
    } else {
        cover = QStringLiteral("<div class=\"pet-emoji floating\">") + tarbikSVG(200) + QStringLiteral("</div>");
        todayPic = QStringLiteral("<div class=\"pet-emoji floating\">") + tarbikSVG(140) + QStringLiteral("</div>");
    }
    // A skin replaces only the cover. The pet's own picture, or the drawn pet if there is none,
    // moves into the small slot below, beside the names of the realm and the skin. The "chi sono
    // oggi" card keeps the picture chosen above.
    if (s.skinPNGBase64) {
        cover = QStringLiteral("<div class=\"hero-skin\">") + wrappedImg(*s.skinPNGBase64, QStringLiteral("hero-img skin")) +
                QStringLiteral("</div>") + QStringLiteral("<div class=\"worn\"><div class=\"worn-slot\">") +
                (s.heroPNGBase64 ? wrappedImg(*s.heroPNGBase64, QStringLiteral("worn-proc")) : tarbikSVG(96)) +
                QStringLiteral("</div><div class=\"worn-txt\"><span class=\"worn-label\">sotto c'è</span>"
                               "<span class=\"worn-realm\">") +
                htmlEscape(s.dominantRealmName) + QStringLiteral("</span><span class=\"worn-sep\">indossa</span><span class=\"worn-skin\">") +
                htmlEscape(s.skinName.value_or(QStringLiteral("skin"))) + QStringLiteral("</span></div></div>");
    }

    QString h;
    // The page declares itself as utf-8, so whoever stores this string must encode it that way or
    // the accents and emoji break. The style is a plain char literal and needs fromUtf8() to
    // become a QString.
    h += QStringLiteral("<!doctype html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n<title>Tarbik Wrapped — ") + name +
         QStringLiteral("</title>\n<style>") + QString::fromUtf8(kWrappedStyle) + QStringLiteral("</style>\n</head>\n<body>\n\n");

    h += wrappedCard(QStringLiteral("card cover"), QStringLiteral("01 — copertina"), {},
                     QStringLiteral("<div class=\"hero floating\">") + cover + QStringLiteral("</div>\n<h1>") + name +
                         QStringLiteral("<br>Wrapped</h1>\n<div class=\"tag\">una piccola storia digitale, dall'inizio a oggi</div>"));
    // The number of days is taken from the snapshot and not worked out from bornAt here, so the
    // two have to agree before they arrive.
    h += wrappedCard(QStringLiteral("card"), QStringLiteral("02 — nato il"), QStringLiteral("tutto è cominciato"),
                     QStringLiteral("<p>Il ") + htmlEscape(longDate(s.bornAt)) +
                         QStringLiteral(" sei sbucato sul desktop per la prima volta.</p>\n<div class=\"big\">") + num(s.ageDays) +
                         QStringLiteral("</div>\n<div class=\"sub\">giorni di vita digitale insieme</div>"));
    // stageIndex counts from zero: 2 reads "stadio 3 di 7" and lights up "medio". The 7 is fixed
    // text, so adding a stage means changing it together with the list of chips. The large name
    // above comes from stageName, separately from that list.
    h += wrappedCard(
        QStringLiteral("card"), QStringLiteral("03 — stadi di crescita"), QStringLiteral("sono cresciuto"),
        QStringLiteral("<h1>") + htmlEscape(s.stageName) + QStringLiteral("</h1>\n<div class=\"sub\">XP totale: ") + num(s.xp) +
            QStringLiteral(" — stadio ") + num(s.stageIndex + 1) + QStringLiteral(" di 7</div>\n<div class=\"stage-ladder\">") +
            wrappedChips({QStringLiteral("cucciolo"), QStringLiteral("piccolino"), QStringLiteral("medio"),
                          QStringLiteral("grandicello"), QStringLiteral("adulto"), QStringLiteral("imperatore"),
                          QStringLiteral("angelo")},
                         s.stageIndex) +
            QStringLiteral("</div>"));
    // The same filesEaten is printed again as the lifetime total under the chart of meals.
    h += wrappedCard(QStringLiteral("card"), QStringLiteral("04 — dieta"), QStringLiteral("ho mangiato"),
                     QStringLiteral("<div class=\"big alt\">") + num(s.filesEaten) +
                         QStringLiteral("</div>\n<div class=\"sub\">file digeriti nel mio piccolo stomaco. Sono i tuoi pensieri, "
                                        "le tue note, i tuoi log.</div>"));
    h += wrappedCard(QStringLiteral("card"), QStringLiteral("05 — focus"), QStringLiteral("carote raccolte"),
                     QStringLiteral("<div class=\"big\">🥕 ") + num(s.carrots) +
                         QStringLiteral("</div>\n<div class=\"sub\">ogni carota è stata 10 minuti di deep work tuo che ho premiato "
                                        "di nascosto.</div>"));
    // cls picks the colour of the number through rules such as ".stat.orange .val", so a new name
    // needs a rule in the style. The label is not escaped and must be plain fixed text.
    const auto stat = [&](const char* cls, const char* label, qint64 v) {
        return QStringLiteral("<div class=\"stat ") + QLatin1String(cls) + QStringLiteral("\"><div class=\"label\">") +
               QString::fromUtf8(label) + QStringLiteral("</div><div class=\"val\">") + num(v) + QStringLiteral("</div></div>");
    };
    h += wrappedCard(QStringLiteral("card"), QStringLiteral("06 — evoluzioni"), QStringLiteral("mi sono evoluto"),
                     QStringLiteral("<div class=\"big teal\">") + num(s.evolutionCount) +
                         QStringLiteral("</div>\n<div class=\"sub\">volte ho riscritto qualcosa di me. Ultima volta: ") +
                         (s.lastEvolutionAt ? htmlEscape(longDate(*s.lastEvolutionAt)) : QStringLiteral("mai")) +
                         QStringLiteral(". Niente da dire in ") + num(s.evolutionNoOpCount) +
                         QStringLiteral(" tentativi.</div>\n<div class=\"stats-grid\">") +
                         stat("orange", "scritture diario", s.tarbikMDUpdates) +
                         stat("pink", "sync personality", s.personalityJSONSyncs) +
                         stat("teal", "backup storici", s.backupCount) + stat("white", "conversazioni", s.chatTotal) +
                         QStringLiteral("</div>"));
    // The optional cards begin here. The numbers in the labels are fixed text, so a card that is
    // left out leaves a gap and the later ones are not renumbered.
    if (!learned.isEmpty())
        h += wrappedCard(QStringLiteral("card"), QStringLiteral("07 — ho imparato su di te"), QStringLiteral("cosa so di te"),
                         fancy(learned));
    if (!dreams.isEmpty())
        h += wrappedCard(QStringLiteral("card"), QStringLiteral("08 — sogni"), QStringLiteral("i miei sogni"),
                         fancy(withClass(dreams, "pink")));
    if (!avoid.isEmpty())
        h += wrappedCard(QStringLiteral("card"), QStringLiteral("09 — ho imparato a non dire"),
                         QStringLiteral("cose che eviti che dica"), fancy(withClass(avoid, "teal")));
    // Always on the page, even if the two texts are empty.
    h += wrappedCard(QStringLiteral("card"), QStringLiteral("10 — chi sono oggi"), {},
                     QStringLiteral("<div class=\"today-grid\">\n<div class=\"today-pet\">") + todayPic +
                         QStringLiteral("<div class=\"today-realm\">") + htmlEscape(s.dominantRealmName) +
                         QStringLiteral("</div></div>\n<div class=\"today-txt\"><h2>questo sono io oggi</h2><p>") +
                         htmlEscape(s.chiSono) +
                         QStringLiteral("</p><h2 style=\"margin-top: 28px;\">e così parlo</h2><p>") + htmlEscape(s.comeParlo) +
                         QStringLiteral("</p></div>\n</div>"));
    // tierName() is escaped by hand here, but goes into the chips below unescaped, because
    // wrappedChips() does that itself. The five chips stand for tiers 0 to 4, in the order
    // affinityTier counts them.
    QString bond = QStringLiteral("<div class=\"bond-tier\">") + htmlEscape(tierName(s.affinityTier)) +
                   QStringLiteral("</div>\n<div class=\"bond-phrase\">") + htmlEscape(s.relationshipPhrase) +
                   QStringLiteral("</div>\n<div class=\"tier-ladder\">") +
                   wrappedChips({tierName(0), tierName(1), tierName(2), tierName(3), tierName(4)}, s.affinityTier) +
                   QStringLiteral("</div>\n");
    // Appears only when the bond has been closer than it is now. With tier 2 and a peak of 4, chip
    // 2 is the active one and this line names tier 4. With equal values it is left out.
    if (s.affinityTier < s.affinityTierPeak)
        bond += QStringLiteral("<div class=\"sub\">un tempo eravate più stretti (") + htmlEscape(tierName(s.affinityTierPeak)) +
                QStringLiteral(") — il tempo raffredda, non cancella.</div>\n");
    // A pet without notes gets a closing sentence instead, so the card never stops right after the
    // ladder.
    if (!notes.isEmpty())
        bond += QStringLiteral("<h2 style=\"margin-top: 34px; font-size: 16px;\">come lo dico a me stesso</h2>") + notes;
    else
        bond += QStringLiteral("<div class=\"sub bond-hint\">più tempo passiamo insieme, più questo cambia — resta stronzo, ma "
                               "cambia il sapore.</div>");
    h += wrappedCard(QStringLiteral("card bond"), QStringLiteral("11 — il nostro rapporto ❤︎"),
                     QStringLiteral("a che punto siamo, io e te"), bond);
    if (!passions.isEmpty())
        h += wrappedCard(QStringLiteral("card"), QStringLiteral("11 — passioni"), QStringLiteral("quello che mi appassiona"),
                         fancy(passions));
    // One changed text is enough to show the card, and both texts are then printed on each side,
    // including the one that stayed the same.
    if (s.chiSonoChanged || s.comeParloChanged) {
        // Cut to 200 characters before escaping. The other way round, the cut could fall inside an
        // entity such as "&amp;" and leave a broken piece of it on the page.
        const auto col = [&](const QString& chi, const QString& come) {
            return QStringLiteral("<p><b>Chi sono:</b> ") + htmlEscape(chi.left(200)) +
                   QStringLiteral("</p><p style=\"margin-top:12px;\"><b>Come parlo:</b> ") + htmlEscape(come.left(200)) +
                   QStringLiteral("</p>");
        };
        h += wrappedCard(
            QStringLiteral("card"), QStringLiteral("12 — da → a"), QStringLiteral("come sono cambiato"),
            QStringLiteral("<div class=\"diff-grid\">\n<div class=\"col was\"><h3>com'ero (") +
                (s.oldestBackupAt ? htmlEscape(dayString(*s.oldestBackupAt)) : QString()) + QStringLiteral(")</h3>") +
                col(s.oldestChiSono.value_or(QStringLiteral("(vuoto)")), s.oldestComeParlo.value_or(QStringLiteral("(vuoto)"))) +
                QStringLiteral("</div>\n<div class=\"col now\"><h3>chi sono oggi</h3>") + col(s.chiSono, s.comeParlo) +
                QStringLiteral("</div>\n</div>"));
    }
    if (!recent.isEmpty())
        h += wrappedCard(QStringLiteral("card"), QStringLiteral("13 — di recente"),
                         QStringLiteral("le ultime cose che ho imparato di te"), fancy(recent));
    if (!s.foodPerDay.empty()) {
        // Starting at 1 keeps the division below from dividing by zero when every day has a count
        // of 0.
        qint64 max = 1;
        for (const auto& d : s.foodPerDay) max = std::max(max, d.count);
        QString bars;
        // The busiest day is 180px high and the others are in proportion: with a maximum of 12, a
        // count of 3 gives 45px. Fractions are dropped. A day without meals gets 0px, but the
        // style's minimum of 4px still leaves a thin bar above its label.
        for (const auto& d : s.foodPerDay)
            bars += QStringLiteral("<div class=\"bar\"><div class=\"bar-fill\" style=\"height: ") +
                    num(qint64(double(d.count) / double(max) * 180.0)) + QStringLiteral("px;\"></div><div class=\"bar-day\">") +
                    htmlEscape(d.day) + QStringLiteral("</div><div class=\"bar-count\">") + num(d.count) +
                    QStringLiteral("</div></div>");
        // The 14 in the heading is fixed text, and the loop draws every entry it is given, so the
        // length of foodPerDay has to match it.
        h += wrappedCard(QStringLiteral("card"), QStringLiteral("14 — pasti"), QStringLiteral("file mangiati negli ultimi 14 giorni"),
                         QStringLiteral("<div class=\"bars\">") + bars +
                             QStringLiteral("</div>\n<div class=\"sub\">ogni barra = un giorno · totale lifetime: ") +
                             num(s.filesEaten) + QStringLiteral(" file</div>"));
    }
    if (!milestones.isEmpty())
        h += wrappedCard(QStringLiteral("card"), QStringLiteral("15 — pietre miliari"), QStringLiteral("i miei momenti importanti"),
                         fancy(withClass(milestones, "teal")));
    // These entries are blockquotes and not list items, so they go in directly, without the list
    // that fancy() puts around the others.
    if (!lastWords.isEmpty())
        h += wrappedCard(QStringLiteral("card"), QStringLiteral("16 — le tue ultime parole"),
                         QStringLiteral("le ultime cose che mi hai scritto"), lastWords);
    h += wrappedCard(QStringLiteral("card outro"), QStringLiteral("fine"), {},
                     QStringLiteral("<div class=\"pet-emoji floating\">") + tarbikHeartSVG(180) +
                         QStringLiteral("</div>\n<h1>grazie<br>per farmi<br>crescere</h1>\n<div class=\"tag\">— ") + name +
                         QStringLiteral("</div>\n<div class=\"footer\">generato ") +
                         htmlEscape(it.toString(now.toLocalTime(), QStringLiteral("d MMM yyyy 'alle' HH:mm:ss"))) +
                         QStringLiteral(" · Ctrl+R per ricaricare</div>"));
    // Comes after the last card, since the script looks for the cards the moment it is read.
    h += QString::fromUtf8(kWrappedScript) + QStringLiteral("\n</body>\n</html>\n");
    return h;
}

}  // namespace TarbikWrapped
