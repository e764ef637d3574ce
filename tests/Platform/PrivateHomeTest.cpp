#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Platform/Defaults.h"
#include "Platform/Paths.h"
#include "Platform/PrivateHome.h"
#include "support/TempHome.h"

// What a diagnostic run writes lands in its own folder, and the home it was given is back as it was.
TEST(PrivateHome, RedirectsTheFoldersAndTheDefaultsThenRestoresThem) {
    TempHome user;
    const QString userData = Paths::dataDir();
    const QString userConfig = Paths::configDir();
    QString privateRoot;
    {
        PrivateHome home;
        ASSERT_TRUE(home.isValid());
        privateRoot = home.path();
        EXPECT_TRUE(Paths::dataDir().startsWith(privateRoot + "/"));
        EXPECT_TRUE(Paths::configDir().startsWith(privateRoot + "/"));
        EXPECT_TRUE(Defaults::shared().filePath().startsWith(privateRoot + "/"));
        Defaults::shared().setString(QStringLiteral("selftest.key"), QStringLiteral("x"));
        Defaults::shared().flush();
        QFile f(Paths::dataFile(QStringLiteral("written-by-selftest.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QDir(privateRoot).exists());
    EXPECT_EQ(Paths::dataDir(), userData);
    EXPECT_EQ(Paths::configDir(), userConfig);
    EXPECT_FALSE(QFile::exists(userData + "/written-by-selftest.json"));
    EXPECT_FALSE(QFile::exists(userConfig + "/defaults.json"));
}
