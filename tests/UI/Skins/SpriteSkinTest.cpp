#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

#include <sys/stat.h>

#include "Core/Skins/RenderDefaults.h"
#include "UI/Skins/RealmIcon.h"
#include "UI/Skins/SpriteSkin.h"
#include "support/FakeClock.h"
#include "support/SkinFixture.h"
#include "support/TempHome.h"
#include "SourcePaths.h"

namespace {

int redOf(const QImage& img) { return qRed(img.pixel(img.width() / 2, img.height() / 2)); }

QList<int> numbers(const QList<QImage>& frames) {
    QList<int> out;
    for (const QImage& f : frames) out << redOf(f);
    return out;
}

// A PNG file as ImageMagick writes a frame with one transparent colour: RGB samples of `bits` bits
// (8 or 16) and a colour key. Each 16-bit sample is its 8-bit value repeated, so both widths show the
// same picture; only the red of the pixel at `nudged` is one 16-bit step off. `emptyChunks` empty
// private chunks come before the key.
QByteArray colourKeyedPng(int bits, const QList<QList<QColor>>& rows, QColor key, QPoint nudged = {-1, -1},
                          int emptyChunks = 0) {
    auto be = [](quint32 v, int bytes) {
        QByteArray out;
        for (int i = bytes - 1; i >= 0; --i) out.append(char((v >> (8 * i)) & 0xff));
        return out;
    };
    auto crc = [](const QByteArray& data) {
        quint32 c = 0xffffffffu;
        for (char ch : data) {
            c ^= uchar(ch);
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        return be(quint32(data.size()), 4) + body + be(crc(body), 4);
    };
    const int sampleBytes = bits / 8;
    auto sample = [&](int v8, int extra) { return be(quint32(sampleBytes == 2 ? v8 * 257 + extra : v8), sampleBytes); };
    // The key takes two bytes a sample whatever the depth.
    auto keySample = [&](int v8) { return be(quint32(sampleBytes == 2 ? v8 * 257 : v8), 2); };
    QByteArray raw;
    for (int y = 0; y < rows.size(); ++y) {
        raw.append('\0');
        for (int x = 0; x < rows[y].size(); ++x) {
            const QColor& c = rows[y][x];
            raw += sample(c.red(), QPoint(x, y) == nudged ? 1 : 0) + sample(c.green(), 0) + sample(c.blue(), 0);
        }
    }
    const QByteArray ihdr = be(quint32(rows.first().size()), 4) + be(quint32(rows.size()), 4) + char(bits) + char(2) +
                            char(0) + char(0) + char(0);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("prVt", {}).repeated(emptyChunks) +
           chunk("tRNS", keySample(key.red()) + keySample(key.green()) + keySample(key.blue())) +
           chunk("IDAT", qCompress(raw).mid(4)) + chunk("IEND", {});
}

class SpriteSkinTest : public SkinTestBase {};

}  // namespace

TEST_F(SpriteSkinTest, FramesInNaturalOrderSkippingExtrasAndBrokenFiles) {
    for (int n : {1, 10, 2}) user_.image("s", QString("actions/idle/%1.png").arg(n), SkinFixture::frameImage(n));
    user_.image("s", "actions/idle/3.PNG", SkinFixture::frameImage(3));
    user_.image("s", "actions/idle/_0.png", SkinFixture::frameImage(99));
    user_.image("s", "actions/idle/.5.png", SkinFixture::frameImage(5));  // hidden files still count
    user_.file("s", "actions/idle/4.png", "garbage");
    user_.file("s", "actions/idle/notes.txt", "x");
    const auto skin = SpriteSkin::load("s");
    ASSERT_TRUE(skin);
    EXPECT_EQ(numbers(skin->frames("idle")), (QList<int>{5, 1, 2, 3, 10}));

    // A missing folder is remembered as empty for this instance.
    EXPECT_TRUE(skin->frames("walk").isEmpty());
    user_.frames("s", "walk", 2);
    EXPECT_TRUE(skin->frames("walk").isEmpty());
    EXPECT_EQ(SpriteSkin::load("s")->frames("walk").size(), 2);
}

TEST_F(SpriteSkinTest, ColourKeyedFramesLookAsTheyDoInAViewer) {
    // Key pixels every other column, the way a wrongly laid out decode shows as stripes.
    const QColor key(0x12, 0x34, 0x56), red(200, 30, 20), white(Qt::white), grey(128, 128, 128);
    const QList<QList<QColor>> rows{{key, red, key, white, key, grey},
                                    {red, key, white, key, grey, key},
                                    {key, key, red, red, white, white}};
    QImage expected(6, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) expected.setPixelColor(x, y, rows[y][x] == key ? QColor(Qt::transparent) : rows[y][x]);
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // What ImageMagick writes for such a frame, and its 8-bit copy; both as frames and as still images.
    for (int bits : {8, 16}) {
        user_.file("s", QString("actions/b%1/0.png").arg(bits), colourKeyedPng(bits, rows, key));
        user_.file("s", QString("actions/still/b%1.png").arg(bits), colourKeyedPng(bits, rows, key));
    }
    // In 16 bits a colour one step from the key is another colour, and stays.
    user_.file("s", "actions/near/0.png", colourKeyedPng(16, rows, key, {0, 0}));
    const auto skin = SpriteSkin::load("s");
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        const QList<QImage> frames = skin->frames(QString("b%1").arg(bits));
        ASSERT_EQ(frames.size(), 1);
        EXPECT_EQ(frames.first(), expected);
        EXPECT_EQ(skin->actionAsset("still", QString("b%1.png").arg(bits)), expected);
    }
    const QList<QImage> near = skin->frames("near");
    ASSERT_EQ(near.size(), 1);
    QImage nearExpected = expected;
    nearExpected.setPixel(0, 0, key.rgb());
    EXPECT_EQ(near.first(), nearExpected);
}

