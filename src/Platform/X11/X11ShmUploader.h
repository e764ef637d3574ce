#pragma once

#include <memory>

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QWindow>

// Puts pixels straight onto a window through two shared-memory images that take turns: while the
// display server copies one, the next frame is drawn into the other. A frame costs one request and
// no wait; the server's note that it is done with an image is read, without waiting, the next time
// that image is wanted. It works on a connection of its own, so nothing it receives wakes the
// toolkit's threads. A frame larger than the pair may grow to (the whole screen, for the modes that
// draw across it) goes through one image of its own, taken while such frames come and given back
// after. Only for a local X11 display whose server has the shared-memory extension.
class X11ShmUploader {
public:
    // Nothing when the program does not run on a local X11 display with shared memory, or the
    // window's pixels are not 32-bit true colour.
    static std::unique_ptr<X11ShmUploader> create(WId window);
    ~X11ShmUploader();
    X11ShmUploader(const X11ShmUploader&) = delete;
    X11ShmUploader& operator=(const X11ShmUploader&) = delete;

    // An image of `size` pixels to draw into (premultiplied ARGB, contents undefined), valid until
    // upload(); nullptr when the area is larger than kMaxBytes or no image of that size can be had.
    QImage* begin(QSize size);
    // Sends the image begun last to the window, its top-left corner at `at` in window pixels. When
    // the last frame sent covered the same area and nothing else drew there since, only the
    // rectangle that differs from it is sent, and nothing at all when none does.
    void upload(QPoint at);
    // Something else drew on the window: the next upload sends its whole area.
    void forgetScreen();
    // Makes `region` of the window (window pixels) fully transparent, drawn by the server itself.
    void clear(const QRegion& region);
    // Gives back the image of the large frames, if one is held.
    void releaseLarge();
    // Bytes of shared memory held now (both images of the pair and the large one).
    qsizetype bytesHeld() const;
    // Returns once the server has drawn everything sent here: before the toolkit draws over it.
    void sync();
    // Pixels sent and frames skipped as unchanged, since the start (for the benchmarks' notes).
    qint64 pixelsSent() const;
    qint64 unchangedFrames() const;
    // Returns once the server has handled everything the toolkit sent on its own connection:
    // before drawing over what it drew.
    static void syncToolkit();

    // Each image of the pair grows to at most this; a larger frame takes the large image.
    static constexpr qsizetype kPairBytes = 2 * 1024 * 1024;
    // No image is larger than this (a whole 4K screen fits).
    static constexpr qsizetype kMaxBytes = 40 * 1024 * 1024;

private:
    struct Impl;
    explicit X11ShmUploader(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d_;
};
