#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "Platform/DesktopSource.h"
#include "Services/Copilot/AXProbe.h"
#include "Services/Copilot/AXReader.h"
#include "support/FakeAccessibilityBus.h"
#include "support/TempHome.h"

namespace {

// One program in front (pid 4242, class "Kate"/"kate") with an active window holding a focused
// text area; the test adds more inside.
class FrontDesktop final : public DesktopSource {
public:
    std::optional<Application> front = Application{4242, QStringLiteral("Kate"), QStringLiteral("kate")};
    std::optional<std::vector<WindowEntry>> windowList() override { return std::nullopt; }
    std::optional<Application> frontmostApplication() override { return front; }
    std::optional<Application> application(int) override { return std::nullopt; }
    std::vector<Screen> screens() override { return {}; }
    Point pointerLocation() override { return {}; }
    std::optional<Rect> queryDockRect(double) override { return std::nullopt; }
    bool desktopIconsReadable() override { return false; }
    std::vector<Rect> queryDesktopIcons(double) override { return {}; }
};

struct ReaderFixture {
    std::shared_ptr<FakeAccessibilityBus> bus = std::make_shared<FakeAccessibilityBus>();
    std::shared_ptr<FrontDesktop> desktop = std::make_shared<FrontDesktop>();
    ReaderFixture() {
        using B = AccessibilityBus;
        bus->apps = {QStringLiteral("/app")};
        bus->add(QStringLiteral("/app"), 75).pid = 4242;
        bus->add(QStringLiteral("/win"), B::roleFrame, QStringLiteral("/app")).states = FakeAccessibilityBus::bit(B::stateActive);
        AXReader::setSources(bus, desktop);
    }
    ~ReaderFixture() { AXReader::setSources(nullptr, nullptr); }
    FakeAccessibilityBus::Item& field(const QString& path, int role, const QString& text, bool focused = false) {
        auto& it = bus->add(path, role, QStringLiteral("/win"));
        it.text = text;
        if (focused) it.states |= FakeAccessibilityBus::bit(AccessibilityBus::stateFocused);
        return it;
    }
};

}  // namespace

TEST(AXReader, TheFocusedTextAndItsSelection) {
    ReaderFixture f;
    const QString body = QStringLiteral("Caro Marco, ci vediamo martedì 13 oppure mercoledì 14 come detto.");
    f.field(QStringLiteral("/edit"), AccessibilityBus::roleText, body, true).selection = QStringLiteral(" martedì 13 ");
    const auto ctx = AXReader::readFocused(8000);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->appName, QStringLiteral("Kate"));
    EXPECT_EQ(ctx->bundleID, QStringLiteral("kate"));
    EXPECT_EQ(ctx->text, body);
    EXPECT_EQ(ctx->selectedText, QStringLiteral(" martedì 13 "));
    EXPECT_EQ(ctx->channel, AXReader::Channel::accessibility);
    EXPECT_FALSE(ctx->truncated);
}

TEST(AXReader, AShortFocusedValueGivesWayToTheWalkedWindow) {
    ReaderFixture f;
    f.field(QStringLiteral("/short"), AccessibilityBus::roleEntry, QStringLiteral("ciao"), true);
    f.field(QStringLiteral("/area"), AccessibilityBus::roleText, QString(60, QLatin1Char('e')));
    f.field(QStringLiteral("/label"), AccessibilityBus::roleLabel, QStringLiteral("etichetta"));
    const auto ctx = AXReader::readFocused(8000);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->text, QStringLiteral("ciao ") + QString(60, QLatin1Char('e')));

    // A cut at the limit: one character more than allowed is truncated, exactly the limit is not.
    ReaderFixture g;
    g.field(QStringLiteral("/big"), AccessibilityBus::roleText, QString(8001, QLatin1Char('x')), true);
    const auto big = AXReader::readFocused(8000);
    EXPECT_EQ(big->text.size(), 8000);
    EXPECT_TRUE(big->truncated);
}

