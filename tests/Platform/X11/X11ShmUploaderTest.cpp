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
