/*
 * Checks how a file fed to the pet becomes a snippet: text, a small JPEG, or just a label naming
 * its kind. FileReader::snippet chooses by extension and falls back to the label when the content
 * cannot be used. Pictures go through a loader that is set for the whole process, so the picture
 * test clears it first, installs the desktop one, and clears it again at the end.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "Services/Food/Desktop/ImageThumbnail.h"
#include "Services/Food/FileReader.h"

namespace {

// The QFile closes when it goes out of scope, so the bytes are on disk before the caller uses the
// path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// The placeholder makes a snippet of the wrong kind fail with a readable difference instead of a
// null dereference.
QString textOf(const FileSnippet& s) { return s.asText() ? s.asText()->text : QStringLiteral("<not text>"); }
QString labelOf(const FileSnippet& s) { return s.asBinary() ? s.asBinary()->label : QStringLiteral("<not binary>"); }

}  // namespace

TEST(FileReader, LabelsByLastExtension) {
    // An extension without an entry of its own falls back to "file" and its upper-case form, as
    // with parquet.
    const std::vector<std::pair<QString, QString>> cases = {
        {"png", "immagine PNG"},      {"pdf", "documento PDF"},
        {"m4a", "audio M4A"},         {"mkv", "video MKV"},
        {"gz", "archivio compresso GZ"}, {"doc", "documento Word"},
        {"xlsx", "foglio Excel"},     {"ppt", "presentazione PowerPoint"},
        {"key", "presentazione Keynote"}, {"dmg", "immagine disco DMG"},
        {"parquet", "file PARQUET"},  {"", "file senza estensione"},
    };
    for (const auto& [ext, label] : cases) EXPECT_EQ(FileReader::typeHint(ext), label) << ext.toStdString();
}

TEST(FileReader, TextFilesAreReadCutAndDecoded) {
    QTemporaryDir dir;
    // The extension is compared in lower case.
    EXPECT_EQ(textOf(FileReader::snippet(writeFile(dir, "Note.MD", "# ciao"), 3500)), "# ciao");
    // No extension: read as text.
    EXPECT_EQ(textOf(FileReader::snippet(writeFile(dir, "LEGGIMI", "leggi"), 3500)), "leggi");
    // An empty file still counts as text and gives an empty string, not a label.
    EXPECT_EQ(textOf(FileReader::snippet(writeFile(dir, "vuoto.txt", ""), 3500)), "");
    // Never beyond maxBytes, then at most 1800 characters.
    EXPECT_EQ(textOf(FileReader::snippet(writeFile(dir, "a.log", QByteArray(5000, 'x')), 100)).size(), 100);
    // Both limits apply in turn: 5000 bytes are cut to 3500 by maxBytes, then to 1800 characters.
    EXPECT_EQ(textOf(FileReader::snippet(writeFile(dir, "b.log", QByteArray(5000, 'x')), 3500)).size(), 1800);
    // A cut inside "è" (two bytes) fails UTF-8 and falls back to Latin-1.
    const QString cut = textOf(FileReader::snippet(writeFile(dir, "c.txt", QByteArray("ab\xc3\xa8", 4)), 3));
    // The three bytes kept are a, b and C3, the first half of the letter. Latin-1 maps each byte
    // to one character, so nothing is lost and the result has three characters.
    EXPECT_EQ(cut, QString::fromLatin1("ab\xc3"));
    // A text whose extension names a picture or another kind is not read.
    EXPECT_EQ(labelOf(FileReader::snippet(writeFile(dir, "archivio.tar.gz", "xx"), 3500)), "archivio compresso GZ");
    // A file that does not exist is described by its name alone; the caller gets a label, not an
    // error.
    EXPECT_EQ(labelOf(FileReader::snippet(dir.filePath("manca"), 3500)), "file senza estensione");
}

TEST(FileReader, PicturesBecomeSmallJpegsOrTheirLabel) {
    QTemporaryDir dir;
    FileReader::setImageLoader({});
    QImage big(4000, 2000, QImage::Format_RGB32);
    big.fill(Qt::red);
    const QString bigPath = dir.filePath("grande.png");
    ASSERT_TRUE(big.save(bigPath));
    // Without the desktop's loader every picture is described by its label.
    EXPECT_EQ(labelOf(FileReader::snippet(bigPath, 3500)), "immagine PNG");

    ImageThumbnail::install();
    const FileSnippet s = FileReader::snippet(bigPath, 3500);
    ASSERT_TRUE(s.asImage());
    EXPECT_EQ(s.asImage()->mimeType, "image/jpeg");
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(s.asImage()->data, "JPEG"));
    // The longer side is brought to 1024 and the ratio kept: 4000 by 2000 is divided by 3.90625,
    // giving 1024 by 512.
    EXPECT_EQ(decoded.size(), QSize(1024, 512));

    // Already within the limit, so it must keep its size and not be enlarged. JPEG has no alpha
    // channel, so the transparent pixels need a background colour; the check below allows for
    // lossy compression by asking for more than 240 rather than exactly 255.
    QImage small(300, 200, QImage::Format_ARGB32);
    small.fill(Qt::transparent);
    const QString smallPath = dir.filePath("piccola.png");
    ASSERT_TRUE(small.save(smallPath));
    QImage smallOut;
    ASSERT_TRUE(smallOut.loadFromData(FileReader::snippet(smallPath, 3500).asImage()->data, "JPEG"));
    EXPECT_EQ(smallOut.size(), QSize(300, 200));
    // Transparent areas come out white, not black.
    EXPECT_GT(qGray(smallOut.pixel(150, 100)), 240);

    // Undecodable bytes, and a header claiming a gigantic picture, give the label.
    EXPECT_EQ(labelOf(FileReader::snippet(writeFile(dir, "foto.heic", "not a picture"), 3500)), "immagine HEIC");
    // Just a 54-byte header with no pixels after it. At 60000 by 60000 and 24 bits the picture
    // would take 10.8 billion bytes once decoded, so the size has to be refused from the header.
    QByteArray bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    qint32 huge = 60000;
    memcpy(bmp.data() + 18, &huge, 4);
    memcpy(bmp.data() + 22, &huge, 4);
    bmp[26] = 1;
    bmp[28] = 24;
    EXPECT_EQ(labelOf(FileReader::snippet(writeFile(dir, "bomba.bmp", bmp), 3500)), "immagine BMP");
    FileReader::setImageLoader({});
}
