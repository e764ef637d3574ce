#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "Services/Audio/AudioPrep.h"
#include "support/PrivateTmp.h"

namespace {

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return f.fileName();
}

// Two seconds of a 440 Hz tone, stereo 44.1 kHz 16-bit.
QByteArray toneWav() {
    const int rate = 44100, channels = 2, frames = rate * 2;
    QByteArray pcm;
    for (int i = 0; i < frames; ++i) {
        const auto s = qint16(8000 * std::sin(2 * std::numbers::pi * 440 * i / rate));
        for (int c = 0; c < channels; ++c) pcm.append(reinterpret_cast<const char*>(&s), 2);
    }
    QByteArray wav("RIFF");
    auto u32 = [&](quint32 v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](quint16 v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    u32(36 + pcm.size());
    wav += "WAVEfmt ";
    u32(16); u16(1); u16(channels); u32(rate); u32(rate * channels * 2); u16(channels * 2); u16(16);
    wav += "data";
    u32(pcm.size());
    return wav + pcm;
}

QStringList leftovers() { return QDir(QDir::tempPath()).entryList({"tarbik-stt-*"}); }

}  // namespace

TEST(AudioPrep, MimeTypesByExtension) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"wav", "audio/wav"}, {"MP3", "audio/mp3"}, {"m4a", "audio/mp4"}, {"mp4", "audio/mp4"}, {"aac", "audio/aac"},
        {"flac", "audio/flac"}, {"OGG", "audio/ogg"}, {"aif", "audio/aiff"}, {"opus", "audio/wav"}, {"", "audio/wav"}};
    for (const auto& [ext, mime] : cases) EXPECT_EQ(AudioPrep::mimeForExtension(ext), mime) << ext.toStdString();
}

TEST(AudioPrep, TranscodesOrFallsBackWithinTheCap) {
    if (!QFile::exists("/usr/bin/ffmpeg")) GTEST_SKIP() << "ffmpeg missing";
    QTemporaryDir dir;
    PrivateTmp privateTmp;
    const QStringList before = leftovers();
    const auto tone = QCoro::waitFor(AudioPrep::prepareForInline(write(dir, "voce.wav", toneWav())));
    ASSERT_EQ(tone.kind, AudioPrep::Prepared::Kind::inlineData);
    EXPECT_EQ(tone.mimeType, "audio/mp4");
    EXPECT_LT(tone.data.size(), 40000);  // 2 s at 48 kbit/s, far below the 350 kB input
    EXPECT_TRUE(tone.data.mid(4, 4) == "ftyp");
    EXPECT_EQ(leftovers(), before);

    // Not audio at all: sent untouched with the type its name gives.
    const auto text = QCoro::waitFor(AudioPrep::prepareForInline(write(dir, "finto.mp3", "solo testo")));
    EXPECT_EQ(text.kind, AudioPrep::Prepared::Kind::inlineData);
    EXPECT_EQ(text.mimeType, "audio/mp3");
    EXPECT_EQ(text.data, "solo testo");

    const auto missing = QCoro::waitFor(AudioPrep::prepareForInline(dir.filePath("manca.wav")));
    EXPECT_EQ(missing.kind, AudioPrep::Prepared::Kind::unreadable);
    EXPECT_EQ(leftovers(), before);
}

TEST(AudioPrep, TheCapIsExactAndBigFilesAreNotLoaded) {
    QTemporaryDir dir;
    const QString exact = write(dir, "a.ogg", QByteArray(AudioPrep::inlineCap, 'a'));
    EXPECT_EQ(AudioPrep::readCapped(exact, "audio/ogg").kind, AudioPrep::Prepared::Kind::inlineData);
    const QString over = write(dir, "b.ogg", QByteArray(AudioPrep::inlineCap + 1, 'b'));
    const auto big = AudioPrep::readCapped(over, "audio/ogg");
    EXPECT_EQ(big.kind, AudioPrep::Prepared::Kind::tooLarge);
    EXPECT_EQ(big.megabytes, 15);
    EXPECT_TRUE(big.data.isEmpty());
}

TEST(AudioPrep, AConverterThatHangsIsStopped) {
    QTemporaryDir dir;
    const QString fake = write(dir, "ffmpeg", "#!/bin/sh\nsleep 30 &\nsleep 30\n");
    QFile::setPermissions(fake, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString input = write(dir, "lungo.wav", toneWav());
    PrivateTmp privateTmp;
    const QStringList before = leftovers();
    EXPECT_TRUE(QCoro::waitFor(AudioPrep::transcodeToMono16kAAC(input, fake, 300)).isEmpty());
    EXPECT_EQ(leftovers(), before);
}
