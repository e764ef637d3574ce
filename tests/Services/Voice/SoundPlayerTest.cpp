#include <gtest/gtest.h>

#include <QFile>
#include <QThread>
#include <QThreadPool>

#include "Services/Voice/Desktop/QtSoundPlayer.h"
#include "support/FakePrograms.h"

namespace {

QStringList playedLines(const FakePrograms& p) {
    QFile f(p.file("played"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

// The named sounds go to the desktop's player as a file of our own; anything else plays nothing, and
// a burst of sounds never piles up more players than the cap.
TEST(SoundPlayer, NamedSoundsGoToTheDesktopPlayerAndABurstIsCapped) {
    FakePrograms p;
    p.add("paplay", "echo \"$1\" >> '" + p.file("played").toLocal8Bit() + "'\nsleep 1\n");
    QtSoundPlayer player;
    player.play(QStringLiteral("Glass"));
    player.play(QStringLiteral("../../etc/passwd"));
    player.play(QStringLiteral("Pop"));
    player.play(QStringLiteral("Hero"));  // a third at once: dropped
    QThreadPool::globalInstance()->waitForDone(15000);
    const QStringList lines = playedLines(p);
    ASSERT_EQ(lines.size(), QtSoundPlayer::maxAtOnce) << lines.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("/sounds/Glass.wav")) || lines[1].endsWith(QLatin1String("/sounds/Glass.wav")));
    for (const QString& l : lines) EXPECT_TRUE(QFile::exists(l)) << l.toStdString();
    // Once they have ended, the next sound plays again.
    player.play(QStringLiteral("Tink"));
    QThreadPool::globalInstance()->waitForDone(15000);
    EXPECT_TRUE(playedLines(p).last().endsWith(QLatin1String("/sounds/Tink.wav")));
}
