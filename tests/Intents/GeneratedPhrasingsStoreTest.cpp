#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QThread>
#include <nlohmann/json.hpp>

#include "Intents/GeneratedPhrasingsStore.h"
#include "Platform/FileUtil.h"
#include "support/TempHome.h"

namespace {

QByteArray readAll(const QString& path) { return FileUtil::read(path).value_or(QByteArray()); }

QStringList backups() {
    return QDir(GeneratedPhrasingsStore::backupDir()).entryList(QDir::Files, QDir::Name);
}

TEST(GeneratedPhrasingsStore, MergeDropsCaseDuplicatesAndKeepsTheNewest200) {
    TempHome home;
    GeneratedPhrasingsStore store;
    store.load();
    EXPECT_TRUE(store.snapshot().isEmpty());

    EXPECT_EQ(store.mergeAndSave({{"weather.now", {"che tempo fa?"}}}), 1);
    EXPECT_EQ(store.mergeAndSave({{"weather.now", {"Che tempo fa?", "piove?", "PIOVE?"}}}), 2);
    EXPECT_EQ(store.snapshot().value("weather.now"), QStringList({"che tempo fa?", "piove?"}));

    QStringList many;
    for (int i = 0; i < 196; ++i) many << QString("frase %1").arg(i);
    store.mergeAndSave({{"weather.now", many}});  // 198 now
    const int total = store.mergeAndSave({{"weather.now", {"a1", "a2", "a3", "a4", "a5"}}, {"other", {}}});
    EXPECT_EQ(total, 200);
    const QStringList kept = store.snapshot().value("weather.now");
    ASSERT_EQ(kept.size(), 200);
    EXPECT_EQ(kept.first(), "frase 1");  // the three oldest went
    EXPECT_EQ(kept.last(), "a5");
    EXPECT_TRUE(store.snapshot().contains("other"));

    // The file holds exactly the merged map, and a fresh store loads it back.
    const auto j = nlohmann::json::parse(readAll(GeneratedPhrasingsStore::filePath()).toStdString());
    EXPECT_EQ(j.at("weather.now").size(), 200u);
    GeneratedPhrasingsStore again;
    again.load();
    EXPECT_EQ(again.snapshot(), store.snapshot());
    // A merge that adds nothing returns the same total.
    EXPECT_EQ(again.mergeAndSave({{"weather.now", {"A5"}}}), 200);
}

TEST(GeneratedPhrasingsStore, KeepsTheThreeNewestBackups) {
    TempHome home;
    GeneratedPhrasingsStore store;
    store.load();
    store.mergeAndSave({{"a", {"uno"}}});
    EXPECT_TRUE(backups().isEmpty());  // nothing to copy before the first file

    const QString dir = GeneratedPhrasingsStore::backupDir();
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    for (int i = 0; i < 4; ++i) {
        const QString path = dir + QString("/intents.generated.%1.json.bak").arg(1000 + i);
        FileUtil::writeAtomically(path, "{}");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime);
    }
    const QByteArray before = readAll(GeneratedPhrasingsStore::filePath());
    store.mergeAndSave({{"a", {"due"}}});
    const QStringList left = backups();
    ASSERT_EQ(left.size(), 3);
    EXPECT_TRUE(left.contains("intents.generated.1003.json.bak"));
    EXPECT_TRUE(left.contains("intents.generated.1002.json.bak"));
    const QString fresh = left.filter(QRegularExpression("^intents\\.generated\\.\\d{10}\\.json\\.bak$")).value(0);
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_EQ(readAll(dir + "/" + fresh), before);  // the copy holds the file as it was
}

TEST(GeneratedPhrasingsStore, AFileThatIsNotJsonIsMovedAsideNotOverwritten) {
    TempHome home;
    const QString path = GeneratedPhrasingsStore::filePath();
    for (const QByteArray& broken : {QByteArray("not json at all"), QByteArray(R"({"a": ["ok", 3]})"),
                                     QByteArray(R"(["a"])")}) {
        FileUtil::writeAtomically(path, broken);
        GeneratedPhrasingsStore store;
        store.load();
        EXPECT_TRUE(store.snapshot().isEmpty());
        EXPECT_FALSE(QFile::exists(path));
        const QStringList aside = QDir(QFileInfo(path).path()).entryList({"intents.generated.json.corrupt-*"}, QDir::Files);
        ASSERT_FALSE(aside.isEmpty());
        bool kept = false;
        for (const QString& name : aside) kept = kept || readAll(QFileInfo(path).path() + "/" + name) == broken;
        EXPECT_TRUE(kept) << broken.constData();
        store.mergeAndSave({{"a", {"nuova"}}});
    }
}

TEST(GeneratedPhrasingsStore, WipeBacksUpThenDeletes) {
    TempHome home;
    GeneratedPhrasingsStore store;
    store.load();
    store.mergeAndSave({{"a", {"uno", "due"}}});
    const QByteArray before = readAll(GeneratedPhrasingsStore::filePath());
    store.wipe();
    EXPECT_TRUE(store.snapshot().isEmpty());
    EXPECT_FALSE(QFile::exists(GeneratedPhrasingsStore::filePath()));
    const QStringList left = backups();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(readAll(GeneratedPhrasingsStore::backupDir() + "/" + left.first()), before);
    // The next merge starts a new file without a backup of a file that is not there.
    store.mergeAndSave({{"b", {"tre"}}});
    EXPECT_EQ(backups().size(), 1);
}

TEST(GeneratedPhrasingsStore, SnapshotIsSafeWhileMerging) {
    TempHome home;
    GeneratedPhrasingsStore store;
    store.load();
    std::atomic<bool> done = false;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        while (!done) {
            const auto snap = store.snapshot();
            const int n = int(snap.value("a").size());
            EXPECT_TRUE(n == 0 || n % 2 == 0);  // never half a merge
        }
    }));
    reader->start();
    for (int i = 0; i < 20; ++i) store.mergeAndSave({{"a", {QString("x%1").arg(i), QString("y%1").arg(i)}}});
    done = true;
    reader->wait();
    EXPECT_EQ(store.snapshot().value("a").size(), 40);
}

}  // namespace