// Takes every thread of the global pool until it goes out of scope.
class GlobalPoolTaken {
public:
    GlobalPoolTaken() : pool_(*QThreadPool::globalInstance()), savedMax_(pool_.maxThreadCount()) {
        pool_.setMaxThreadCount(1);
        pool_.start([this] {
            started_.release();
            release_.acquire();
        });
        started_.acquire();
    }
    ~GlobalPoolTaken() {
        release_.release();
        pool_.waitForDone();
        pool_.setMaxThreadCount(savedMax_);
    }

private:
    QThreadPool& pool_;
    const int savedMax_;
    QSemaphore started_, release_;
};

TEST_F(SpriteSkinTest, PrefetchedFramesMatchDecodedOnes) {
    user_.frames("s", "run", 12);
    user_.frames("s", "walk", 3);
    // One pool thread, and that one busy: frames still arrive, prefetched or not.
    GlobalPoolTaken taken;
    const auto skin = SpriteSkin::load("s");
    skin->prefetch("run");
    skin->prefetch("nothing");
    EXPECT_EQ(numbers(skin->frames("run")), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_TRUE(skin->frames("nothing").isEmpty());
    EXPECT_EQ(numbers(skin->frames("walk")), (QList<int>{0, 1, 2}));
}

namespace {

qint64 bytesReadByProcess() {
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    return -1;
}

}  // namespace

TEST_F(SpriteSkinTest, FramesThatAreNoPicturesNeitherHoldNorFloodTheSkin) {
    const auto fifo = [&](const QString& rel) {
        const QString path = user_.package("s") + "/" + rel;
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << rel.toStdString();
    };
    // A pipe first in the folder that sizes the canvas, and one among the frames of a later action.
    fifo("actions/idle/0.png");
    user_.image("s", "actions/idle/1.png", SkinFixture::frameImage(1, {40, 50}));
    user_.frames("s", "walk", 2);
    fifo("actions/walk/walk_02.png");
    fifo("actions/still/pipe.png");
    // A keyed 16-bit frame followed by far more than any frame holds (a hole: no disk is spent).
    const QColor key(0x12, 0x34, 0x56), red(200, 30, 20);
    user_.file("s", "actions/wide/0.png", colourKeyedPng(16, {{key, red}, {red, key}}, key));
    // Keyed 16-bit frames whose key comes after a few empty chunks, or after a million of them.
    user_.file("s", "actions/chunks/0.png", colourKeyedPng(16, {{key, red}, {red, key}}, key, {-1, -1}, 40));
    user_.file("s", "actions/chunky/0.png", colourKeyedPng(16, {{key, red}, {red, key}}, key, {-1, -1}, 1'000'000));
    constexpr qint64 tail = 512ll << 20;
    {
        QFile wide(user_.package("s") + "/actions/wide/0.png");
        ASSERT_TRUE(wide.resize(wide.size() + tail));
    }
    home_.defaults().setString("skin.active", "s");
    RenderDefaults::invalidate();

    const qint64 readBefore = bytesReadByProcess();
    const auto worn = SpriteSkin::cachedSkin("s");
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->geometry.canvasW, 40);
    EXPECT_EQ(worn->geometry.canvasH, 50);
    const auto prefetched = SpriteSkin::load("s");
    for (const char* folder : {"idle", "walk", "wide", "chunks", "chunky"}) prefetched->prefetch(folder);
    struct Case {
        const char* folder;
        QList<int> reds;
        bool keyed = false;
    };
    // The frame whose key lies past a million chunks is left out, read no further than its first chunks.
    for (const Case& c : {Case{"idle", {1}}, Case{"walk", {0, 1}}, Case{"wide", {200}, true}, Case{"chunks", {200}, true},
                          Case{"chunky", {}}}) {
        SCOPED_TRACE(c.folder);
        for (const auto& skin : {worn, prefetched}) {
            const QList<QImage> frames = skin->frames(c.folder);
            EXPECT_EQ(frames.size(), c.reds.size());
            if (!c.keyed) {
                EXPECT_EQ(numbers(frames), c.reds);
                continue;
            }
            ASSERT_EQ(frames.size(), 1);
            EXPECT_EQ(frames[0].pixelColor(1, 0), red);
            EXPECT_EQ(frames[0].pixelColor(0, 0).alpha(), 0);
        }
    }
    EXPECT_FALSE(worn->actionAsset("still", "pipe.png"));
    // The picture was read, not what follows it.
    if (readBefore >= 0) EXPECT_LT(bytesReadByProcess() - readBefore, tail / 4);
}

