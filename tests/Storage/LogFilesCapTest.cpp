#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Storage/LogFiles.h"

// A log written all day keeps its newest lines and stays under its cap.
TEST(LogFiles, ACappedLogKeepsItsNewestWholeLines) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ambient-debug.log"));
    for (int i = 0; i < 2000; ++i)
        LogFiles::appendCapped(path, QStringLiteral("tick %1 app=Kate chan=AX\n").arg(i).toUtf8(), 4096);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray all = f.readAll();
    EXPECT_LE(all.size(), 4096);
    EXPECT_TRUE(all.endsWith("tick 1999 app=Kate chan=AX\n"));
    EXPECT_TRUE(all.startsWith("tick "));
    EXPECT_FALSE(all.contains("tick 0 "));
}
