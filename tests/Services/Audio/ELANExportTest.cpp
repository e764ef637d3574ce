#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include "Services/Audio/ELANExport.h"
#include "support/TempHome.h"

namespace {

QByteArray slurp(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The permission bits of a file or folder.
int modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

}  // namespace

TEST(ELANExport, SpeakerLabels) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"Speaker 1", "SPEAKER_01"}, {"Speaker 12", "SPEAKER_12"}, {"Speaker 123", "SPEAKER_123"},
        {"Speaker 1 e 2", "SPEAKER_12"}, {"Marco Rossi", "Marco_Rossi"}, {" \tDott. Rossi ", "Dott._Rossi"},
        {"   ", ""}, {"Voce ½", "Voce_½"}};
    for (const auto& [raw, label] : cases) EXPECT_EQ(ELANExport::normalizeSpeaker(raw), label) << raw.toStdString();
}

TEST(ELANExport, ParsesTimedLinesAndFillsEnds) {
    using S = ELANExport::Segment;
    const auto segs = ELANExport::parseDiarized(
        "prima di tutto\n[00:12] Speaker 1: Ciao\ncontinua qui\r\n\n[1:02:03] Speaker 2: sì\n[00:05] Speaker 1: indietro", 30);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0], (S{12, 3723, "Ciao continua qui", "SPEAKER_01"}));
    // Out of order is kept; an end never falls below its start; the last ends at the audio length.
    EXPECT_EQ(segs[1], (S{3723, 3723, "sì", "SPEAKER_02"}));
    EXPECT_EQ(segs[2], (S{5, 30, "indietro", "SPEAKER_01"}));
    // The last time at or past the audio's end: two seconds more.
    EXPECT_EQ(ELANExport::parseDiarized("[00:40] A: x", 30).back().end, 42);
    EXPECT_EQ(ELANExport::parseDiarized("solo testo\nsenza tempi", 1),
              (std::vector<S>{{0, 2, "solo testo\nsenza tempi", "default"}}));
    EXPECT_TRUE(ELANExport::parseDiarized(" \n\t\n", 10).empty());
}

TEST(ELANExport, ExportsTextJsonAndEaf) {
    if (ELANExport::findPython3().isEmpty()) GTEST_SKIP() << "no python3";
    TempHome home;
    const std::vector<ELANExport::Segment> segs = {
        {0, 1.0004, "Ciao & <benvenuti>", "SPEAKER_01"}, {1.0004, 1.0004, "a/b", ""}, {1.0004, 4, "sì", "SPEAKER_01"}};
    const auto r = ELANExport::exportTranscript(segs, "/x/intervista 3.m4a", std::nullopt);
    EXPECT_TRUE(r.eafOK);
    EXPECT_EQ(r.segmentCount, 3);
    EXPECT_EQ(r.speakerCount, 2);
    EXPECT_TRUE(r.folderName.endsWith("_intervista-3"));
    const QString folder = ELANExport::transcriptionsDir() + "/" + r.folderName + "/";
    EXPECT_EQ(slurp(folder + "intervista-3.txt"), "[SPEAKER_01] Ciao & <benvenuti>\n[] a/b\n[SPEAKER_01] sì\n");
    const QByteArray json = slurp(folder + "intervista-3.json");
    EXPECT_TRUE(json.contains("a\\/b"));
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(root["media_file"].toString(), "intervista 3.m4a");
    EXPECT_FALSE(root.contains("language"));
    EXPECT_EQ(root["segments"].toArray().size(), 3);

    // Recorded speech: nobody else may read the folders or any of the three files.
    EXPECT_EQ(modeOf(ELANExport::transcriptionsDir()), 0700);
    EXPECT_EQ(modeOf(folder), 0700);
    for (const char* ext : {"txt", "json", "eaf"}) EXPECT_EQ(modeOf(folder + "intervista-3." + ext), 0600) << ext;

    const QString eaf = QString::fromUtf8(slurp(folder + "intervista-3.eaf"));
    EXPECT_TRUE(eaf.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(eaf.contains("RELATIVE_MEDIA_URL=\"./intervista 3.m4a\""));
    EXPECT_TRUE(eaf.contains("MIME_TYPE=\"audio/mp4\""));
    EXPECT_TRUE(eaf.contains("Ciao &amp; &lt;benvenuti&gt;"));
    // 1.0004 s rounds to 1000 ms: shared slots, and the zero-length segment gets 1 ms.
    EXPECT_EQ(eaf.count("<TIME_SLOT "), 4);
    EXPECT_TRUE(eaf.contains("TIME_VALUE=\"1001\""));
    EXPECT_TRUE(eaf.contains("TIER_ID=\"default\""));
    EXPECT_LT(eaf.indexOf("TIER_ID=\"SPEAKER_01\""), eaf.indexOf("TIER_ID=\"default\""));
    EXPECT_EQ(eaf.count("<CONSTRAINT "), 4);

    // The same file again within the minute: a folder of its own, nothing overwritten.
    const auto again = ELANExport::exportTranscript({}, "/x/intervista 3.m4a", QString("it"));
    EXPECT_NE(again.folderName, r.folderName);
    EXPECT_EQ(slurp(folder + "intervista-3.txt").size(), 56);
    const QString second = ELANExport::transcriptionsDir() + "/" + again.folderName + "/";
    EXPECT_EQ(slurp(second + "intervista-3.txt"), "\n");
    EXPECT_TRUE(QString::fromUtf8(slurp(second + "intervista-3.eaf")).contains("lastUsedAnnotationId\">0<"));
    EXPECT_EQ(modeOf(second), 0700);

    // A converter edited by hand is put back on the next export.
    const QString script = ELANExport::scriptsDir() + "/segments_to_eaf.py";
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    f.write("import sys; sys.exit(1)\n");
    f.close();
    EXPECT_TRUE(ELANExport::exportTranscript(segs, "/x/b.wav", std::nullopt).eafOK);
    EXPECT_EQ(QString::fromUtf8(slurp(script)), ELANExport::converterScript());
}