TEST(AXReader, APageNamesItsTitleAndAddressAndItsTextIsFolded) {
    using B = AccessibilityBus;
    const QString title = QStringLiteral("Meteo Roma — previsioni");
    const QString url = QStringLiteral("https://meteo.example/roma");
    const QString spaced = QStringLiteral("  Domani  pioggia,\n\n\tventi forti\r\n da nord-ovest e mare molto mosso.  ");
    const QString folded = QStringLiteral("Domani pioggia, venti forti da nord-ovest e mare molto mosso.");
    struct Case {
        const char* what;
        int role;                      // the page's role
        QMap<QString, QString> attributes;
        QString pageName;
        QString fieldText;             // a focused field inside the page; empty: the page itself is focused
        QString pageText;
        bool inFrame;                  // the focus sits in a frame inside the page
        QString text;
        std::optional<QString> title, url;
    };
    const std::vector<Case> cases = {
        {"a field on a page (Firefox)", B::roleDocumentWeb, {{"DocURL", url}}, title, spaced, QString(), false,
         folded, title, url},
        {"the page focused (Chromium's URI)", B::roleDocumentWeb, {{"URI", url}, {"DocType", "html"}}, title,
         QString(), spaced, false, folded, title, url},
        {"a frame inside the page: the page's own title and address", B::roleDocumentFrame, {{"DocURL", url}},
         title, spaced, QString(), true, folded, title, url},
        {"no text: title and address", B::roleDocumentWeb, {{"DocURL", url}}, title, QString(), QString(), false,
         title + QStringLiteral(" — ") + url, title, url},
        {"no text, a blank title: the address alone", B::roleDocumentWeb, {{"DocURL", url}},
         QStringLiteral(" \n "), QString(), QString(), false, url, std::nullopt, url},
        {"no text and nothing named", B::roleDocumentWeb, {}, QString(), QString(), QString(), false, QString(),
         std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderFixture f;
        auto& page = f.bus->add(QStringLiteral("/page"), c.role, QStringLiteral("/win"));
        page.name = c.pageName;
        page.document = c.attributes;
        page.text = c.pageText;
        QString parent = QStringLiteral("/page");
        if (c.inFrame) {
            auto& frame = f.bus->add(QStringLiteral("/frame"), B::roleDocumentWeb, parent);
            frame.name = QStringLiteral("annuncio");
            frame.document = {{QStringLiteral("DocURL"), QStringLiteral("https://ads.example/")}};
            parent = QStringLiteral("/frame");
        }
        if (!c.fieldText.isEmpty()) {
            auto& field = f.bus->add(QStringLiteral("/field"), B::roleEntry, parent);
            field.text = c.fieldText;
            field.states |= FakeAccessibilityBus::bit(B::stateFocused);
        } else {
            page.states |= FakeAccessibilityBus::bit(B::stateFocused);
        }
        const auto ctx = AXReader::readFocused(8000);
        ASSERT_TRUE(ctx);
        EXPECT_EQ(ctx->text, c.text);
        EXPECT_EQ(ctx->title, c.title);
        EXPECT_EQ(ctx->url, c.url);
        EXPECT_FALSE(ctx->truncated);
    }
}

TEST(AXReader, DocumentsAreFoldedAndCutOnTheFoldedText) {
    using B = AccessibilityBus;
    {
        // A page is cut as read, then folded: whatever reaches the limit counts as cut.
        ReaderFixture f;
        auto& page = f.bus->add(QStringLiteral("/page"), B::roleDocumentWeb, QStringLiteral("/win"));
        page.text = QString(60, QLatin1Char('p'));
        page.states |= FakeAccessibilityBus::bit(B::stateFocused);
        page.selection = QStringLiteral(" due\n  parole ");
        auto ctx = AXReader::readFocused(60);
        EXPECT_EQ(ctx->text, QString(60, QLatin1Char('p')));
        EXPECT_TRUE(ctx->truncated);
        EXPECT_EQ(ctx->selectedText, QStringLiteral("due parole"));
        page.text = QString(58, QLatin1Char('p')) + QStringLiteral("\n\n  q");
        ctx = AXReader::readFocused(60);
        EXPECT_EQ(ctx->text, QString(58, QLatin1Char('p')));
        EXPECT_FALSE(ctx->truncated);
    }
    {
        // An office document is folded first and cut after; it names no title or address.
        ReaderFixture f;
        auto& doc = f.bus->add(QStringLiteral("/doc"), B::roleDocumentText, QStringLiteral("/win"));
        doc.name = QStringLiteral("relazione.odt");
        doc.document = {{QStringLiteral("DocURL"), QStringLiteral("file:///tmp/relazione.odt")}};
        auto& para = f.bus->add(QStringLiteral("/para"), B::roleParagraph, QStringLiteral("/doc"));
        para.text = QString(30, QLatin1Char('a')) + QStringLiteral("\n\n\n\n") + QString(30, QLatin1Char('b'));
        para.states |= FakeAccessibilityBus::bit(B::stateFocused);
        para.selection = QStringLiteral("  \n ");
        auto ctx = AXReader::readFocused(61);
        EXPECT_EQ(ctx->text, QString(30, QLatin1Char('a')) + QLatin1Char(' ') + QString(30, QLatin1Char('b')));
        EXPECT_FALSE(ctx->truncated);
        EXPECT_FALSE(ctx->selectedText);
        EXPECT_FALSE(ctx->title);
        EXPECT_FALSE(ctx->url);
        ctx = AXReader::readFocused(60);
        EXPECT_EQ(ctx->text.size(), 60);
        EXPECT_TRUE(ctx->truncated);
    }
    {
        // Outside a document the text stays as written, line breaks and all.
        ReaderFixture f;
        const QString lines = QStringLiteral("Caro Marco,\n\nci vediamo martedì 13 oppure mercoledì 14.\n");
        f.field(QStringLiteral("/edit"), B::roleText, lines, true);
        EXPECT_EQ(AXReader::readFocused(8000)->text, lines);
    }
}

TEST(AXReader, APageReadsAsItShowsWithoutTheTabBehindIt) {
    // A browser window as Firefox shows it: two tabs' pages side by side, the one behind not on the
    // screen; the page's text holds a mark for each element inside it.
    using B = AccessibilityBus;
    const QChar mark(0xFFFC);
    ReaderFixture f;
    f.bus->add(QStringLiteral("/tabs"), 39, QStringLiteral("/win"));
    auto& page = f.bus->add(QStringLiteral("/page"), B::roleDocumentWeb, QStringLiteral("/tabs"));
    page.name = QStringLiteral("Pagina di prova");
    page.document = {{QStringLiteral("DocURL"), QStringLiteral("file:///tmp/x/page.html")}};
    page.states |= FakeAccessibilityBus::bit(B::stateFocused);
    page.text = QStringList(6, QString(mark)).join(QLatin1Char('\n'));
    f.bus->add(QStringLiteral("/h1"), B::roleHeading, QStringLiteral("/page")).text = QStringLiteral("Ricetta della torta");
    f.bus->add(QStringLiteral("/p1"), B::roleParagraph, QStringLiteral("/page")).text =
        QStringLiteral("Mescolate la farina con ") + mark + QStringLiteral(" intere.");
    f.bus->add(QStringLiteral("/link"), 88, QStringLiteral("/p1")).text = QStringLiteral("tre uova");
    f.bus->add(QStringLiteral("/div"), 85, QStringLiteral("/page")).text = QStringLiteral("Infornate per quaranta minuti.");
    f.bus->add(QStringLiteral("/label"), B::roleLabel, QStringLiteral("/page")).text = QStringLiteral("Nota ") + mark;
    f.bus->add(QStringLiteral("/note"), B::roleEntry, QStringLiteral("/label")).text = QString();
    f.bus->add(QStringLiteral("/img"), 27, QStringLiteral("/page"));
    // Scrolled out of view: not showing, yet part of the page.
    auto& below = f.bus->add(QStringLiteral("/below"), B::roleParagraph, QStringLiteral("/page"));
    below.states = 0;
    below.text = QStringLiteral("Servite fredda.");
    auto& behind = f.bus->add(QStringLiteral("/behind"), B::roleDocumentWeb, QStringLiteral("/tabs"));
    behind.states = 0;
    behind.text = QString(mark);
    f.bus->add(QStringLiteral("/error"), B::roleParagraph, QStringLiteral("/behind")).text =
        QStringLiteral("Firefox can't connect to the server");

    const auto ctx = AXReader::readFocused(8000);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->channel, AXReader::Channel::browser);
    EXPECT_EQ(ctx->text, QStringLiteral("Ricetta della torta Mescolate la farina con tre uova intere. "
                                        "Infornate per quaranta minuti. Nota Servite fredda."));
    EXPECT_EQ(std::count(f.bus->textReads.begin(), f.bus->textReads.end(), QStringLiteral("/error")), 0);
    EXPECT_EQ(std::count(f.bus->textReads.begin(), f.bus->textReads.end(), QStringLiteral("/link")), 1);

    // Outside a page too: the tab behind a program's tab bar is not read.
    ReaderFixture g;
    g.field(QStringLiteral("/short"), B::roleEntry, QStringLiteral("ciao"), true);
    g.bus->add(QStringLiteral("/shown"), 39, QStringLiteral("/win"));
    g.bus->add(QStringLiteral("/area"), B::roleText, QStringLiteral("/shown")).text = QString(50, QLatin1Char('v'));
    g.bus->add(QStringLiteral("/hidden"), 39, QStringLiteral("/win")).states = 0;
    g.bus->add(QStringLiteral("/old"), B::roleText, QStringLiteral("/hidden")).text = QString(50, QLatin1Char('h'));
    EXPECT_EQ(AXReader::readFocused(8000)->text, QStringLiteral("ciao ") + QString(50, QLatin1Char('v')));
}

