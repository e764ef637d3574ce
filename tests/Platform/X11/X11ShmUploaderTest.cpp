// Runs only under a virtual display started by tests/desktop/upload.sh, on the xcb platform.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "Platform/X11/X11ShmUploader.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The colour the display shows at a window pixel, without alpha.
quint32 uploaderPixelAt(WId window, int x, int y) {
    Display* dpy = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
    XSync(dpy, False);
    XImage* image = XGetImage(dpy, Window(window), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xdeadbeef;
    const quint32 pixel = quint32(XGetPixel(image, 0, 0)) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

// Draws one 60 × 60 frame: red, with a blue square where asked.
bool uploaderFrame(X11ShmUploader& up, const QRect& blue) {
    QImage* image = up.begin(QSize(60, 60));
    if (!image) return false;
    image->fill(QColor(255, 0, 0));
    QPainter p(image);
    if (!blue.isEmpty()) p.fillRect(blue, QColor(0, 0, 255));
    return true;
}

}  // namespace

// A frame goes whole to the window; the next one of the same area sends only the rectangle that
// changed, an identical one sends nothing, and after something else drew there the whole area again.
TEST(X11ShmUploader, SendsTheFrameThenOnlyWhatChanged) {
    if (qgetenv("TARBIK_X11_UPLOAD_TEST") != "1") GTEST_SKIP() << "needs tests/desktop/upload.sh";
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(120, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    const WId id = window.windowHandle()->winId();
    auto up = X11ShmUploader::create(id);
    ASSERT_TRUE(up) << "no shared memory on the virtual display";

    ASSERT_TRUE(uploaderFrame(*up, {}));
    up->upload(QPoint(20, 20));
    up->sync();
    EXPECT_EQ(up->pixelsSent(), 3600);
    EXPECT_EQ(uploaderPixelAt(id, 20, 20), 0xff0000u);
    EXPECT_EQ(uploaderPixelAt(id, 79, 79), 0xff0000u);

    ASSERT_TRUE(uploaderFrame(*up, QRect(10, 12, 5, 4)));
    up->upload(QPoint(20, 20));
    up->sync();
    EXPECT_EQ(up->pixelsSent(), 3600 + 20);
    EXPECT_EQ(uploaderPixelAt(id, 30, 32), 0x0000ffu);
    EXPECT_EQ(uploaderPixelAt(id, 34, 35), 0x0000ffu);
    EXPECT_EQ(uploaderPixelAt(id, 35, 32), 0xff0000u);
    EXPECT_EQ(uploaderPixelAt(id, 60, 60), 0xff0000u);

    // The same drawing again: nothing to send.
    ASSERT_TRUE(uploaderFrame(*up, QRect(10, 12, 5, 4)));
    up->upload(QPoint(20, 20));
    EXPECT_EQ(up->pixelsSent(), 3600 + 20);
    EXPECT_EQ(up->unchangedFrames(), 1);

    // The square goes back to red: only its rectangle is sent, and the screen shows plain red.
    ASSERT_TRUE(uploaderFrame(*up, {}));
    up->upload(QPoint(20, 20));
    up->sync();
    EXPECT_EQ(up->pixelsSent(), 3600 + 40);
    EXPECT_EQ(uploaderPixelAt(id, 30, 32), 0xff0000u);

    // Moved: the new area goes whole.
    ASSERT_TRUE(uploaderFrame(*up, {}));
    up->upload(QPoint(21, 20));
    EXPECT_EQ(up->pixelsSent(), 3600 * 2 + 40);

    // Someone else drew there: whole again, although the drawing did not change.
    up->forgetScreen();
    ASSERT_TRUE(uploaderFrame(*up, {}));
    up->upload(QPoint(21, 20));
    up->sync();
    EXPECT_EQ(up->pixelsSent(), 3600 * 3 + 40);

    // An area larger than the images may grow to is refused: the toolkit draws it.
    EXPECT_EQ(up->begin(QSize(4000, 4000)), nullptr);
}

// A frame larger than the pair may grow to goes through an image of its own, sending only where
// this frame or the last one drew; giving it back leaves the pair alone. A cleared area shows
// nothing, and the frame drawn there next goes whole.
TEST(X11ShmUploader, LargeFramesAndClearedAreas) {
    if (qgetenv("TARBIK_X11_UPLOAD_TEST") != "1") GTEST_SKIP() << "needs tests/desktop/upload.sh";
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(760, 740);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(100);
    const WId id = window.windowHandle()->winId();
    auto up = X11ShmUploader::create(id);
    ASSERT_TRUE(up);

    ASSERT_TRUE(uploaderFrame(*up, {}));
    up->upload(QPoint(20, 20));
    const qsizetype pairBytes = up->bytesHeld();
    EXPECT_LE(pairBytes, 2 * X11ShmUploader::kPairBytes);

    // Transparent but for one red square, at two places in turn.
    const QSize large(740, 720);
    ASSERT_GT(qsizetype(large.width()) * large.height() * 4, X11ShmUploader::kPairBytes);
    const auto largeFrame = [&](const QRect& red) {
        QImage* image = up->begin(large);
        if (!image) return false;
        image->fill(Qt::transparent);
        QPainter(image).fillRect(red, QColor(255, 0, 0));
        return true;
    };
    const qint64 sent0 = up->pixelsSent();
    ASSERT_TRUE(largeFrame(QRect(100, 100, 20, 20)));
    up->upload(QPoint(0, 0));
    up->sync();
    EXPECT_EQ(up->pixelsSent() - sent0, 740 * 720);
    EXPECT_GT(up->bytesHeld(), pairBytes);
    EXPECT_EQ(uploaderPixelAt(id, 110, 110), 0xff0000u);
    EXPECT_EQ(uploaderPixelAt(id, 25, 25), 0u) << "the large frame covers what the pair drew";

    ASSERT_TRUE(largeFrame(QRect(300, 300, 20, 20)));
    up->upload(QPoint(0, 0));
    up->sync();
    EXPECT_EQ(up->pixelsSent() - sent0, 740 * 720 + 220 * 220);
    EXPECT_EQ(uploaderPixelAt(id, 110, 110), 0u);
    EXPECT_EQ(uploaderPixelAt(id, 310, 310), 0xff0000u);

    // Nothing drawn anywhere twice over: nothing to send.
    ASSERT_TRUE(largeFrame({}));
    up->upload(QPoint(0, 0));
    ASSERT_TRUE(largeFrame({}));
    up->upload(QPoint(0, 0));
    up->sync();
    EXPECT_EQ(up->pixelsSent() - sent0, 740 * 720 + 220 * 220 + 20 * 20);
    EXPECT_EQ(uploaderPixelAt(id, 310, 310), 0u);

    up->releaseLarge();
    EXPECT_EQ(up->bytesHeld(), pairBytes);

    // A pair frame, then part of it cleared by the server.
    ASSERT_TRUE(uploaderFrame(*up, {}));
    up->upload(QPoint(20, 20));
    up->sync();
    const qint64 sent1 = up->pixelsSent();
    EXPECT_EQ(uploaderPixelAt(id, 25, 25), 0xff0000u);
    up->clear(QRegion(20, 20, 10, 10));
    up->sync();
    EXPECT_EQ(uploaderPixelAt(id, 25, 25), 0u);
    EXPECT_EQ(uploaderPixelAt(id, 35, 35), 0xff0000u);
    ASSERT_TRUE(uploaderFrame(*up, {}));
    up->upload(QPoint(20, 20));
    up->sync();
    EXPECT_EQ(up->pixelsSent() - sent1, 3600);
    EXPECT_EQ(uploaderPixelAt(id, 25, 25), 0xff0000u);
}
