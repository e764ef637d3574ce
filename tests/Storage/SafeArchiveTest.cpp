#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Storage/ArchiveWriter.h"
#include "Storage/SafeArchive.h"
#include "support/TreeSnapshot.h"

namespace {

using Kind = ArchiveWriter::Entry::Kind;

// Links inside a release are kept only while they stay inside; nothing is ever written through one.
TEST(SafeArchive, TarballLinksStayInsideAndAreNeverWrittenThrough) {
    struct Case {
        const char* name;
        std::vector<ArchiveWriter::Entry> entries;
        SafeArchive::Refusal want;
    };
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
        limits.allowInternalSymlinks = true;
        const auto outcome = SafeArchive::extract(archive, dir.path() + "/out", SafeArchive::Format::tarball, limits);
        EXPECT_EQ(outcome.refusal, c.want) << outcome.detail.toStdString();
        // Nothing beside the destination, whatever happened.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"a.tar.gz", "out"}));
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/out/t/sub/f"));
    }
}

TEST(SafeArchive, ExecutableBitsSurviveAndSpecialBitsDoNot) {
    QTemporaryDir dir;
    const QString archive = dir.path() + "/a.tar.gz";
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

}  // namespace
