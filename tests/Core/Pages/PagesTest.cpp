/*
 * Builds pages from small hand-made inputs and compares the returned HTML and JavaScript as text,
 * so no browser or network takes part. One awkward string is fed through several builders to show
 * that data stays data in each context: HTML text, attributes and script literals. Builders that
 * show ages get their current time as an argument, which keeps those results fixed. The only disk
 * path used is a per-process folder under the temp directory, removed at the end of the last test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include "Brain/Embeddings/GalaxyTimelineStore.h"
#include "Core/Pages/BrainMapPage.h"
#include "Core/Pages/ExplorerPages.h"
#include "Core/Pages/GalaxyPage.h"
#include "Core/Pages/PageText.h"
#include "Core/Pages/TextPages.h"
#include "Core/Pages/TimelinePage.h"

namespace {
// Each piece upsets a different context: quotes and the backslash a string literal, the tags an
// inline script, the line feed and U+2028 a literal in older JavaScript, and <!-- the HTML
// parser's reading of a script.
const QString kHostile = QStringLiteral("a\"b\\c</script><script>alert('x')</script>\n\u2028<!--");

// Every inline script of a page, and whether any data closed a script early: the page must hold
// exactly the scripts it was built with.
int pagesScriptCount(const QString& page) { return int(page.count(QStringLiteral("</script>"))); }
}  // namespace

TEST(PageText, EscapesForEachContext) {
    EXPECT_EQ(PageText::html("<a href=\"x\">Tom & 'Jerry'</a>"),
              "&lt;a href=&quot;x&quot;&gt;Tom &amp; &#39;Jerry&#39;&lt;/a&gt;");
    const QString js = PageText::jsString(kHostile);
    EXPECT_EQ(js, "\"a\\\"b\\\\c\\u003c/script\\u003e\\u003cscript\\u003ealert('x')\\u003c/script\\u003e\\n\\u2028\\u003c!--\"");
    EXPECT_FALSE(js.contains('<'));
    EXPECT_EQ(PageText::jsStringArray({"a", "b"}), "[\"a\",\"b\"]");
    EXPECT_EQ(PageText::fixed3(0.5556), "0.556");
    // NaN has to come out as a number: a bare nan in the script would be an unknown identifier and
    // stop it.
    EXPECT_EQ(PageText::fixed3(std::nan("")), "0.000");
}

TEST(GalaxyPage, DataGoesInAsLiteralsAndNeverClosesTheScript) {
    GalaxyPage::Data d;
    d.nodes = {{kHostile, "system", 3}, {"meteo", "weather", 1}};
    d.edges = {{kHostile, "meteo", 0.7123}};
    d.pools = {{"p1", kHostile, "gruppo", 2, 4}};
    d.kinds = {{"desire", "🌟 Desideri", 0, 2}};
    d.kindEdges = {{"desire", "meteo", 0.6}};
    // One value is enough to get the whole list: planet 0 carries 0.500, and planet 16, checked
    // below, is filled in with 0.000.
    d.planets = GalaxyPage::planetsFor({0.5});
    d.dnaEdges = {{"meteo", 2}};
    d.ascensionPath = QStringLiteral("sage\"</script>");
    d.phoenixGen = 2;
    d.info = "<b>info</b>";
    const QString page = GalaxyPage::build(d, false);
    // The hostile string alone holds two closing tags and goes in as node id, edge end and pool
    // label, so a single unescaped use would raise the count.
    EXPECT_EQ(pagesScriptCount(page), 1);
    EXPECT_TRUE(page.contains("const nodes = [{\"id\":" + PageText::jsString(kHostile) + ",\"cat\":\"system\",\"size\":3},"));
    EXPECT_TRUE(page.contains("\"s\":0.712}"));
    EXPECT_TRUE(page.contains("{\"idx\":0,\"name\":\"bio\",\"emoji\":\"🌿\",\"color\":\"#3aa67c\",\"value\":0.500}"));
    EXPECT_TRUE(page.contains("{\"idx\":16,\"name\":\"funghi\",\"emoji\":\"🍄\",\"color\":\"#d14d52\",\"value\":0.000}"));
    EXPECT_TRUE(page.contains("const ascensionPath = \"sage\\\"\\u003c/script\\u003e\";\nconst phoenixGen = 2;"));
    EXPECT_TRUE(page.contains("<div class=\"info\">&lt;b&gt;info&lt;/b&gt;</div>"));
    EXPECT_TRUE(page.contains("🔄 Ricalcola tutto"));
    EXPECT_FALSE(page.contains("⏱️ snapshot"));
    const QString snap = GalaxyPage::build(d, true);
    EXPECT_TRUE(snap.contains("⏱️ snapshot"));
    EXPECT_FALSE(snap.contains("Ricalcola"));

    // The result is script to run inside a loaded page. The window.updateDNA && guard makes it do
    // nothing on a page that has not defined the function.
    EXPECT_EQ(GalaxyPage::updateDNACall({0.1, 0.25}, QStringLiteral("x\"</script>"), 3),
              "window.updateDNA && updateDNA([0.100,0.250], \"x\\\"\\u003c/script\\u003e\", 3)");
    EXPECT_EQ(GalaxyPage::updateDNACall({}, std::nullopt, 0), "window.updateDNA && updateDNA([], \"\", 0)");
    EXPECT_EQ(GalaxyPage::updateProgressCall(3, 50), "window.updateProgress && updateProgress(3, 50)");
    EXPECT_TRUE(GalaxyPage::emptyState().contains("🧬 Calcola embedding"));
    // The empty page defines this function itself, so the call built by updateProgressCall has
    // something to reach there too.
    EXPECT_TRUE(GalaxyPage::emptyState().contains("window.updateProgress = function"));
}

TEST(GalaxyPage, RealmOfAnIntentTakesTheFirstRule) {
    // Order matters: chitchat with id ping-x gives 0, although system with id ping gives 2, so the
    // category is decided before the id. Within system the id picks the realm: 2, 3, 4 or 6 here.
    const std::vector<std::tuple<QString, QString, int>> cases = {
        {"chitchat", "ping-x", 0}, {"terminal", "trash-size", 1}, {"weather", "x", 2},     {"system", "ping", 2},
        {"system", "uuid-new", 3}, {"system", "downloads", 4},    {"evolution", "x", 5}, {"system", "dice-roll", 6},
        {"calendar", "x", 9},      {"quickAction", "x", 0}};
    for (const auto& [cat, id, realm] : cases) EXPECT_EQ(GalaxyPage::regnoIdx(cat, id), realm) << cat.toStdString() << id.toStdString();
}

TEST(TimelinePage, CardsAgesAndHostileNames) {
    const QDateTime now = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    const QString empty = TimelinePage::build({}, now);
    EXPECT_TRUE(empty.contains("⏱️ Nessuno snapshot ancora"));
    EXPECT_FALSE(empty.contains("class=\"snap\""));
    GalaxyTimelineEntry e;
    e.filename = "x');alert(1);//\"<b>.json";
    e.timestamp = now.addSecs(-61);
    e.nIntents = 52;
    e.modelName = "<i>model</i>";
    GalaxyTimelineEntry older = e;
    older.filename = "snap-2026-01-01_10-00-00.json";
    const QString page = TimelinePage::build({e, older}, now);
    EXPECT_EQ(page.count("class=\"badge\""), 1);
    EXPECT_EQ(page.count("<div class=\"snap\""), 2);
    // The name sits in a data attribute and the handler text stays constant. Entities inside an
    // onclick are decoded before its script runs, so a name written there would get its quotes
    // back and end the argument.
    EXPECT_TRUE(page.contains("data-file=\"x&#39;);alert(1);//&quot;&lt;b&gt;.json\" onclick=\"openSnap(this.dataset.file)\""));
    EXPECT_TRUE(page.contains("embedding: &lt;i&gt;model&lt;/i&gt;"));
    EXPECT_TRUE(page.contains("🧠 52 intent &nbsp;·&nbsp;"));
    // The weekday and month written out in Italian, never a pattern letter left over.
    EXPECT_TRUE(page.contains("<div class=\"snap-when\">domenica 1 marzo 2026, ")) << page.toStdString();
    EXPECT_FALSE(page.contains("EEE"));
    // Units are cut, not rounded: 2 h 59 min is still 2h and 47 h is 1gg. The -30 puts the
    // timestamp 30 s in the future, which reads as ora.
    const std::vector<std::pair<int, QString>> ages = {{59, "ora"}, {61, "1min fa"}, {2 * 3600 + 59 * 60, "2h fa"},
                                                       {47 * 3600, "1gg fa"}, {-30, "ora"}};
    for (const auto& [secs, text] : ages) EXPECT_EQ(TimelinePage::relativeAge(now.addSecs(-secs), now), text);
}

TEST(BrainMapPage, TextTravelsAsDataAndIsShownAsText) {
    const QString page = BrainMapPage::build({{"id\"1", "system", 5, {kHostile, "tab\tand\rcr"}, {}}},
                                             {{"desire", "🌟 Desideri", {}}}, {{"p", "<L>", "g", {"uno"}}});
    EXPECT_EQ(pagesScriptCount(page), 1);
    EXPECT_TRUE(page.contains("const intents = [{\"id\":\"id\\\"1\",\"cat\":\"system\",\"pri\":5,\"seeds\":[" +
                              PageText::jsString(kHostile)));
    EXPECT_TRUE(page.contains("const canned = [{\"kind\":\"desire\",\"label\":\"🌟 Desideri\",\"lines\":[]}];"));
    // The literal decodes to <L> again in the browser, so this escape protects only the script;
    // putting the label into markup needs a second one.
    EXPECT_TRUE(page.contains("\"label\":\"\\u003cL\\u003e\""));
    // Phrases are set as text; labels go through esc().
    EXPECT_TRUE(page.contains("d.textContent = t;"));
}

TEST(TextPages, MarkdownConverter) {
    EXPECT_EQ(TextPages::renderMarkdown("un **forte**, un *corsivo* e `codice`\nstessa riga\n\naltro"),
              "<p>un <strong>forte</strong>, un <em>corsivo</em> e <code>codice</code> stessa riga</p>\n<p>altro</p>");
    // A change of marker closes one list and opens another, and a plain line right after an item
    // starts a paragraph instead of continuing the item.
    EXPECT_EQ(TextPages::renderMarkdown("1. uno\n- due\ndopo"), "<ol>\n<li>uno</li>\n</ol>\n<ul>\n<li>due</li>\n</ul>\n<p>dopo</p>");
    // Only exactly three dashes make a rule, and # needs a space after it; otherwise both are
    // paragraph text, joined by a space.
    EXPECT_EQ(TextPages::renderMarkdown("----\n#titolo\n---"), "<p>---- #titolo</p>\n<hr>");
    EXPECT_EQ(TextPages::renderMarkdown("# A <b> & C\n> citazione"), "<h1>A &lt;b&gt; &amp; C</h1>\n<blockquote>citazione</blockquote>");
    EXPECT_EQ(TextPages::renderMarkdown("*(nessun diario salvato — ancora nessuna evoluzione)*"),
              "<p><em>(nessun diario salvato — ancora nessuna evoluzione)</em></p>");
    EXPECT_EQ(TextPages::renderMarkdown("<script>alert(1)</script>"), "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>");

    PersonalitySettings p;
    p.name = "Bun";
    p.interests = {"carote"};
    p.talkativeness = 0.5;
    p.spontaneousMinIntervalSec = 90.7;
    const QString md = TextPages::personalityAsMarkdown(p);
    EXPECT_TRUE(md.startsWith("# 🐾 Bun\n\n## ✨ Personalità\n\n"));
    EXPECT_TRUE(md.contains("## 🌟 Interessi\n\n- carote\n\n## ⚙️ Parametri\n\n"));
    EXPECT_TRUE(md.contains("- **Talkativeness**: `0.50` (0=zitto, 1=chiacchierone)\n"));
    // 90.7 is cut to 90, not rounded to 91.
    EXPECT_TRUE(md.contains("- **Intervallo spontanee**: 90s ÷ 240s\n"));
    EXPECT_TRUE(TextPages::wrapTextPage("<T>", "<p>x</p>").contains("<title>&lt;T&gt;</title>"));
}

TEST(TextPages, DnaPage) {
    PetStats s(QDateTime::fromString("2026-03-01T00:00:00Z", Qt::ISODate));
    s.dna.assign(17, 0.0);
    // Two equal maxima: the page must still give out a single crown.
    s.dna[3] = 0.3;
    s.dna[5] = 0.3;
    s.dna[7] = 0.004;
    s.currentEra = 4;
    s.legacyTrait = "<x>";
    s.equippedAccessories = {"halo"};
    const QDateTime now = QDateTime::fromString("2026-03-03T12:00:00Z", Qt::ISODate);
    EvolutionConfig config;
    QString page = TextPages::buildDNAHTML(s, config, "warp", now);
    EXPECT_EQ(page.count(" 👑"), 1);
    EXPECT_TRUE(page.contains("<b>Crystal</b> 👑"));
    // A bar keeps a width of 2% even where the number beside it reads 0%.
    EXPECT_TRUE(page.contains("width:2%;background:#b87333\"></div></div><div class=\"num\">0%</div>"));
    EXPECT_TRUE(page.contains("⏳ Era 4 — pronto per ascensione"));
    EXPECT_TRUE(page.contains("aging · 🌱 Standard"));
    // From 1 March 00:00 to 3 March 12:00 is 60 hours, so 2.5 days.
    EXPECT_TRUE(page.contains("2.5gg"));
    EXPECT_TRUE(page.contains("halo <small>(slot 2 max)</small>"));
    s.ascensionPath = "phoenix";
    page = TextPages::buildDNAHTML(s, config, "slow", now);
    EXPECT_TRUE(page.contains("🔥 Asceso — via del Fenice"));
    EXPECT_TRUE(page.contains("Legacy trait: <b>&lt;x&gt;</b>"));
    EXPECT_TRUE(page.contains("aging · 🐢 Lenta"));
}

TEST(ExplorerPages, SnapshotEdgesAndNames) {
    GalaxySnapshot s;
    s.timestamp = QDateTime::fromString("2026-03-01T12:00:00Z", Qt::ISODate);
    s.modelName = "gemini";
    // Similarity is the cosine: a with b gives 1 / sqrt(1.01) = 0.995, while c is at 0 to a and
    // about 0.1 to b, too low for an edge. The empty d and the three-number e cannot be compared
    // with the others and must yield no edge. Each pair appears once, a to b but not b to a.
    s.intentEmbeddings = {{"a", {1, 0}}, {"b", {1, 0.1f}}, {"c", {0, 1}}, {"d", {}}, {"e", {1, 0, 0}}};
    s.kindEmbeddings = {{"desire", {1, 0}}};
    s.intentMeta = {{"a", "system", 3}, {"b", "weather", 1}};
    s.dna = {0.2};
    const QString page = ExplorerPages::snapshot(s);
    EXPECT_TRUE(page.contains("const edges = [{\"a\":\"a\",\"b\":\"b\",\"s\":0.995}];"));
    EXPECT_TRUE(page.contains("const kindIntentEdges = [{\"k\":\"desire\",\"i\":\"a\",\"s\":1.000},{\"k\":\"desire\",\"i\":\"b\",\"s\":0.995}];"));
    EXPECT_TRUE(page.contains("const dnaEdges = [];"));
    EXPECT_TRUE(page.contains("⏱️ snapshot"));
    EXPECT_TRUE(page.contains("⏱️ dom 1 mar 2026, ")) << page.toStdString();
    EXPECT_TRUE(ExplorerPages::snapshotTitle(s).startsWith("⏱️ Snapshot · 1 mar 2026, "));

    // The process id keeps test runs going on at the same time out of each other's folder.
    GalaxyTimelineStore store(QDir::tempPath() + "/tarbik-pages-test-" + QString::number(QCoreApplication::applicationPid()));
    // A name counts only if the store lists it, so a path leading out of the folder and a
    // well-formed name with no snapshot are refused alike.
    EXPECT_FALSE(ExplorerPages::isListedSnapshotName(store, "../secrets.json"));
    EXPECT_FALSE(ExplorerPages::isListedSnapshotName(store, "snap-2026-01-01_10-00-00.json"));  // not listed
    EXPECT_FALSE(ExplorerPages::isListedSnapshotName(store, ""));
    QDir(store.baseDir()).removeRecursively();
}
