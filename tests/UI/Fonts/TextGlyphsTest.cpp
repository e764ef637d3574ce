#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include "TestPaths.h"

namespace {

// Every character outside ASCII that the program can show: its string literals (texts, pools,
// kaomoji) and the rule scripts and data it ships.
QSet<char32_t> textGlyphsUsed() {
    const QString root = QStringLiteral(TARBIK_TEST_SUPPORT "/../..");
    QSet<char32_t> used;
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    const auto take = [&](const QString& text) {
        for (char32_t c : text.toUcs4())
            if (c > 127) used.insert(c);
    };
    QDirIterator src(root + "/src", {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (src.hasNext()) {
        QFile f(src.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString code = QString::fromUtf8(f.readAll());
        for (auto it = literal.globalMatch(code); it.hasNext();) take(it.next().captured(1));
    }
    QDirIterator res(root + "/resources", {"*.rive", "*.json", "*.txt", "*.md"}, QDir::Files,
                     QDirIterator::Subdirectories);
    while (res.hasNext()) {
        QFile f(res.next());
        if (f.open(QIODevice::ReadOnly)) take(QString::fromUtf8(f.read(4 * 1024 * 1024)));
    }
    return used;
}

// Characters that shape their neighbours and have no glyph of their own.
bool textGlyphsIsModifier(char32_t c) {
    return (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D || c == 0x200B || c == 0x20E3 || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || c == 0xFEFF || (c >= 0x0300 && c <= 0x036F);
}

}  // namespace

TEST(TextGlyphs, EveryCharacterTheTextsUseHasAFont) {
    const QSet<char32_t> used = textGlyphsUsed();
    ASSERT_GT(used.size(), 200) << "the texts were not found";
    // One raw font per installed family: what the renderer can fall back to.
    std::vector<QRawFont> fonts;
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setPixelSize(16);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.isValid()) fonts.push_back(raw);
    }
    ASSERT_FALSE(fonts.empty());
    QStringList missing;
    for (char32_t c : used) {
        if (textGlyphsIsModifier(c)) continue;
        const bool found = std::any_of(fonts.begin(), fonts.end(), [c](const QRawFont& f) { return f.supportsCharacter(uint(c)); });
        if (!found) missing << QString::fromUcs4(&c, 1) + QStringLiteral(" U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << "no installed font draws: " << missing.join(", ").toStdString()
                                   << " (scripts/setup installs the fonts)";
}