// A skin's pictures are measured by their headers: every PNG of its actions ("_" extras too) and of
// its cameo's folders. The budget is inclusive.
TEST_F(SpriteSkinTest, PixelBudgetCountsEveryPictureTheSkinCanDecode) {
    const auto header = [](quint32 w, quint32 h) {
        QByteArray ihdr("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (quint32 v : {w, h})
            for (int shift : {24, 16, 8, 0}) ihdr.append(char((v >> shift) & 0xff));
        return ihdr + QByteArray("\x08\x06\0\0\0\0\0\0\0", 9);
    };
    user_.file("s", "actions/idle/0.png", header(4000, 8000));
    user_.file("s", "actions/walk/_ball.png", header(4000, 7000));
    user_.file("s", "cameo/0.PNG", header(1000, 1000));
    user_.file("s", "cameo/volo/0.png", header(1000, 3000));
    user_.file("s", "cameo/cameo.json", "[]");
    user_.file("s", "manifest.json", "{}");
    EXPECT_EQ(SpriteSkin::packagePixels(user_.package("s")), SpriteSkin::pixelBudget);
    EXPECT_TRUE(SpriteSkin::fitsPixelBudget("s"));
    user_.image("s", "actions/walk/walk_00.png", SkinFixture::frameImage(0, {1, 1}));
    EXPECT_FALSE(SpriteSkin::fitsPixelBudget("s"));
    EXPECT_TRUE(SpriteSkin::fitsPixelBudget("nessuna"));
}

TEST_F(SpriteSkinTest, ActionFoldersAssetsAndFirstFrame) {
    user_.frames("s", "idle", 1);
    user_.image("s", "actions/Walk/w.png", SkinFixture::frameImage(7));
    user_.image("s", "actions/jump/_fly.png", SkinFixture::frameImage(42));
    user_.actionsFolder("s");
    QDir().mkpath(user_.package("s") + "/actions/empty");
    const auto skin = SpriteSkin::load("s");
    EXPECT_EQ(redOf(*skin->anyFirstFrame()), 7);  // "Walk" sorts before "idle"
    EXPECT_EQ(skin->availableActionFolders(), (QStringList{"idle", "Walk"}));

    EXPECT_EQ(redOf(*skin->actionAsset("jump", "_fly.png")), 42);
    EXPECT_FALSE(skin->actionAsset("jump", "later.png"));
    user_.image("s", "actions/jump/later.png", SkinFixture::frameImage(1));
    EXPECT_FALSE(skin->actionAsset("jump", "later.png"));  // a miss is never retried
    EXPECT_FALSE(skin->actionAsset("jump", "../Walk/w.png"));

    user_.actionsFolder("bare");
    EXPECT_FALSE(SpriteSkin::load("bare")->anyFirstFrame());
}

TEST_F(SpriteSkinTest, CachedSkinIsSharedUntilInvalidated) {
    user_.frames("s", "idle", 1);
    EXPECT_FALSE(SpriteSkin::cachedSkin("missing"));
    const auto a = SpriteSkin::cachedSkin("s");
    EXPECT_EQ(SpriteSkin::cachedSkin("s"), a);
    SkinPackage::invalidateCache("s");
    const auto b = SpriteSkin::cachedSkin("s");
    EXPECT_NE(b, a);
    EXPECT_EQ(a->frames("idle").size(), 1);  // an old instance keeps working
}

TEST_F(SpriteSkinTest, TriedSkinsDoNotStayDecodedForever) {
    for (const char* n : {"w", "a", "b", "c"}) {
        user_.frames(n, "idle", 1);
        SkinPackage::invalidateCache(n);
    }
    home_.defaults().setString("skin.active", "w");
    RenderDefaults::invalidate();
    const auto worn = SpriteSkin::cachedSkin("w");
    const auto a = SpriteSkin::cachedSkin("a");
    const auto b = SpriteSkin::cachedSkin("b");
    EXPECT_EQ(SpriteSkin::cachedSkin("a"), a);
    // A third look tried: the oldest tried one goes, the worn one and the last two stay.
    const auto c = SpriteSkin::cachedSkin("c");
    EXPECT_EQ(SpriteSkin::cachedSkin("w"), worn);
    EXPECT_EQ(SpriteSkin::cachedSkin("b"), b);
    EXPECT_EQ(SpriteSkin::cachedSkin("c"), c);
    const auto aAgain = SpriteSkin::cachedSkin("a");
    EXPECT_NE(aAgain, a);
    EXPECT_EQ(a->frames("idle").size(), 1);  // a holder of the old instance keeps drawing with it
    EXPECT_EQ(SpriteSkin::cachedSkin("w"), worn);
    for (const char* n : {"w", "a", "b", "c"}) SkinPackage::invalidateCache(n);
}

TEST_F(SpriteSkinTest, CentroidsAreComputedInTheBackground) {
    QImage left(100, 10, QImage::Format_ARGB32);
    left.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y) left.setPixel(0, y, qRgba(255, 0, 0, 255));
    QImage faint(100, 10, QImage::Format_ARGB32);
    faint.fill(qRgba(0, 0, 0, 16));
    QImage right(100, 10, QImage::Format_ARGB32);
    right.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y) right.setPixel(80, y, qRgba(0, 0, 0, 200));
    EXPECT_DOUBLE_EQ(SpriteSkin::alphaCentroidXOffset(left), -50);
    EXPECT_DOUBLE_EQ(SpriteSkin::alphaCentroidXOffset(faint), 0);
    EXPECT_DOUBLE_EQ(SpriteSkin::alphaCentroidXOffset(QImage()), 0);

    user_.image("s", "actions/swinging/0.png", left);
    user_.image("s", "actions/swinging/1.png", right);
    const auto skin = SpriteSkin::load("s");
    EXPECT_TRUE(skin->horizontalCentroidOffsets("swinging").empty());
    EXPECT_TRUE(skin->horizontalCentroidOffsets("swinging").empty());  // still pending
    QElapsedTimer t;
    t.start();
    std::vector<double> offsets;
    while (offsets.empty() && t.elapsed() < 5000) {
        QCoreApplication::processEvents();
        offsets = skin->horizontalCentroidOffsets("swinging");
    }
    EXPECT_EQ(offsets, (std::vector<double>{-50, 30}));
}

