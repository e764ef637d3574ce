/*
 * Checks the built-in phrase pools and the functions that choose from them. The first tests pin
 * the size of each listed pool and look for repeated lines and needed placeholders; the later ones
 * check how holiday titles, file names, programs and copied text lead to a pool. Some phrase
 * functions choose at random, so their tests repeat the call and accept whichever line of the
 * right pool comes out. The classifiers give a fixed answer and are checked once per example.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "Brain/ZeroBrain/CannedPool.h"

using namespace CannedPool;

TEST(CannedPool, CatalogueHasEveryPoolAtItsSize) {
    // Sizes go by position: entry i belongs to pool i of allPools(). A new pool needs its size at
    // the same index, and both counts of 84 changed.
    const QList<int> sizes = {4, 5, 5, 3, 8, 18, 16, 5, 5, 3, 15, 7, 7, 7, 7, 7, 7, 4, 4, 4, 4, 4, 4, 4, 6, 3,
                              8, 6, 6, 4, 5, 5, 4, 5, 24, 16, 7, 5, 6, 6, 3, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3,
                              3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 8, 7, 6, 6, 6, 6, 15, 5, 5,
                              6, 6, 6, 6, 6, 8, 6};
    const QList<PoolInfo> pools = allPools();
    // Stops the test on a wrong count, since the loop below would otherwise index past the end of
    // sizes.
    ASSERT_EQ(pools.size(), 84);
    QSet<QString> ids;
    for (int i = 0; i < pools.size(); ++i) {
        const PoolInfo& p = pools[i];
        ids << p.id;
        EXPECT_EQ(p.lines.size(), sizes[i]) << p.id.toStdString();
        // Equal sizes mean no line is repeated within this pool; repeats between pools are not
        // checked.
        EXPECT_EQ(QSet<QString>(p.lines.begin(), p.lines.end()).size(), p.lines.size()) << p.id.toStdString();
        for (const QString& line : p.lines) EXPECT_FALSE(line.trimmed().isEmpty()) << p.id.toStdString();
    }
    EXPECT_EQ(ids.size(), 84);
    // Many neighbouring pools have the same size, so a swap could pass the size check. These
    // samples tie a few positions to a group, an id and a first line.
    EXPECT_EQ(pools[25].group, "👋 Saluti");
    EXPECT_EQ(pools[68].id, "realWorldSeasonChangeLines");
    EXPECT_EQ(pools[74].lines.first(), realWorldHolidayChristmasLines.first());
}

TEST(CannedPool, PoolsOutsideTheCatalogueHaveTheirSizes) {
    // Holds pointers to the pools themselves, so no list is copied. In the messages, value(0)
    // gives an empty string for an empty pool, where first() would not be allowed.
    const std::vector<std::pair<const QStringList*, int>> pools = {
        {&desires, 30}, {&observations, 26}, {&reflections, 22}, {&genericFallback, 13}, {&eatGeneric, 20},
        {&relaxOpeners, 12}, {&relaxSighs, 11}, {&relaxClosers, 6}, {&kaomojiBubbles, 77},
        {&kaomojiBubblesHappy, 14}, {&kaomojiBubblesTired, 10}, {&kaomojiBubblesHot, 9},
        {&tinyBrainBubblesEN, 24}, {&tinyBrainWelcomeEN, 4},
    };
    for (const auto& [pool, size] : pools) {
        EXPECT_EQ(pool->size(), size) << pool->value(0).toStdString();
        EXPECT_EQ(QSet<QString>(pool->begin(), pool->end()).size(), pool->size()) << pool->value(0).toStdString();
    }
    EXPECT_EQ(eatByExt.size(), 27);
    EXPECT_EQ(activeWindowZeroLines.size(), 13);  // twelve kinds of program and one for a nameless one
    // Placeholders the callers fill must be there.
    for (const QString& line : selfSnackAskLines) EXPECT_TRUE(line.contains("{n}")) << line.toStdString();
    for (const QString& line : realWorldBatteryLowLines) EXPECT_TRUE(line.contains("{pct}")) << line.toStdString();
    for (const QString& line : realWorldWeatherColdLines) EXPECT_TRUE(line.contains("{temp}")) << line.toStdString();
    for (const QString& line : musicTitleLines) EXPECT_TRUE(line.contains("{title}")) << line.toStdString();
}

TEST(CannedPool, HolidayLinesByTitle) {
    EXPECT_EQ(realWorldHolidayLines("Natale di Gesù"), realWorldHolidayChristmasLines);
    EXPECT_EQ(realWorldHolidayLines("Vigilia di Capodanno"), realWorldHolidayNewYearLines);
    // The title matches both holidays, and Christmas takes precedence.
    EXPECT_EQ(realWorldHolidayLines("Natale e Capodanno"), realWorldHolidayChristmasLines);
    EXPECT_EQ(realWorldHolidayLines("San Silvestro"), realWorldHolidayNewYearLines);
    // Any title that matches no known holiday gets the six generic lines, with {festa} replaced by
    // the title itself.
    const QStringList generic = realWorldHolidayLines("Festa della Repubblica");
    ASSERT_EQ(generic.size(), 6);
    EXPECT_EQ(generic.first(),
              "🎉 Oggi è Festa della Repubblica. L'entusiasmo è facoltativo, e io ho esercitato l'opzione.");
    for (const QString& line : generic) EXPECT_FALSE(line.contains("{festa}"));
    EXPECT_EQ(absenceReturnDiaryNote(AbsenceRelationshipBucket::freddo, 3),
              "È tornato dopo 3 giorni di silenzio. Registrato, nessun dramma: la routine riprende da dove si era "
              "interrotta.");
}

TEST(CannedPool, DescribesFilesByExtension) {
    // The extension is a separate argument, compared without regard to case and shown in lower
    // case: "XYZ" becomes ".xyz". Among these examples only the PDF text repeats the file name.
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"tesi.pdf", "pdf", "un documento PDF chiamato \"tesi.pdf\""},
        {"Foto.JPG", "JPG", "un'immagine jpg"},
        {"a.docx", "docx", "un documento Word"},
        {"main.RS", "RS", "un file di codice in rs"},
        {"c.yml", "yml", "un file di configurazione yml"},
        {"s.flac", "flac", "un file audio flac"},
        {"v.mkv", "mkv", "un video mkv"},
        {"x.7z", "7z", "un archivio compresso"},
        {"relazione", "", "un file senza estensione"},
        {"a.xyz", "XYZ", "un file di tipo .xyz"},
    };
    for (const auto& [name, ext, expected] : cases) EXPECT_EQ(describeFile(name, ext), expected);
}

TEST(PhrasePickers, EatingPicksByExtension) {
    // One call would show just one of the possible lines, so twenty calls make it likely that each
    // is seen.
    for (int i = 0; i < 20; ++i) {
        const QString pdf = eatPhrase("Report.PDF");
        EXPECT_TRUE(pdf == "un documento profumato di carta digitale!" ||
                    pdf == "ho mangiato Report.PDF, ho fatto indigestione di paragrafi")
            << pdf.toStdString();
        // An unknown extension and a missing one both lead to lines that contain the name, with
        // {filename} filled in.
        for (const QString& name : {QString("notes.xyz"), QString("Makefile")}) {
            const QString line = eatPhrase(name);
            EXPECT_TRUE(line.contains(name)) << line.toStdString();
            EXPECT_FALSE(line.contains("{filename}"));
        }
    }
}

TEST(PhrasePickers, SortsApplicationsIntoBuckets) {
    // The bundle identifier is optional, and the name alone can decide the bucket. A program that
    // matches nothing is "generic", with or without an identifier.
    const std::vector<std::tuple<QString, std::optional<QString>, QString>> cases = {
        {"Visual Studio Code", QString("com.microsoft.VSCode"), "editor"},
        {"Safari", std::nullopt, "browser"},
        {"Finder", QString("com.apple.finder"), "finder"},
        {"Foto", std::nullopt, "photos"},
        {"Calcolatrice", std::nullopt, "generic"},
        {"Search", std::nullopt, "browser"},  // "arc" is a plain substring
        {"Thunderbird", QString("org.mozilla.thunderbird"), "generic"},
        {"Google Meet", std::nullopt, "videocall"},
        {"Fantastical", std::nullopt, "calendar"},
    };
    for (const auto& [name, bundle, bucket] : cases)
        EXPECT_EQ(activeWindowBucket(name, bundle), bucket) << name.toStdString();
    EXPECT_FALSE(activeWindowPhrase("Calcolatrice", std::nullopt).contains("{app}"));
    // A program with no readable name is never named: no "qualcosa" where its name would go.
    for (const QString& unknown : {QString("qualcosa"), QString(), QString("  ")})
        for (int i = 0; i < 40; ++i) {
            // The placeholder word, an empty name and a blank one must all be treated as no name.
            // A leading space would betray a line whose name had been filled in as empty.
            const QString line = activeWindowPhrase(unknown, QString("org.example.thing"));
            EXPECT_FALSE(line.contains("qualcosa") || line.contains("{app}") || line.startsWith(" ")) << line.toStdString();
        }
}

TEST(PhrasePickers, ClassifiesCopiedText) {
    // Many texts fit more than one pool, so the order and strictness of the checks matter. "12 34
    // 56" is a number and not a phone, braces alone are not JSON, and "select" alone is not SQL.
    // Text with signs of both Python and another language falls back to the general code pool. The
    // last text is still 121 characters long after the replacement, but its space keeps it from
    // passing as base64, as the run of 40 letters does.
    const std::vector<std::pair<QString, const QStringList*>> cases = {
        {"https://example.org/a/b", &clipboardURLLines},
        {"scrivi a mario.rossi@example.com", &clipboardEmailLines},
        {"192.168.1.10", &clipboardIPLines},
        {"123e4567-e89b-12d3-a456-426614174000", &clipboardUUIDLines},
        {"#1e90ff", &clipboardHexColorLines},
        {"2026-12-12", &clipboardDateLines},
        {"12.12.2026", &clipboardDateLines},
        {"12/12/26", &clipboardDateLines},
        {"+39 333 123 4567", &clipboardPhoneLines},
        {"12 34 56", &clipboardNumberLines},
        {"~/Documents/note.txt", &clipboardPathLines},
        {"git status", &clipboardShellLines},
        {"[1, 2, 3]", &clipboardJSONLines},
        {"{not json}", &clipboardPeekLines},
        {"<div>ciao</div>", &clipboardHTMLLines},
        {".box { color: red }", &clipboardCSSLines},
        {"SELECT * FROM users WHERE id = 1", &clipboardSQLLines},
        {"select the best option", &clipboardPeekLines},
        {"import SwiftUI\nstruct Foo: View {}", &clipboardSwiftLines},
        {"def run(self):\n    return self.x", &clipboardPythonLines},
        {"def f(self):\n    self.x = function g()", &clipboardCodeLines},
        {"package main\nfunc main() {}", &clipboardGoLines},
        {"fn main() { let mut x = 1; }", &clipboardRustLines},
        {"# Titolo\ntesto", &clipboardMarkdownLines},
        {QString(40, u'a') , &clipboardBase64Lines},
        {"2 + 2 = 4", &clipboardNumberLines},
        {"ciao", &clipboardPeekLines},
        {QString(121, u'z').replace(10, 1, " "), &clipboardLongLines},
    };
    // Compares addresses, so clipboardPool must return a reference to the global list; a copy with
    // equal contents would not match.
    for (const auto& [text, pool] : cases)
        EXPECT_EQ(&clipboardPool(text), pool) << text.toStdString() << " → " << clipboardPool(text).value(0).toStdString();
}

TEST(PhrasePickers, ShortTextPreview) {
    // A random choice decides between a plain line and one that quotes the text, so both are
    // accepted on every call.
    for (int i = 0; i < 30; ++i) {
        const QString line = clipboardPhrase("ciao");
        EXPECT_TRUE(clipboardPeekLines.contains(line) || line.contains("«ciao»")) << line.toStdString();
        // At 27 characters this is longer than the 25 kept by a cut, yet it is not shortened: the
        // length that triggers a cut is higher than the length that remains.
        const QString sentence = "questa frase ha trenta lett";  // 27: shown whole
        EXPECT_FALSE(clipboardPhrase(sentence).contains("…"));
        const QString longer = "una frase di trenta caratteri!";  // 30: cut at 25
        // The cut keeps "una frase di trenta " (20 characters) plus "carat" (5), then adds the
        // ellipsis.
        const QString cut = clipboardPhrase(longer);
        EXPECT_TRUE(clipboardPeekLines.contains(cut) || cut.contains("«una frase di trenta carat…»"))
            << cut.toStdString();
    }
}
