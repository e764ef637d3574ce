#include <gtest/gtest.h>

#include <sys/mman.h>

#include <QFile>
#include <QTemporaryDir>

#include "Platform/FreedMemory.h"

namespace {

// Resident kB of the mapping that starts at `start`, as /proc/self/smaps counts it.
int residentKB(const void* start) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) return -1;
    const QByteArray head = QByteArray::number(quintptr(start), 16) + '-';
    bool inside = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's own line begins with its lowercase hex range; the lines of its figures follow.
        const QByteArray first = line.left(line.indexOf(' '));
        if (first.contains('-') && first == first.toLower()) inside = line.startsWith(head);
        else if (inside && line.startsWith("Rss:")) return line.mid(4).trimmed().split(' ').front().toInt();
    }
    return -1;
}

}  // namespace

TEST(FreedMemory, FindsOnlyReadOnlyFontFiles) {
    const QByteArray maps =
        "7f0000000000-7f0000200000 r--p 00000000 08:01 12 /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf\n"
        "7f0000200000-7f0000300000 r--p 00000000 08:01 13 /usr/share/fonts/truetype/wqy/wqy-microhei.TTC\n"
        "7f0000300000-7f0000310000 r--p 00000000 08:01 14 /var/cache/fontconfig/1a2b-le64.cache-9\n"
        "7f0000310000-7f0000320000 r-xp 00000000 08:01 15 /usr/share/fonts/odd/executable.ttf\n"
        "7f0000320000-7f0000330000 rw-p 00000000 08:01 16 /usr/share/fonts/odd/written.otf\n"
        "7f0000330000-7f0000340000 r--s 00000000 08:01 17 /usr/share/fonts/odd/shared.otf\n"
        "7f0000340000-7f0000350000 r--p 00000000 08:01 18 /usr/lib/x86_64-linux-gnu/libQt6Gui.so.6\n"
        "7f0000350000-7f0000360000 r--p 00000000 08:01 19 /home/u/Fonts/my font.ttf\n"
        "7f0000360000-7f0000370000 r--p 00000000 08:01 20 /usr/share/fonts/gone.ttf (deleted)\n"
        "7f0000370000-7f0000380000 r--p 00000000 00:00 0 \n"
        "7f0000380000-7f0000390000 r--p 00000000 00:00 0 [vvar]\n"
        "garbage line\n";
    const auto ranges = FreedMemory::fontFileRanges(maps);
    const std::vector<std::pair<quintptr, quintptr>> expected = {
        {0x7f0000000000, 0x7f0000200000}, {0x7f0000200000, 0x7f0000300000}, {0x7f0000300000, 0x7f0000310000}};
    EXPECT_EQ(ranges, expected);
}

// A font file read through a private read-only mapping, as the font engine maps it: its pages stop
// counting as the program's, and reading it again gives the same bytes.
TEST(FreedMemory, LetsGoOfReadFontPagesAndKeepsTheirBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile font(dir.filePath(QStringLiteral("big.ttf")));
    ASSERT_TRUE(font.open(QIODevice::WriteOnly));
    QByteArray bytes(1 << 20, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 31 + i / 4096);
    font.write(bytes);
    font.close();
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    void* at = mmap(nullptr, size_t(bytes.size()), PROT_READ, MAP_PRIVATE, font.handle(), 0);
    ASSERT_NE(at, MAP_FAILED);
    const auto* mapped = static_cast<const volatile char*>(at);
    long sum = 0;
    for (int i = 0; i < bytes.size(); i += 4096) sum += mapped[i];
    EXPECT_GE(residentKB(at), 1000) << sum;

    FreedMemory::release();
    EXPECT_EQ(residentKB(at), 0);
    EXPECT_EQ(QByteArray(static_cast<const char*>(at), bytes.size()), bytes);
    munmap(at, size_t(bytes.size()));
}
