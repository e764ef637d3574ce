#include "Platform/X11/X11ShmUploader.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstring>
#include <utility>
#include <vector>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

Q_LOGGING_CATEGORY(lcShmUploader, "tarbik.X11ShmUploader")

namespace {

Display* shmToolkitDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// Set while a request is tried whose failure must be known (attaching a segment).
bool g_shmFailed = false;
int shmTrapError(Display*, XErrorEvent*) {
    g_shmFailed = true;
    return 0;
}

}  // namespace

struct X11ShmUploader::Impl {
    struct Segment {
        XShmSegmentInfo info{};
        XImage* image = nullptr;
        bool busy = false;  // sent, and the server has not said it is done with it
        // The segment as an image of the last size drawn into it. Kept from frame to frame so the
        // painter set up for it last time is used again instead of being built anew.
        QImage canvas;
    };

    Display* dpy = nullptr;
    Window window = 0;
    GC gc = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    int completionType = 0;
    Segment segments[2];
    int capacityW = 0, capacityH = 0;
    // The frame being drawn: 0 or 1 of the pair, kLarge for the large image, -1 none.
    int current = -1;
    int last = 1;
    // What the image `last` holds is on the screen at this rectangle (empty: unknown).
    QRect shown;
    // The image of the frames too large for the pair, held only while they come.
    Segment large;
    int largeW = 0, largeH = 0;
    // Where the last large frame went (empty: unknown), and the part of it that was not fully
    // transparent, in its own pixels: outside that part the screen shows nothing there.
    QRect largeShown;
    QRect largeInk;
    qint64 pixelsSent = 0;
    qint64 unchangedFrames = 0;

    static constexpr int kLarge = 2;

    ~Impl() {
        if (!dpy) return;
        sync();
        for (Segment& s : segments) release(s);
        release(large);
        if (gc) XFreeGC(dpy, gc);
        XCloseDisplay(dpy);
    }

    // Sends the part `area` of a segment's image to the window at `at` (nothing when it is empty).
    void send(Segment& s, const QRect& area, QPoint at) {
        if (area.isEmpty()) {
            ++unchangedFrames;
            return;
        }
        XShmPutImage(dpy, window, gc, s.image, area.x(), area.y(), at.x() + area.x(), at.y() + area.y(),
                     unsigned(area.width()), unsigned(area.height()), True);
        XFlush(dpy);
        s.busy = true;
        pixelsSent += qint64(area.width()) * area.height();
    }

    void releaseLarge() {
        // The server keeps its own attachment until it has read what was sent from it.
        release(large);
        largeW = largeH = 0;
        largeShown = QRect();
    }

    void release(Segment& s) {
        if (!s.image) return;
        s.canvas = QImage();
        XShmDetach(dpy, &s.info);
        XDestroyImage(s.image);  // frees the XImage only: data points into the segment
        shmdt(s.info.shmaddr);
        s.image = nullptr;
        s.busy = false;
    }

    void markDone(const XEvent& ev) {
        if (ev.type != completionType) return;
        const auto& done = reinterpret_cast<const XShmCompletionEvent&>(ev);
        for (Segment& s : segments)
            if (s.image && s.info.shmseg == done.shmseg) s.busy = false;
        if (large.image && large.info.shmseg == done.shmseg) large.busy = false;
    }

    // Reads, without waiting, what the server said it has finished.
    void collect() {
        XEvent ev;
        while (XCheckTypedEvent(dpy, completionType, &ev)) markDone(ev);
    }

