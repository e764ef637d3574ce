#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include "Platform/Defaults.h"
#include "Platform/FileUtil.h"
#include "support/TempHome.h"

TEST(Defaults, MissingOrWrongTypeGivesTheCallersDefault) {
    TempHome home;
    Defaults& d = home.defaults();
    d.setString("petVoice.enabled", "sì");
    d.setBool("laser.enabled", false);
    d.setDouble("skin.scale", 1.5);

    EXPECT_TRUE(d.boolValue("petVoice.enabled", true));   // a string is not a bool
    EXPECT_FALSE(d.boolValue("laser.enabled", true));
    EXPECT_TRUE(d.boolValue("missing", true));
    EXPECT_DOUBLE_EQ(d.doubleValue("skin.scale", 1), 1.5);
    EXPECT_EQ(d.intValue("skin.scale", 7), 1);
    EXPECT_EQ(d.stringValue("laser.enabled", "x"), "x");
    EXPECT_FALSE(d.optionalBool("petVoice.enabled").has_value());
    EXPECT_FALSE(d.contains("missing"));
}

TEST(Defaults, PersistsAtomicallyAndSignalsChanges) {
    TempHome home;
    const QString path = home.path() + "/d.json";
    {
        Defaults d(path);
        QSignalSpy spy(&d, &Defaults::changed);
        const auto gen = d.generation();
        d.setInt("n", 3);
        d.setInt("n", 3);  // no change, no signal
        d.setStringList("l", {"a", "b"});
        d.remove("absent");
        EXPECT_EQ(spy.count(), 2);
        EXPECT_EQ(d.generation(), gen + 2);
        // Debounced: not yet on disk until the timer fires or flush().
        d.flush();
        EXPECT_TRUE(QFile::exists(path));
    }
    Defaults again(path);
    EXPECT_EQ(again.intValue("n"), 3);
    EXPECT_EQ(again.stringList("l"), (QStringList{"a", "b"}));
}

TEST(Defaults, CorruptFileIsMovedAsideNotOverwritten) {
    // A document nested past the reading limit counts as corrupt: saving it would take minutes.
    for (const QByteArray& content : {QByteArray("{ not json"),
                                      "{\"x\":" + QByteArray("[").repeated(200000) + QByteArray("]").repeated(200000) + "}"}) {
        TempHome home;
        const QString path = home.path() + "/d.json";
        ASSERT_TRUE(FileUtil::writeAtomically(path, content));
        Defaults d(path);
        EXPECT_FALSE(d.contains("x"));
        d.setBool("x", true);
        d.flush();
        const QStringList aside = QDir(home.path()).entryList({"d.json.corrupt-*"});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(*FileUtil::read(home.path() + "/" + aside.first()), content);
        EXPECT_TRUE(Defaults(path).boolValue("x"));
    }
}

TEST(Defaults, SafeFromSeveralThreads) {
    TempHome home;
    Defaults d(home.path() + "/d.json");
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back(QThread::create([&d, t] {
            for (int i = 0; i < 500; ++i) {
                d.setInt(QString("k%1").arg(t), i);
                (void)d.intValue(QString("k%1").arg((t + 1) % 4));
            }
        }));
        threads.back()->start();
    }
    for (auto& th : threads) th->wait();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(d.intValue(QString("k%1").arg(t)), 499);
}
