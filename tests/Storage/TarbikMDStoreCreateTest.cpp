#include <gtest/gtest.h>

#include <QDir>

#include "Model/PersonalitySettings.h"
#include "Platform/FileUtil.h"
#include "Storage/TarbikMDStore.h"
#include "support/FakeClock.h"
#include "support/TempHome.h"

namespace MD = TarbikMDStore;

TEST(TarbikMDStoreCreate, TheFirstDiaryComesFromThePersonality) {
    PersonalitySettings p;
    p.name = "Bruno";
    p.personality = "curioso";
    p.style = "breve";
    p.interests = {"mele", "libri"};
    EXPECT_EQ(MD::generateFrom(p),
              "# Chi sono\nSono Bruno. curioso\n\n# Come parlo\nbreve\n\n# I miei interessi\n- mele\n- libri\n\n"
              "# Cosa ho imparato\n(qui annoterò cose sull'utente e sulla nostra relazione mentre lo conosco)\n\n"
              "# Cosa sogno\n(qui scriverò i miei desideri e sogni mentre nascono)");
    p.interests.clear();
    EXPECT_TRUE(MD::generateFrom(p).contains("# I miei interessi\n\n\n# Cosa ho imparato"));
}

TEST(TarbikMDStoreCreate, LoadsCreatesAndNeverBuriesAnUnreadableDiary) {
    TempHome home;
    FakeClock clock(0, QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC));
    PersonalitySettings p;
    p.name = "Bruno";

    // Missing, then empty: generated and written, with no backup.
    const QString first = MD::loadOrCreate(p, clock);
    EXPECT_TRUE(first.startsWith("# Chi sono\nSono Bruno. "));
    EXPECT_EQ(FileUtil::read(MD::url()), first.toUtf8());
    FileUtil::writeAtomically(MD::url(), "");
    EXPECT_EQ(MD::loadOrCreate(p, clock), first);
    EXPECT_FALSE(QDir(MD::backupsDir()).exists());

    // The user's own text is returned as it is.
    FileUtil::writeAtomically(MD::url(), "# Chi sono\nSono io, perché sì.");
    EXPECT_EQ(MD::loadOrCreate(p, clock), "# Chi sono\nSono io, perché sì.");

    // Latin-1 from another editor: moved aside byte for byte, a fresh diary takes its place.
    const QByteArray latin1 = "# Chi sono\nSono io, perch\xe9 s\xec.";
    FileUtil::writeAtomically(MD::url(), latin1);
    EXPECT_EQ(MD::loadOrCreate(p, clock), first);
    EXPECT_EQ(FileUtil::read(MD::url() + ".corrupt-1700000000"), latin1);
    EXPECT_EQ(FileUtil::read(MD::url()), first.toUtf8());
}