    // What the library has already read from the connection (it reads while it sends a frame):
    // often the word that frees the image wanted, at no cost of asking the connection again. Only
    // completions come on this connection.
    void collectRead() {
        for (int n = XEventsQueued(dpy, QueuedAlready); n > 0; --n) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            markDone(ev);
        }
    }

    void sync() {
        XSync(dpy, False);
        collect();
    }

    bool allocate(Segment& s, int w, int h) {
        s.image = XShmCreateImage(dpy, visual, unsigned(depth), ZPixmap, nullptr, &s.info, unsigned(w), unsigned(h));
        if (!s.image) return false;
        if (s.image->bits_per_pixel != 32 || s.image->byte_order != LSBFirst) {
            XDestroyImage(s.image);
            s.image = nullptr;
            return false;
        }
        s.info.shmid = shmget(IPC_PRIVATE, size_t(s.image->bytes_per_line) * size_t(h), IPC_CREAT | 0600);
        if (s.info.shmid < 0) {
            XDestroyImage(s.image);
            s.image = nullptr;
            return false;
        }
        s.info.shmaddr = s.image->data = static_cast<char*>(shmat(s.info.shmid, nullptr, 0));
        s.info.readOnly = True;
        if (s.info.shmaddr == reinterpret_cast<char*>(-1)) {
            shmctl(s.info.shmid, IPC_RMID, nullptr);
            s.image->data = nullptr;
            XDestroyImage(s.image);
            s.image = nullptr;
            return false;
        }
        g_shmFailed = false;
        XErrorHandler previous = XSetErrorHandler(shmTrapError);
        XShmAttach(dpy, &s.info);
        XSync(dpy, False);
        XSetErrorHandler(previous);
        // Marked for removal now: it goes when both we and the server let go of it, even on a crash.
        shmctl(s.info.shmid, IPC_RMID, nullptr);
        if (g_shmFailed) {
            shmdt(s.info.shmaddr);
            s.image->data = nullptr;
            XDestroyImage(s.image);
            s.image = nullptr;
            return false;
        }
        s.busy = false;
        return true;
    }

    bool pairHolds(int w, int h) const { return w <= capacityW && h <= capacityH && segments[0].image && segments[1].image; }

    // The pair's size once grown to hold w × h: grown with room to spare, so a pet whose area
    // changes a little does not reallocate; sized for this area alone when keeping the larger side
    // of the old size would make it too large.
    QSize pairGrownFor(int w, int h) const {
        const int fitW = (w + 63) / 64 * 64 + 64, fitH = (h + 63) / 64 * 64 + 64;
        const QSize grown(std::max(capacityW, fitW), std::max(capacityH, fitH));
        if (qsizetype(grown.width()) * grown.height() * 4 <= kPairBytes) return grown;
        return {fitW, fitH};
    }

    bool pairMayHold(int w, int h) const {
        if (pairHolds(w, h)) return true;
        const QSize grown = pairGrownFor(w, h);
        return qsizetype(grown.width()) * grown.height() * 4 <= kPairBytes;
    }

    // Both images at least w × h; false when that cannot be had.
    bool ensureCapacity(int w, int h) {
        if (pairHolds(w, h)) return true;
        const QSize grown = pairGrownFor(w, h);
        const int newW = grown.width(), newH = grown.height();
        if (qsizetype(newW) * newH * 4 > kPairBytes) return false;
        sync();
        for (Segment& s : segments) release(s);
        capacityW = capacityH = 0;
        shown = QRect();
        for (Segment& s : segments)
            if (!allocate(s, newW, newH)) {
                for (Segment& t : segments) release(t);
                return false;
            }
        capacityW = newW;
        capacityH = newH;
        return true;
    }
};

X11ShmUploader::X11ShmUploader(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}

X11ShmUploader::~X11ShmUploader() = default;

std::unique_ptr<X11ShmUploader> X11ShmUploader::create(WId window) {
    Display* toolkit = shmToolkitDisplay();
    if (!toolkit || !window) return nullptr;
    // The window may not have reached the server yet: our own connection would not find it.
    XSync(toolkit, False);
    auto d = std::make_unique<Impl>();
    d->dpy = XOpenDisplay(XDisplayString(toolkit));
    if (!d->dpy) return nullptr;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    XWindowAttributes attrs;
    if (!XShmQueryVersion(d->dpy, &major, &minor, &pixmaps) || !XGetWindowAttributes(d->dpy, Window(window), &attrs) ||
        (attrs.depth != 24 && attrs.depth != 32) || attrs.visual->c_class != TrueColor ||
        attrs.visual->red_mask != 0xff0000 || attrs.visual->green_mask != 0xff00 || attrs.visual->blue_mask != 0xff) {
        qCInfo(lcShmUploader) << "no shared-memory upload on this display: the toolkit draws the pet";
        XCloseDisplay(d->dpy);
        d->dpy = nullptr;
        return nullptr;
    }
    d->window = Window(window);
    d->visual = attrs.visual;
    d->depth = attrs.depth;
    d->completionType = XShmGetEventBase(d->dpy) + ShmCompletion;
    XGCValues values{};
    values.foreground = 0;
    d->gc = XCreateGC(d->dpy, d->window, GCForeground, &values);
    // A first pair of images proves that the server can reach our memory (not so for a remote display).
    if (!d->ensureCapacity(256, 256)) {
        qCInfo(lcShmUploader) << "the display cannot share memory with the pet: the toolkit draws it";
        return nullptr;
    }
    qCDebug(lcShmUploader) << "the pet's area goes to the display through shared memory, depth" << d->depth;
    return std::unique_ptr<X11ShmUploader>(new X11ShmUploader(std::move(d)));
}