TEST_F(SpriteSkinTest, SkinAndRealmIcons) {
    auto& d = home_.defaults();
    EXPECT_FALSE(SpriteSkin::activeIconImage());
    d.setString("skin.active", "girl");
    EXPECT_FALSE(SpriteSkin::activeIconImage());
    QDir().mkpath(resources_ + "/icone_skins");
    SkinFixture::frameImage(77).save(resources_ + "/icone_skins/boxer.png");
    EXPECT_EQ(redOf(*SpriteSkin::activeIconImage()), 77);
    QFile::remove(resources_ + "/icone_skins/boxer.png");
    EXPECT_EQ(redOf(*SpriteSkin::activeIconImage()), 77);  // cached under "girl"
    SkinPackage::invalidateCache("girl");
    EXPECT_FALSE(SpriteSkin::activeIconImage());

    EXPECT_EQ(RealmIcon::visualIndex({1, 5, 5, 2}), 1);
    EXPECT_EQ(RealmIcon::visualIndex({}), 0);
    EXPECT_EQ(RealmIcon::visualIndex({9}), 0);
    EXPECT_EQ(RealmIcon::visualIndex({std::nan(""), 1, 3}), 0);
    EXPECT_EQ(RealmIcon::visualIndex({1, std::nan(""), 3}), 2);
    for (auto [forced, expected] : {std::pair{16, 16}, {17, 1}, {-1, 1}, {0, 0}}) {
        d.setInt("pet.forcedRealm", forced);
        EXPECT_EQ(RealmIcon::visualIndex({1, 5, 5, 2}), expected) << forced;
    }
    d.setString("pet.forcedRealm", "dieci");
    EXPECT_EQ(RealmIcon::visualIndex({1, 5}), 0);

    EXPECT_FALSE(RealmIcon::image(17));
    EXPECT_FALSE(RealmIcon::image(-1));
    EXPECT_EQ(QString(RealmIcon::fileNames[4]), "stellar");
}

// The shipped realm icons: one per realm, each a picture.
TEST(RealmIconFiles, EveryRealmHasAnIcon) {
    const QString dir = QStringLiteral(TARBIK_SOURCE_RESOURCES) + "/icons";
    if (QStringLiteral(TARBIK_SOURCE_RESOURCES).isEmpty()) GTEST_SKIP() << "not a development build";
    for (const char* key : RealmIcon::fileNames)
        EXPECT_FALSE(QImage(dir + "/Regno-" + key + ".png").isNull()) << key;
}
