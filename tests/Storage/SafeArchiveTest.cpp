/*
 * Builds small trees in temporary folders and checks which ones SafeArchive accepts and how it
 * labels a refusal. Two tests pack entries with ArchiveWriter and unpack them through
 * SafeArchive::extract. The third lays real files, links and pipes on disk and has
 * SafeArchive::checkFolder walk them. Both calls take a Limits value and return an outcome whose
 * refusal is compared, with none meaning accepted. Each table case gets its own QTemporaryDir, so
 * leftovers from one case cannot affect the next.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Storage/ArchiveWriter.h"
#include "Storage/SafeArchive.h"
#include "support/TreeSnapshot.h"

namespace {

using Kind = ArchiveWriter::Entry::Kind;

// Links inside a release are kept only while they stay inside; nothing is ever written through one.
TEST(SafeArchive, TarballLinksStayInsideAndAreNeverWrittenThrough) {
    // Entries are packed in the order given, and the order matters: a link has to come before the
    // entry that would be written through it or over it.
    struct Case {
        const char* name;
        std::vector<ArchiveWriter::Entry> entries;
        SafeArchive::Refusal want;
    };
    // Paths resolve from the entry's own folder. For t/a the target ../../x climbs past t and then
    // past out, landing beside the archive, while libx.so.1 stays in t/lib. The name t/../../x
    // escapes the same way without any link.
    const std::vector<Case> cases = {
        {"internal library link",
         {{"t/lib/libx.so.1", Kind::file, "elf"}, {"t/lib/libx.so", Kind::symlink, {}, "libx.so.1"}},
         SafeArchive::Refusal::none},
        {"link climbing out", {{"t/a", Kind::symlink, {}, "../../x"}}, SafeArchive::Refusal::link},
        {"absolute link", {{"t/a", Kind::symlink, {}, "/etc"}}, SafeArchive::Refusal::link},
        {"write through an internal link",
         {{"t/sub/", Kind::folder}, {"t/d", Kind::symlink, {}, "sub"}, {"t/d/f", Kind::file, "x"}},
         SafeArchive::Refusal::unsafePath},
        {"file over a link", {{"t/f", Kind::symlink, {}, "g"}, {"t/f", Kind::file, "x"}}, SafeArchive::Refusal::unsafePath},
        {"dot-dot inside a name", {{"t/../../x", Kind::file, "x"}}, SafeArchive::Refusal::unsafePath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString archive = dir.path() + "/a.tar.gz";
        ASSERT_TRUE(ArchiveWriter::write(archive, ArchiveWriter::Format::tarGz, c.entries));
        QDir().mkpath(dir.path() + "/out");
        SafeArchive::Limits limits;
        limits.maxTotalBytes = 1 << 20;
        // With links permitted, a link refusal comes from where the target points, not from a ban
        // on links as such.
        limits.allowInternalSymlinks = true;
        const auto outcome = SafeArchive::extract(archive, dir.path() + "/out", SafeArchive::Format::tarball, limits);
        EXPECT_EQ(outcome.refusal, c.want) << outcome.detail.toStdString();
        // Nothing beside the destination, whatever happened.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"a.tar.gz", "out"}));
        // This is where t/d/f would land if extraction followed the link t/d to sub, so the file
        // must be absent even though t/sub itself may exist.
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/out/t/sub/f"));
    }
}

TEST(SafeArchive, ExecutableBitsSurviveAndSpecialBitsDoNot) {
    QTemporaryDir dir;
    const QString archive = dir.path() + "/a.tar.gz";
    // Mode 04777 combines the set-user-ID bit with full access for everybody. After unpacking, the
    // program must still be executable but no longer writable by others, and the 0644 file must
    // not gain an execute bit.
    ASSERT_TRUE(ArchiveWriter::write(archive, ArchiveWriter::Format::tarGz,
                                     {{"t/bin/tarbik", Kind::file, "#!/bin/sh\n", {}, 04777}, {"t/readme", Kind::file, "r", {}, 0644}}));
    QDir().mkpath(dir.path() + "/out");
    SafeArchive::Limits limits;
    limits.maxTotalBytes = 1 << 20;
    ASSERT_TRUE(SafeArchive::extract(archive, dir.path() + "/out", SafeArchive::Format::tarball, limits).ok());
    const QFileInfo program(dir.path() + "/out/t/bin/tarbik");
    EXPECT_TRUE(program.isExecutable());
    EXPECT_FALSE(program.permissions() & QFile::WriteOther);
    EXPECT_FALSE(QFileInfo(dir.path() + "/out/t/readme").isExecutable());
}

// A folder from outside is held to an archive's caps by looking alone: links are never followed,
// and a pipe is named, not opened.
TEST(SafeArchive, FolderWalkKeepsTheCapsWithoutOpeningAnything) {
    using R = SafeArchive::Refusal;
    // A null detail leaves the reported path unchecked; otherwise it is the offending path
    // relative to the walked root.
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        R want;
        const char* detail = nullptr;
    };
    const auto write = [](const QString& path, qint64 size) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.resize(size);  // a hole: no bytes on disk
    };
    // Each case is sized against the limits set in the loop. One file of 4097 bytes passes the
    // 4096 cap by one; five of 3000 each fit that cap but total 15,000 against 10,000; nine empty
    // files exceed eight entries. The plain tree reaches depth 3 and passes, while 1/2/3/4 is one
    // level too deep and is reported before the file under it. Opening the pipe for reading would
    // block, as it has no writer.
    const std::vector<Case> cases = {
        {"plain tree", [&](const QString& r) { write(r + "/a/b/f", 100); write(r + "/g", 100); }, R::none},
        {"link inside", [&](const QString& r) { write(r + "/a/f", 1); ::symlink("f", QFile::encodeName(r + "/a/l").constData()); },
         R::link, "a/l"},
        {"pipe", [&](const QString& r) { QDir().mkpath(r + "/a"); ::mkfifo(QFile::encodeName(r + "/a/p").constData(), 0600); },
         R::specialFile, "a/p"},
        {"sparse file past the per-file cap", [&](const QString& r) { write(r + "/a/big", 4097); }, R::fileTooLarge, "a/big"},
        {"total past the cap", [&](const QString& r) { for (int i = 0; i < 5; ++i) write(r + "/f" + QString::number(i), 3000); },
         R::tooLarge},
        {"too many entries", [&](const QString& r) { for (int i = 0; i < 9; ++i) write(r + "/e" + QString::number(i), 0); },
         R::tooManyEntries},
        {"too deep", [&](const QString& r) { write(r + "/1/2/3/4/f", 1); }, R::tooDeep, "1/2/3/4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString root = dir.path() + "/pkg";
        QDir().mkpath(root);
        c.make(root);
        SafeArchive::Limits limits;
        limits.maxTotalBytes = 10'000;
        limits.maxFileBytes = 4096;
        limits.maxEntries = 8;
        limits.maxDepth = 3;
        const auto outcome = SafeArchive::checkFolder(root, limits);
        EXPECT_EQ(outcome.refusal, c.want) << outcome.detail.toStdString();
        if (c.detail) EXPECT_EQ(outcome.detail, QString(c.detail));
    }
    // The root itself as a link, and a stop asked before the walk.
    QTemporaryDir dir;
    // The link's target is relative, so it resolves to the real folder beside it. That folder is
    // still empty here, which leaves the link itself as the only ground for refusal.
    QDir().mkpath(dir.path() + "/real");
    ::symlink("real", QFile::encodeName(dir.path() + "/link").constData());
    SafeArchive::Limits limits;
    limits.maxTotalBytes = 10'000;
    EXPECT_EQ(SafeArchive::checkFolder(dir.path() + "/link", limits).refusal, R::link);
    write(dir.path() + "/real/f", 1);
    const std::atomic<bool> stop{true};
    // Limits holds a pointer, so the flag must outlive the call. It is set only after the link
    // check, where a cancelled result could have hidden the link refusal. The folder now holds one
    // byte and fits the caps, so only the flag can stop the walk.
    limits.cancel = &stop;
    EXPECT_EQ(SafeArchive::checkFolder(dir.path() + "/real", limits).refusal, R::cancelled);
}

}  // namespace