namespace {

// `canvas` made an image of `size` over the segment's pixels, unless it already is one.
QImage* shmCanvas(QImage& canvas, XImage* image, QSize size) {
    if (canvas.size() != size || std::as_const(canvas).constBits() != reinterpret_cast<const uchar*>(image->data) ||
        canvas.bytesPerLine() != image->bytes_per_line)
        canvas = QImage(reinterpret_cast<uchar*>(image->data), size.width(), size.height(), image->bytes_per_line,
                        QImage::Format_ARGB32_Premultiplied);
    return &canvas;
}

}  // namespace

QImage* X11ShmUploader::begin(QSize size) {
    Impl& d = *d_;
    d.current = -1;
    if (size.isEmpty() || qsizetype(size.width()) * size.height() * 4 > kMaxBytes) return nullptr;
    if (!d.pairMayHold(size.width(), size.height())) {
        // Too large for the pair: one image of its own, which waits for the server to have read
        // the last frame sent from it before it is drawn over.
        Impl::Segment& s = d.large;
        if (s.image && (d.largeW < size.width() || d.largeH < size.height())) d.releaseLarge();
        if (!s.image) {
            if (!d.allocate(s, size.width(), size.height())) return nullptr;
            d.largeW = size.width();
            d.largeH = size.height();
            d.largeShown = QRect();
        }
        d.collect();
        if (s.busy) {
            d.sync();
            s.busy = false;
        }
        d.current = Impl::kLarge;
        return shmCanvas(s.canvas, s.image, size);
    }
    d.releaseLarge();
    if (!d.ensureCapacity(size.width(), size.height())) return nullptr;
    d.collectRead();
    if (d.segments[1 - d.last].busy) d.collect();
    // The image not sent last, unless the server still reads it and the other one is free.
    int pick = 1 - d.last;
    if (d.segments[pick].busy && !d.segments[d.last].busy) {
        // The image that holds what the screen shows is drawn over: the next frame goes whole.
        pick = d.last;
        d.shown = QRect();
    }
    if (d.segments[pick].busy) {
        // The server is two frames behind: wait for it rather than draw over what it still reads.
        // After a round trip it has handled every image sent before, whether or not it said so
        // (a failed request sends no word).
        d.sync();
        for (Impl::Segment& s : d.segments) s.busy = false;
    }
    d.current = pick;
    Impl::Segment& s = d.segments[pick];
    return shmCanvas(s.canvas, s.image, size);
}

