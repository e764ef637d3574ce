#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QFile>

#include "Platform/BackgroundWriter.h"
#include "Platform/FileUtil.h"
#include "Storage/MemoryStore.h"
#include "Model/PetMemory.h"
#include "support/TempHome.h"

// Writes leave the caller at once, in the order asked; a queued write of a file that is written
// again before its turn gives way to the newer bytes; a read through FileUtil sees the newest.
TEST(BackgroundWriter, NewestBytesWinAndReadersSeeThem) {
    TempHome home;
    const QString path = home.path() + "/a.json";
    const QString other = home.path() + "/b.json";
    // Holds the writer's thread until released, so that the next writes really wait their turn.
    std::atomic<bool> release{false};
    BackgroundWriter::write(home.path() + "/gate", [&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    std::atomic<int> writes{0};
    for (int i = 1; i <= 5; ++i) {
        const QByteArray bytes = QByteArray::number(i);
        BackgroundWriter::write(path, [path, bytes, &writes] {
            ++writes;
            FileUtil::writeAtomically(path, bytes);
        });
    }
    BackgroundWriter::write(other, [other] { FileUtil::writeAtomically(other, "b"); });
    EXPECT_FALSE(QFile::exists(path));  // nothing ran yet: the caller did not wait
    release = true;
    EXPECT_EQ(FileUtil::read(path).value_or(QByteArray()), "5");
    EXPECT_EQ(writes.load(), 1);
    BackgroundWriter::drain();
    EXPECT_EQ(FileUtil::read(other).value_or(QByteArray()), "b");
}

// The chat's memory file: saved after every line without waiting, loaded as last saved.
TEST(BackgroundWriter, TheMemoryFileLoadsAsLastSaved) {
    TempHome home;
    PetMemory memory;
    for (int i = 0; i < 50; ++i) {
        memory.addChat({QDateTime::currentDateTimeUtc(), i % 2 == 0, QStringLiteral("riga %1").arg(i), std::nullopt},
                       PetMemory::chatLimit);
        MemoryStore::save(memory);
    }
    const PetMemory loaded = MemoryStore::load();
    ASSERT_EQ(loaded.chat.size(), 50u);
    EXPECT_EQ(loaded.chat.back().text, QStringLiteral("riga 49"));
}
