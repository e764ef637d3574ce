#include <gtest/gtest.h>

#include <map>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QRegularExpression>
#include <QTextLayout>

#include "TestPaths.h"

namespace {

// Every character above ASCII that the program's own texts use: the sources (comments left out),
// the rule scripts and the phrase files. Marks, joiners and variation selectors only modify the
// character before them and are not drawn alone.
std::map<char32_t, QString> textCharacters() {
    const QString root = QDir::cleanPath(QStringLiteral(TARBIK_TEST_SUPPORT "/../.."));
    static const QRegularExpression lineComment(QStringLiteral("//[^\\n]*"));
    static const QRegularExpression blockComment(QStringLiteral("/\\*.*?\\*/"),
                                                 QRegularExpression::DotMatchesEverythingOption);
    std::map<char32_t, QString> out;
    for (const QString& dir : {QStringLiteral("src"), QStringLiteral("pages"), QStringLiteral("resources")}) {
        QDirIterator it(root + QLatin1Char('/') + dir, {"*.cpp", "*.h", "*.rive", "*.json", "*.txt"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            QString text = QString::fromUtf8(f.readAll());
            if (f.fileName().endsWith(QLatin1String(".cpp")) || f.fileName().endsWith(QLatin1String(".h")))
                text.remove(blockComment).remove(lineComment);
            for (const char32_t c : text.toUcs4()) {
                if (c < 0x80) continue;
                switch (QChar::category(c)) {
                case QChar::Mark_NonSpacing: case QChar::Mark_SpacingCombining: case QChar::Mark_Enclosing:
                case QChar::Other_Format: case QChar::Other_Control: case QChar::Separator_Space:
                case QChar::Other_PrivateUse: case QChar::Other_Surrogate:
                    continue;
                default:
                    break;
                }
                out.emplace(c, QFileInfo(f.fileName()).fileName());
            }
        }
    }
    return out;
}

}  // namespace

// Each character is laid out alone in the application's font, with the fallbacks the desktop gives
// it; glyph 0 is the empty box a missing character shows as.
bool textGlyphCoverageShowsABox(char32_t c) {
    QTextLayout layout(QString::fromUcs4(&c, 1), QFont());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    bool drawn = false;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 g : run.glyphIndexes()) {
            if (g == 0) return true;
            drawn = true;
        }
    }
    return !drawn;
}

TEST(TextGlyphCoverage, EveryCharacterOfTheTextsHasAGlyph) {
    ASSERT_TRUE(textGlyphCoverageShowsABox(U'\u0378'));  // unassigned: the check does see a box
    ASSERT_FALSE(textGlyphCoverageShowsABox(U'è'));
    const auto chars = textCharacters();
    ASSERT_GT(chars.size(), 200u);  // the sources were found
    ASSERT_TRUE(chars.count(U'⏻'));
    QStringList missing;
    for (const auto& [c, file] : chars) {
        if (textGlyphCoverageShowsABox(c))
            missing << QStringLiteral("%1 U+%2 (%3)").arg(QString::fromUcs4(&c, 1)).arg(quint32(c), 4, 16, QLatin1Char('0')).arg(file);
    }
    EXPECT_TRUE(missing.isEmpty()) << "no glyph for:\n" << missing.join(QLatin1Char('\n')).toStdString();
}