namespace {

// The smallest rectangle outside which two images of one size are equal; empty when they are equal.
QRect shmChangedArea(const uchar* a, const uchar* b, int bytesPerLine, QSize size) {
    const size_t rowBytes = size_t(size.width()) * 4;
    int top = 0, bottom = size.height() - 1;
    while (top <= bottom && std::memcmp(a + size_t(top) * bytesPerLine, b + size_t(top) * bytesPerLine, rowBytes) == 0)
        ++top;
    if (top > bottom) return {};
    while (std::memcmp(a + size_t(bottom) * bytesPerLine, b + size_t(bottom) * bytesPerLine, rowBytes) == 0) --bottom;
    int left = size.width(), right = -1;
    for (int y = top; y <= bottom; ++y) {
        const auto* ra = reinterpret_cast<const quint32*>(a + size_t(y) * bytesPerLine);
        const auto* rb = reinterpret_cast<const quint32*>(b + size_t(y) * bytesPerLine);
        int x = 0;
        while (x < left && ra[x] == rb[x]) ++x;
        left = std::min(left, x);
        int r = size.width() - 1;
        while (r > right && ra[r] == rb[r]) --r;
        right = std::max(right, r);
    }
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The smallest rectangle outside which the image is fully transparent (all zero); empty when it
// all is.
QRect shmInkBounds(const uchar* bits, int bytesPerLine, QSize size) {
    int top = -1, bottom = -1, left = size.width(), right = -1;
    for (int y = 0; y < size.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(bits + size_t(y) * bytesPerLine);
        quint32 any = 0;
        for (int x = 0; x < size.width(); ++x) any |= row[x];
        if (!any) continue;
        if (top < 0) top = y;
        bottom = y;
        int x = 0;
        while (x < left && !row[x]) ++x;
        left = std::min(left, x);
        int r = size.width() - 1;
        while (r > right && !row[r]) --r;
        right = std::max(right, r);
    }
    if (top < 0) return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

void X11ShmUploader::upload(QPoint at) {
    Impl& d = *d_;
    if (d.current < 0) return;
    if (d.current == Impl::kLarge) {
        // No earlier frame is kept to compare with: what is sent is where this frame or the last
        // one drew anything, everything else being transparent in both.
        Impl::Segment& s = d.large;
        const QSize size = s.canvas.size();
        const QRect ink = shmInkBounds(reinterpret_cast<const uchar*>(s.image->data), s.image->bytes_per_line, size);
        QRect send(QPoint(0, 0), size);
        if (d.largeShown == QRect(at, size)) send = ink.united(d.largeInk);
        d.send(s, send, at);
        d.current = -1;
        d.largeShown = QRect(at, size);
        d.largeInk = ink;
        // The pair's last image no longer tells what the screen shows.
        d.shown = QRect();
        return;
    }
    Impl::Segment& s = d.segments[d.current];
    const QSize size = s.canvas.size();
    QRect send(QPoint(0, 0), size);
    if (d.shown == QRect(at, size) && d.segments[d.last].image) {
        send = shmChangedArea(reinterpret_cast<const uchar*>(s.image->data),
                              reinterpret_cast<const uchar*>(d.segments[d.last].image->data), s.image->bytes_per_line,
                              size);
    }
    d.send(s, send, at);
    // Either way the image just drawn is what the screen shows there now.
    d.last = d.current;
    d.current = -1;
    d.shown = QRect(at, size);
}

void X11ShmUploader::forgetScreen() {
    d_->shown = QRect();
    d_->largeShown = QRect();
}

void X11ShmUploader::clear(const QRegion& region) {
    Impl& d = *d_;
    if (region.isEmpty()) return;
    std::vector<XRectangle> rects;
    rects.reserve(size_t(region.rectCount()));
    for (const QRect& r : region)
        rects.push_back({short(r.x()), short(r.y()), static_cast<unsigned short>(r.width()),
                         static_cast<unsigned short>(r.height())});
    // The context's foreground is 0: no colour, no opacity.
    XFillRectangles(d.dpy, d.window, d.gc, rects.data(), int(rects.size()));
    XFlush(d.dpy);
    if (region.intersects(d.shown)) d.shown = QRect();
    if (region.intersects(d.largeShown)) d.largeShown = QRect();
}

void X11ShmUploader::releaseLarge() { d_->releaseLarge(); }

qsizetype X11ShmUploader::bytesHeld() const {
    qsizetype n = 0;
    for (const Impl::Segment* s : {&d_->segments[0], &d_->segments[1], &d_->large})
        if (s->image) n += qsizetype(s->image->bytes_per_line) * s->image->height;
    return n;
}

qint64 X11ShmUploader::pixelsSent() const { return d_->pixelsSent; }

qint64 X11ShmUploader::unchangedFrames() const { return d_->unchangedFrames; }

void X11ShmUploader::sync() { d_->sync(); }

void X11ShmUploader::syncToolkit() {
    if (Display* dpy = shmToolkitDisplay()) XSync(dpy, False);
}