TEST(AXReader, AFocusedElementHoldingOthersGivesTheirWordsNotTheirMarks) {
    using B = AccessibilityBus;
    const QChar mark(0xFFFC);
    ReaderFixture f;
    auto& page = f.bus->add(QStringLiteral("/page"), B::roleDocumentWeb, QStringLiteral("/win"));
    page.name = QStringLiteral("Ricette");
    page.states |= FakeAccessibilityBus::bit(B::stateFocused);
    page.text = QString(mark) + mark;
    // A selection across two paragraphs, as the page's own text gives it.
    page.selection = QString(mark) + mark;
    // A page whose elements the browser has not listed yet: nothing but its title.
    auto ctx = AXReader::readFocused(8000);
    ASSERT_TRUE(ctx);
    EXPECT_EQ(ctx->text, QStringLiteral("Ricette"));
    EXPECT_FALSE(ctx->selectedText);

    f.bus->add(QStringLiteral("/h"), B::roleHeading, QStringLiteral("/page")).text = QStringLiteral("Torta");
    auto& p = f.bus->add(QStringLiteral("/p"), B::roleParagraph, QStringLiteral("/page"));
    p.text = QStringLiteral("con ") + mark + QStringLiteral(" intere");
    p.states = 0;  // scrolled out of view
    f.bus->add(QStringLiteral("/a"), 88, QStringLiteral("/p")).text = QStringLiteral("tre uova");
    ctx = AXReader::readFocused(8000);
    EXPECT_EQ(ctx->text, QStringLiteral("Torta con tre uova intere"));
}

