#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include "UI/Windows/ChatHistory/BubbleRow.h"
#include "UI/Windows/ChatHistory/GrowingTextView.h"
#include "UI/Windows/ChatHistory/SpinningRegnoView.h"
#include "support/TempHome.h"

namespace {
ChatMessage msg(const QString& text, bool user, std::optional<QString> source = std::nullopt) {
    return ChatMessage{QDateTime::currentDateTimeUtc(), user, text, std::move(source)};
}
}  // namespace

TEST(BubbleRow, RelativeTime) {
    const QDateTime now(QDate(2024, 5, 10), QTime(12, 0), Qt::UTC);
    struct Case { qint64 secondsAgo; const char* text; };
    const Case cases[] = {
        {30, "ora"},           {59 * 60, "59 min fa"}, {60 * 60, "1 ore fa"},  {119 * 60, "1 ore fa"},
        {1439 * 60, "23 ore fa"}, {1440 * 60, "ieri"},  {2879 * 60, "ieri"},    {2880 * 60, "2 g fa"},
        {10079 * 60, "6 g fa"},   {-60, "ora"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BubbleRow::relativeTime(now.addSecs(-c.secondsAgo), now), QString::fromUtf8(c.text))
            << c.secondsAgo;
    // A week or more: the date itself.
    const QString old = BubbleRow::relativeTime(now.addSecs(-10080 * 60), now);
    EXPECT_TRUE(old.startsWith("3 ")) << old.toStdString();
}

TEST(BubbleRow, SavedFileLinksToItsFolder) {
    TempHome home;
    const QString docs = home.path() + "/Documents/Tarbik";
    struct Case { const char* text; std::optional<QString> source; const char* name; QString folder; };
    const Case cases[] = {
        {"ho salvato report.md per te", std::nullopt, "report.md", docs},
        {"la trascrizione è in audio_1.txt", std::nullopt, "audio_1.txt", docs + "/trascrizioni"},
        {"fatto: note.json", QString("worker"), "note.json", docs + "/worker"},
        {"lavoro finito, vedi a(1).csv", std::nullopt, "a(1).csv", docs + "/worker"},
        {"il mio file.pdf", std::nullopt, "file.pdf", docs},
    };
    for (const auto& c : cases) {
        const auto saved = BubbleRow::savedFileName(msg(c.text, false, c.source));
        ASSERT_TRUE(saved) << c.text;
        EXPECT_EQ(saved->name, c.name);
        EXPECT_EQ(saved->folder, c.folder);
    }
    EXPECT_FALSE(BubbleRow::savedFileName(msg("ecco Report.PDF", false)));
}

TEST(BubbleRow, CaptionsAndMarkdown) {
    const auto pet = msg("**ciao** <b>non html</b>", false, QString("local"));
    EXPECT_EQ(BubbleRow::caption(pet, std::nullopt), "ora · 🏠 locale");
    // Markup typed by a model stays text.
    const QString html = BubbleRow::petHtml(pet, Qt::black);
    EXPECT_TRUE(html.contains("&lt;b&gt;non html&lt;/b&gt;"));
    EXPECT_TRUE(html.contains("font-weight")) << html.toStdString();

    EXPECT_EQ(BubbleRow::caption(msg("<i>ciao</i>", true, QString("cloud")), std::nullopt), "ora");
    EXPECT_EQ(BubbleRow::caption(msg("dopo", true), QString("in coda: ti rispondo appena posso")),
              "in coda: ti rispondo appena posso");
    EXPECT_EQ(BubbleRow::sourceLabel("worker"), "worker");
}

TEST(GrowingTextView, ReturnSendsShiftReturnBreaksEscapeCloses) {
    GrowingTextView v;
    v.resize(300, 40);
    QStringList sent;
    int escapes = 0;
    v.onSubmit = [&](const QString& t) { sent << t; };
    v.onEscape = [&] { ++escapes; };
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty());
    const int oneLine = v.contentHeight();
    QTest::keyClicks(&v, "uno");
    QTest::keyClick(&v, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&v, "due");
    EXPECT_GT(v.contentHeight(), oneLine);
    QTest::keyClick(&v, Qt::Key_Return);
    EXPECT_EQ(sent, QStringList{"uno\ndue"});
    QTest::keyClick(&v, Qt::Key_Escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(v.toPlainText(), "uno\ndue");
}

TEST(BubbleRow, UnbrokenRunsGetInvisibleBreaksAndWordsStayWhole) {
    const QChar zwsp(0x200B);
    const QString family = QStringLiteral("👨‍👩‍👧");
    // Ordinary text, a word of forty letters and a short link are left as they are.
    for (const QString& t : {QString("ciao, come stai? tutto bene 🙂"), QString(40, u'p'),
                             QString("vedi https://example.org/a/b")})
        EXPECT_EQ(BubbleRow::withBreakOpportunities(t), t) << t.toStdString();

    const QString hash = "sha: " + QString(600, u'f') + " fine";
    const QString broken = BubbleRow::withBreakOpportunities(hash);
    EXPECT_GE(broken.count(zwsp), 30);
    EXPECT_EQ(QString(broken).remove(zwsp), hash);
    EXPECT_TRUE(broken.startsWith("sha: ffff") && broken.endsWith("ff fine"));

    // Breaks fall between characters: every piece of a run of emoji sequences is whole sequences.
    const QString emoji = family.repeated(60);
    const QStringList pieces = BubbleRow::withBreakOpportunities(emoji).split(zwsp);
    EXPECT_GT(pieces.size(), 1);
    for (const QString& p : pieces) EXPECT_EQ(p, family.repeated(p.size() / family.size()));
}

TEST(GrowingTextView, HoldsAtMostALineAndSaysWhenAPasteWasCut) {
    GrowingTextView v;
    v.resize(300, 40);
    int cuts = 0;
    v.onTextCut = [&] { ++cuts; };
    QTest::keyClicks(&v, "ciao ");
    // A paste that fits goes in whole, in place.
    QApplication::clipboard()->setText("tarbik");
    v.paste();
    EXPECT_EQ(v.toPlainText(), "ciao tarbik");
    EXPECT_EQ(cuts, 0);

    // One that does not keeps what was typed and as much of itself as fits.
    v.selectAll();
    QTest::keyClicks(&v, "ciao ");
    QApplication::clipboard()->setText(QString(600'000, u'x'));
    v.paste();
    EXPECT_EQ(v.toPlainText(), "ciao " + QString(GrowingTextView::kMaxLength - 5, u'x'));
    EXPECT_EQ(cuts, 1);
    EXPECT_EQ(v.wordWrapMode(), QTextOption::WrapAnywhere);  // the unbroken run wraps cheaply

    // Full: a typed letter, a line break or half of an emoji does not go in.
    QTest::keyClicks(&v, "z");
    QTest::keyClick(&v, Qt::Key_Return, Qt::ShiftModifier);
    v.textCursor().deletePreviousChar();
    QApplication::clipboard()->setText("😀");
    v.paste();
    EXPECT_EQ(v.textLength(), GrowingTextView::kMaxLength - 1);
    EXPECT_FALSE(v.toPlainText().endsWith(QChar(0xD83D)));
    EXPECT_EQ(cuts, 4);

    // Replacing the selection frees its room; ordinary text wraps at words again.
    v.selectAll();
    QApplication::clipboard()->setText("di nuovo breve");
    v.paste();
    EXPECT_EQ(v.toPlainText(), "di nuovo breve");
    EXPECT_EQ(v.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

TEST(SpinningRegnoView, SpinsUntilStopped) {
    SpinningRegnoView v;
    v.resize(18, 18);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    v.setIcon(icon);
    v.startSpinning();
    EXPECT_TRUE(v.isSpinning());
    QTest::qWait(120);
    EXPECT_GT(v.angle(), 0);
    v.stopSpinning();
    EXPECT_FALSE(v.isSpinning());
}

// Marks past a few on one character are left out of what is drawn, however they are written; every
// other character stays.
TEST(BubbleRow, MarksStackedOnOneCharacterAreBounded) {
    const QString acute(QChar(0x0301));
    const QString ring(QChar(0x20DD));                        // enclosing
    const QString tremolo = QString::fromUcs4(U"\U0001D167");  // a mark outside the basic plane
    const int most = BubbleRow::kMaxMarksOnACharacter;
    struct Case { QString text, drawn; };
    const Case cases[] = {
        {"a" + acute.repeated(15999), "a" + acute.repeated(most)},
        {acute.repeated(100) + "b", acute.repeated(most) + "b"},
        {"x" + tremolo.repeated(40) + "y" + acute.repeated(most), "x" + tremolo.repeated(most) + "y" + acute.repeated(most)},
        {("o" + acute.repeated(most + 5) + " ").repeated(3), ("o" + acute.repeated(most) + " ").repeated(3)},
        {"a" + ring.repeated(20) + acute.repeated(20), "a" + ring.repeated(20) + acute.repeated(most - 20)},
        // Vietnamese, Devanagari, emoji with their selectors and skin tones: nothing goes.
        {"Tiếng Việt, नमस्ते, ❤️ 👍🏽 👨‍👩‍👧", "Tiếng Việt, नमस्ते, ❤️ 👍🏽 👨‍👩‍👧"},
        {QString("e\u0301").repeated(8000), QString("e\u0301").repeated(8000)},
    };
    for (const auto& c : cases) EXPECT_EQ(BubbleRow::withBoundedMarks(c.text), c.drawn) << c.text.size();
}
