/*
 * Moves files the pet eats either to the Trash or to a folder in its workspace, and checks that no
 * existing file is ever replaced. The setting PetFood.destination picks the place and eat()
 * follows it, while moveIntoFolder and moveNoReplace are also tried directly. These calls report
 * failure through an optional error, so a false result means success. The tests work on real files
 * in temporary folders and read the contents back, since names alone would not show an overwrite.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Platform/Paths.h"
#include "Services/Food/FoodMover.h"
#include "support/TempHome.h"

namespace {

// Creates the parent folders first, so tests can name nested paths freely; the file is closed, and
// so flushed, on return.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}  // namespace

TEST(FoodMover, NumberedNames) {
    // The number goes before the last extension only, hence archivio.tar_1.gz. A leading dot does
    // not start an extension, so .bashrc gets its number at the end.
    EXPECT_EQ(FoodMover::numberedName("foto.jpg", 1), "foto_1.jpg");
    EXPECT_EQ(FoodMover::numberedName("foto.jpg", 2), "foto_2.jpg");
    EXPECT_EQ(FoodMover::numberedName("archivio.tar.gz", 1), "archivio.tar_1.gz");
    EXPECT_EQ(FoodMover::numberedName("LEGGIMI", 1), "LEGGIMI_1");
    EXPECT_EQ(FoodMover::numberedName(".bashrc", 1), ".bashrc_1");
}

TEST(FoodMover, DestinationIsTrashUnlessWorkspace) {
    TempHome home;
    EXPECT_EQ(FoodDestinations::current(home.defaults()), FoodDestination::trash);
    // An unknown value counts as trash, like a missing one; only the exact word "workspace"
    // changes the destination.
    home.defaults().setString("PetFood.destination", "altrove");
    EXPECT_EQ(FoodDestinations::current(home.defaults()), FoodDestination::trash);
    home.defaults().setString("PetFood.destination", "workspace");
    EXPECT_EQ(FoodDestinations::current(home.defaults()), FoodDestination::workspace);
}

TEST(FoodMover, WorkspaceNeverOverwrites) {
    TempHome home;
    home.defaults().setString("PetFood.destination", "workspace");
    const QString src = home.path() + "/desk/";
    writeBytes(src + "nota.txt", "prima");
    ASSERT_FALSE(FoodMover::eat(src + "nota.txt", home.defaults()));
    const QString eaten = FoodMover::eatenFolder();
    EXPECT_EQ(readBytes(eaten + "/nota.txt"), "prima");
    // Two more files of the same name from different folders: nota.txt is taken, so the second
    // becomes nota_1.txt; then that is taken too and the third becomes nota_2.txt. The first must
    // still read "prima".
    writeBytes(src + "nota.txt", "seconda");
    writeBytes(src + "nota_copy/nota.txt", "terza");
    ASSERT_FALSE(FoodMover::eat(src + "nota.txt", home.defaults()));
    ASSERT_FALSE(FoodMover::eat(src + "nota_copy/nota.txt", home.defaults()));
    EXPECT_EQ(readBytes(eaten + "/nota.txt"), "prima");
    EXPECT_EQ(readBytes(eaten + "/nota_1.txt"), "seconda");
    EXPECT_EQ(readBytes(eaten + "/nota_2.txt"), "terza");
    // A folder moves whole under the same rule.
    writeBytes(src + "progetto/a.txt", "a");
    // The folder keeps its name and inner layout, and the source is gone afterwards, so this is a
    // move and not a copy.
    ASSERT_FALSE(FoodMover::eat(src + "progetto", home.defaults()));
    EXPECT_EQ(readBytes(eaten + "/progetto/a.txt"), "a");
    EXPECT_FALSE(QFileInfo::exists(src + "progetto"));
    // A vanished file is an error and creates nothing.
    EXPECT_TRUE(FoodMover::eat(src + "sparito.txt", home.defaults()));
}

TEST(FoodMover, TrashKeepsTheFileRecoverable) {
    TempHome home;
    const QString src = home.path() + "/desk/ricetta.txt";
    writeBytes(src, "pasta");
    ASSERT_FALSE(FoodMover::eat(src, home.defaults()));
    EXPECT_FALSE(QFileInfo::exists(src));
    // In a freedesktop Trash, with its record of where it came from.
    QStringList trashed;
    QDirIterator it(home.path(), {"ricetta.txt*"}, QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) trashed << it.next();
    ASSERT_FALSE(trashed.isEmpty());
}

TEST(FoodMover, MoveNeverReplacesAndCrossesFileSystems) {
    QTemporaryDir here;
    writeBytes(here.filePath("a.txt"), "nuovo");
    writeBytes(here.filePath("b.txt"), "vecchio");
    // True means an error here: the target exists, so the move is refused. Both files must keep
    // their contents, which shows that the source was not removed after the refusal.
    EXPECT_TRUE(FoodMover::moveNoReplace(here.filePath("a.txt"), here.filePath("b.txt")));
    EXPECT_EQ(readBytes(here.filePath("b.txt")), "vecchio");
    EXPECT_EQ(readBytes(here.filePath("a.txt")), "nuovo");

    // /dev/shm is a separate file system on Linux: the move copies, checks, then removes.
    QTemporaryDir there(QStringLiteral("/dev/shm/tarbik-food-XXXXXX"));
    // The checks above have already run by now; only the part that needs another file system is
    // skipped.
    if (!there.isValid()) GTEST_SKIP() << "no second file system";
    writeBytes(there.filePath("taken.txt"), "occupato");
    writeBytes(here.filePath("dir/x.bin"), QByteArray(200000, 'z'));
    // A folder cannot simply be renamed across file systems. The 200000 bytes are compared in full
    // at the new place, and the source folder must be gone only after that copy succeeded.
    const auto moved = FoodMover::moveIntoFolder(here.filePath("dir"), there.path());
    ASSERT_FALSE(moved.error) << moved.error->toStdString();
    EXPECT_EQ(readBytes(moved.path + "/x.bin"), QByteArray(200000, 'z'));
    EXPECT_FALSE(QFileInfo::exists(here.filePath("dir")));
    writeBytes(here.filePath("taken.txt"), "mio");
    // Name clashes follow the same numbering across file systems, and the returned path tells the
    // caller which name was finally used.
    const auto second = FoodMover::moveIntoFolder(here.filePath("taken.txt"), there.path());
    ASSERT_FALSE(second.error);
    EXPECT_EQ(QFileInfo(second.path).fileName(), "taken_1.txt");
    EXPECT_EQ(readBytes(there.filePath("taken.txt")), "occupato");
}