TEST(AXReader, EmbeddedElementsReadInPlaceOfTheirMarks) {
    using B = AccessibilityBus;
    const QChar mark(0xFFFC);
    struct Child {
        int role;
        QString text;
        bool showing = true;
    };
    struct Case {
        const char* what;
        QString text;  // the paragraph's own text
        std::vector<Child> children;
        QStringList display;
    };
    const std::vector<Case> cases = {
        {"a mark for each child, in order", QStringLiteral("a ") + mark + QStringLiteral(" b ") + mark + QStringLiteral(" c"),
         {{88, QStringLiteral("uno")}, {88, QStringLiteral("due")}},
         {QStringLiteral("a "), QStringLiteral("uno"), QStringLiteral(" b "), QStringLiteral("due"), QStringLiteral(" c")}},
        {"a hidden child: its mark goes, the words around it stay", QStringLiteral("a ") + mark + QStringLiteral(" b"),
         {{88, QStringLiteral("nascosto"), false}}, {QStringLiteral("a "), QStringLiteral(" b")}},
        {"more marks than children", mark + QStringLiteral("x") + mark + QStringLiteral("y"), {{88, QStringLiteral("uno")}},
         {QStringLiteral("uno"), QStringLiteral("x"), QStringLiteral("y")}},
        {"more children than marks: the rest read as the window's", QStringLiteral("a") + mark,
         {{88, QStringLiteral("uno")}, {88, QStringLiteral("fuori")}, {B::roleLabel, QStringLiteral("etichetta")}},
         {QStringLiteral("a"), QStringLiteral("uno"), QStringLiteral("etichetta")}},
        {"only line breaks between marks", QString(mark) + QStringLiteral("\n \n") + mark,
         {{B::roleHeading, QStringLiteral("titolo")}, {85, QStringLiteral("corpo")}},
         {QStringLiteral("titolo"), QStringLiteral("corpo")}},
        {"no marks: the children are the window's", QStringLiteral("testo"), {{88, QStringLiteral("link")},
         {B::roleParagraph, QStringLiteral("paragrafo")}}, {QStringLiteral("testo"), QStringLiteral("paragrafo")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeAccessibilityBus bus;
        bus.add(QStringLiteral("/p"), B::roleParagraph).text = c.text;
        int i = 0;
        for (const Child& ch : c.children) {
            auto& it = bus.add(QStringLiteral("/c%1").arg(i++), ch.role, QStringLiteral("/p"));
            it.text = ch.text;
            if (!ch.showing) it.states = 0;
        }
        QStringList editable, display;
        qsizetype total = 0;
        AXReader::collectText(bus, bus.node(QStringLiteral("/p")), editable, display, total, 0, 8000);
        EXPECT_EQ(display, c.display);
        EXPECT_TRUE(editable.isEmpty());
    }
}

TEST(AXReader, FoldingTouchesOnlySpacesTabsAndLineBreaks) {
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral(" \t\r\n "), QStringLiteral("")},
        {QStringLiteral("a\r\n\tb  c"), QStringLiteral("a b c")},
        {QStringLiteral("\u00a0a\u00a0 b "), QStringLiteral("\u00a0a\u00a0 b")},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(AXReader::normalizeWS(in), out) << in.toStdString();
}

TEST(AXReader, NeverReadsPasswordsTerminalsOrBlockedPrograms) {
    {
        // A focused password field: nothing of the window is read, not even its other fields.
        ReaderFixture f;
        f.field(QStringLiteral("/pw"), AccessibilityBus::rolePasswordText, QStringLiteral("segreto-123"), true);
        f.field(QStringLiteral("/area"), AccessibilityBus::roleText, QString(80, QLatin1Char('t')));
        const auto ctx = AXReader::readFocused(8000);
        ASSERT_TRUE(ctx);
        EXPECT_TRUE(ctx->text.isEmpty());
        EXPECT_FALSE(ctx->selectedText);
        EXPECT_TRUE(f.bus->textReads.empty());
    }
    {
        // A password field met by the window walk is skipped.
        ReaderFixture f;
        f.field(QStringLiteral("/user"), AccessibilityBus::roleEntry, QStringLiteral("mario"), true);
        f.field(QStringLiteral("/pw"), AccessibilityBus::rolePasswordText, QStringLiteral("segreto-123"));
        f.field(QStringLiteral("/note"), AccessibilityBus::roleLabel, QString(50, QLatin1Char('n')));
        const auto ctx = AXReader::readFocused(8000);
        EXPECT_FALSE(ctx->text.contains(QStringLiteral("segreto")));
        EXPECT_EQ(std::count(f.bus->textReads.begin(), f.bus->textReads.end(), QStringLiteral("/pw")), 0);
    }
}

TEST(AXReader, FileManagersSettingsTerminalsAndPasswordManagersAreNeverRead) {
    // The window's class and instance names as these programs set them (X11 WM_CLASS).
    struct Case {
        const char* name;    // class
        const char* bundle;  // instance
        bool read;
    };
    const Case cases[] = {
        {"KeePassXC", "keepassxc", false},
        {"Gnome-terminal", "gnome-terminal-server", false},
        {"Tarbik", "tarbik", false},
        {"Pcmanfm", "pcmanfm", false},
        {"pcmanfm-qt", "pcmanfm-qt", false},
        {"Caja", "caja", false},
        {"Nemo", "nemo", false},
        {"Org.gnome.Nautilus", "org.gnome.Nautilus", false},
        {"Nautilus", "nautilus", false},
        {"Thunar", "thunar", false},
        {"dolphin", "dolphin", false},
        {"Gnome-control-center", "gnome-control-center", false},
        {"systemsettings", "systemsettings", false},
        {"Xfce4-settings-manager", "xfce4-settings-manager", false},
        {"Mate-control-center", "mate-control-center", false},
        {"Cinnamon-settings.py", "cinnamon-settings.py", false},
        // The programs beside them are read as ever.
        {"Mousepad", "mousepad", true},
        {"Pluma", "pluma", true},
        {"Engrampa", "engrampa", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bundle);
        ReaderFixture f;
        f.desktop->front = DesktopSource::Application{4242, QString::fromLatin1(c.name), QString::fromLatin1(c.bundle)};
        f.field(QStringLiteral("/edit"), AccessibilityBus::roleText, QStringLiteral("/home/anna/Documenti/progetto-segreto/"),
                true);
        const auto ctx = AXReader::readFocused(8000);
        ASSERT_TRUE(ctx);
        EXPECT_EQ(ctx->text.isEmpty(), !c.read);
        EXPECT_EQ(f.bus->textReads.empty(), !c.read);
    }
    // Without a window manager the program is known to the bus alone, by its own name.
    for (const char* app : {"pcmanfm", "Thunar", "gnome-control-center"}) {
        SCOPED_TRACE(app);
        ReaderFixture f;
        f.desktop->front.reset();
        f.bus->items[QStringLiteral("/app")].name = QString::fromLatin1(app);
        f.field(QStringLiteral("/edit"), AccessibilityBus::roleText, QString(80, QLatin1Char('s')), true);
        const auto ctx = AXReader::readFocused(8000);
        ASSERT_TRUE(ctx);
        EXPECT_TRUE(ctx->text.isEmpty());
        EXPECT_TRUE(f.bus->textReads.empty());
    }
}

TEST(AXReader, APageOrAnOfficeDocumentIsReadUnderItsOwnChannel) {
    using B = AccessibilityBus;
    struct Case {
        const char* what;
        int container;  // what the focused field sits in; 0: the window itself
        AXReader::Channel channel;
    };
    const Case cases[] = {
        {"an editor's text", 0, AXReader::Channel::accessibility},
        {"a field on a web page", B::roleDocumentWeb, AXReader::Channel::browser},
        {"a frame inside a page", B::roleDocumentFrame, AXReader::Channel::browser},
        {"a paragraph of a text document", B::roleDocumentText, AXReader::Channel::office},
        {"a cell of a spreadsheet", B::roleDocumentSpreadsheet, AXReader::Channel::office},
        {"a slide", B::roleDocumentPresentation, AXReader::Channel::office},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderFixture f;
        QString parent = QStringLiteral("/win");
        if (c.container) {
            f.bus->add(QStringLiteral("/doc"), c.container, parent);
            parent = QStringLiteral("/doc");
        }
        auto& field = f.bus->add(QStringLiteral("/field"), B::roleParagraph, parent);
        field.text = QStringLiteral("Il preventivo va mandato entro venerdì, con le quantità aggiornate.");
        field.states |= FakeAccessibilityBus::bit(B::stateFocused);
        const auto ctx = AXReader::readFocused(8000);
        ASSERT_TRUE(ctx);
        EXPECT_EQ(ctx->channel, c.channel);
        EXPECT_FALSE(ctx->text.isEmpty());
    }
}

TEST(AXReader, APagesTitleAndAddressAreBoundLikeItsText) {
    using B = AccessibilityBus;
    const int limit = 100;
    struct Case {
        const char* what;
        QString title, url;
        QString text;
        std::optional<QString> titleRead, urlRead;
        bool truncated;
    };
    const QString hugeTitle = QString(200'000, QLatin1Char('T'));
    const QString hugeUrl = QStringLiteral("https://x.example/?q=") + QString(200'000, QLatin1Char('u'));
    const QString shortUrl = QStringLiteral("https://x.example/");
    const std::vector<Case> cases = {
        {"a huge title, no text", hugeTitle, shortUrl, QString(limit, QLatin1Char('T')), QString(limit, QLatin1Char('T')),
         shortUrl, true},
        {"a huge address, no title", QString(), hugeUrl, hugeUrl.left(limit), std::nullopt, hugeUrl.left(limit), true},
        {"a title of exactly the limit", QString(limit, QLatin1Char('t')), QString(),
         QString(limit, QLatin1Char('t')), QString(limit, QLatin1Char('t')), std::nullopt, true},
        {"a short title and address", QStringLiteral("Notizie"), shortUrl,
         QStringLiteral("Notizie — ") + shortUrl, QStringLiteral("Notizie"), shortUrl, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReaderFixture f;
        auto& page = f.bus->add(QStringLiteral("/page"), B::roleDocumentWeb, QStringLiteral("/win"));
        page.name = c.title;
        if (!c.url.isEmpty()) page.document = {{QStringLiteral("DocURL"), c.url}};
        page.states |= FakeAccessibilityBus::bit(B::stateFocused);
        const auto ctx = AXReader::readFocused(limit);
        ASSERT_TRUE(ctx);
        EXPECT_EQ(ctx->text, c.text);
        EXPECT_EQ(ctx->title, c.titleRead);
        EXPECT_EQ(ctx->url, c.urlRead);
        EXPECT_EQ(ctx->truncated, c.truncated);
    }
}

TEST(AXReader, NoProgramInFrontIsNoContextAndReadsComeBackInOrderOnTheMainThread) {
    ReaderFixture f;
    f.desktop->front.reset();
    f.bus->items[QStringLiteral("/win")].states = 0;
    EXPECT_FALSE(AXReader::readFocused(8000));

    f.bus->items[QStringLiteral("/win")].states = FakeAccessibilityBus::bit(AccessibilityBus::stateActive);
    f.bus->items[QStringLiteral("/app")].name = QStringLiteral("Kate");
    std::vector<int> order;
    bool main = true;
    QEventLoop loop;
    for (int i = 1; i <= 2; ++i)
        AXReader::readFocusedAsync(8000, [&, i](std::optional<AXReader::Context> ctx) {
            main = main && QThread::currentThread() == QCoreApplication::instance()->thread();
            EXPECT_TRUE(ctx);
            order.push_back(i);
            if (order.size() == 2) loop.quit();
        });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(main);
}

TEST(AXReader, AProgramThatAnswersSlowlyCostsAtMostTheReadTimeOut) {
    TempHome home;
    home.defaults().setDouble(QStringLiteral("ambient.browserReadTimeoutSec"), 0.3);
    ReaderFixture f;
    // The focused field comes after sixty others, each slow to list its children: six seconds to
    // read them all, against the read's 0.3 s and the slack a busy machine needs.
    for (int i = 0; i < 60; ++i) f.bus->add(QStringLiteral("/x%1").arg(i), AccessibilityBus::roleLabel, QStringLiteral("/win"));
    f.field(QStringLiteral("/edit"), AccessibilityBus::roleText, QString(80, QLatin1Char('s')), true);
    f.bus->delayMs = 100;
    QElapsedTimer t;
    t.start();
    const auto ctx = AXReader::readFocused(8000);
    ASSERT_TRUE(ctx);
    EXPECT_TRUE(ctx->timedOut);
    EXPECT_TRUE(ctx->text.isEmpty());
    EXPECT_LT(t.elapsed(), 3000);
}

TEST(AXProbe, ShowsTheFocusedElementsOwnValueAndTheWholeWindowWalk) {
    using B = AccessibilityBus;
    // An editor with an empty text area in focus under a banner: the banner is the window's text,
    // never the focused element's value.
    ReaderFixture f;
    f.field(QStringLiteral("/banner"), B::roleLabel, QStringLiteral("Attenzione: stai usando l'account root"));
    f.field(QStringLiteral("/area"), B::roleText, QString(), true);
    // Two equal labels side by side stay two; a label 14 levels down is walked, one 15 down is not.
    f.field(QStringLiteral("/pos1"), B::roleLabel, QStringLiteral("Riga 1"));
    f.field(QStringLiteral("/pos2"), B::roleLabel, QStringLiteral("Riga 1"));
    QString parent = QStringLiteral("/win");
    for (int depth = 1; depth <= 13; ++depth) {
        const QString path = QStringLiteral("/g%1").arg(depth);
        f.bus->add(path, 0, parent);  // a plain container
        parent = path;
    }
    f.bus->add(QStringLiteral("/deep14"), B::roleLabel, parent).text = QStringLiteral("quattordici");
    f.bus->add(QStringLiteral("/deep15"), B::roleLabel, QStringLiteral("/deep14")).text = QStringLiteral("quindici");
    // A password field met by the walk is skipped.
    f.field(QStringLiteral("/pw"), B::rolePasswordText, QStringLiteral("segreto-123"));

    AXProbe::Snap s = AXProbe::snapshot();
    EXPECT_EQ(s.app, QStringLiteral("Kate"));
    EXPECT_EQ(s.bundle, QStringLiteral("kate"));
    EXPECT_EQ(s.focusedRole, QStringLiteral("text"));
    EXPECT_EQ(s.focusedValue, QString());
    EXPECT_EQ(s.windowText, QStringLiteral("Attenzione: stai usando l'account root Riga 1 Riga 1 quattordici"));
    const QString shown = s.render();
    EXPECT_FALSE(shown.contains(QStringLiteral("valore:")));
    EXPECT_TRUE(shown.contains(QStringLiteral("📄 testo finestra (walk): Attenzione: stai usando l'account root Riga 1")));

    // Text in the field: its own value, its selection; a focused password shows its role only.
    f.bus->items[QStringLiteral("/area")].text = QStringLiteral("Caro Marco,\nci vediamo martedì");
    f.bus->items[QStringLiteral("/area")].selection = QStringLiteral("martedì");
    s = AXProbe::snapshot();
    EXPECT_EQ(s.focusedValue, QStringLiteral("Caro Marco,\nci vediamo martedì"));
    EXPECT_EQ(s.selected, QStringLiteral("martedì"));
    EXPECT_TRUE(s.render().contains(QStringLiteral("   valore:    Caro Marco, ⏎ ci vediamo martedì\n")));
    f.bus->items[QStringLiteral("/area")].states &= ~FakeAccessibilityBus::bit(B::stateFocused);
    f.bus->items[QStringLiteral("/pw")].states |= FakeAccessibilityBus::bit(B::stateFocused);
    s = AXProbe::snapshot();
    EXPECT_EQ(s.focusedRole, QStringLiteral("password text"));
    EXPECT_TRUE(s.focusedValue.isEmpty());
    EXPECT_FALSE(s.render().contains(QStringLiteral("segreto")));
}
