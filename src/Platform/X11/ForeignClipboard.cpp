#include "Platform/X11/ForeignClipboard.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "Platform/Log.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

TARBIK_DEFINE_LOG(lcForeignClipboard, "ForeignClipboard")

namespace ForeignClipboard {

namespace {

std::atomic<bool> g_stopped{false};

// Becomes readable for good when the program quits: every reading waits on it beside its connection.
struct StopPipe {
    int readEnd = -1;
    int writeEnd = -1;
    StopPipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
            readEnd = fds[0];
            writeEnd = fds[1];
        }
    }
};

StopPipe& stopPipe() {
    static StopPipe pipe;
    return pipe;
}

enum class Answer { data, refused, silent };

// What the owner put in our property: text as bytes (format 8) or a list of atoms (format 32).
struct Value {
    Atom type = None;
    int format = 0;
    QByteArray bytes;
    std::vector<Atom> atoms;
    bool truncated = false;
};

// One reading: a connection of its own to the X server, opened and closed on the reading's thread,
// with an unmapped window the owner writes its answers on.
class Connection {
public:
    Connection(Selection selection, double timeoutSeconds)
        : display_(XOpenDisplay(nullptr)), silenceMs_(qint64(timeoutSeconds * 1000.0)) {
        run_.start();
        if (!display_) return;
        const char* names[] = {"CLIPBOARD", "TARBIK_SELECTION", "INCR", "TARGETS"};
        Atom atoms[4];
        XInternAtoms(display_, const_cast<char**>(names), 4, False, atoms);
        selection_ = selection == Selection::primary ? XA_PRIMARY : atoms[0];
        property_ = atoms[1];
        incr_ = atoms[2];
        targets_ = atoms[3];
        XSetWindowAttributes attributes{};
        // The parts of a large copy are announced by property changes on our window.
        attributes.event_mask = PropertyChangeMask;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                CopyFromParent, CWEventMask, &attributes);
    }
    ~Connection() {
        if (!display_) return;
        if (window_ != None) XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return display_ && window_ != None; }
    Display* display() const { return display_; }
    Atom targets() const { return targets_; }
    bool owned() const { return XGetSelectionOwner(display_, selection_) != None; }

    // Asks the owner for the selection as `target` and waits for all of it.
    Answer ask(Atom target, Value& value) {
        value = {};
        XConvertSelection(display_, selection_, target, property_, window_, CurrentTime);
        XEvent e;
        const bool answered = waitFor(
            [&](const XEvent& ev) {
                return ev.type == SelectionNotify && ev.xselection.requestor == window_ &&
                       ev.xselection.selection == selection_ && ev.xselection.target == target;
            },
            e);
        if (!answered) return Answer::silent;
        if (e.xselection.property != property_ || take(value) < 0) return Answer::refused;
        if (value.type != incr_) return Answer::data;
        // A large copy comes in parts: taking the announcement (deleting it) asks for the first part,
        // taking each part the next one, and an empty part ends it.
        value = {};
        for (;;) {
            const bool more = waitFor(
                [&](const XEvent& ev) {
                    return ev.type == PropertyNotify && ev.xproperty.window == window_ &&
                           ev.xproperty.atom == property_ && ev.xproperty.state == PropertyNewValue;
                },
                e);
            if (!more) return Answer::silent;
            const qint64 size = take(value);
            if (size < 0) return Answer::silent;
            if (size == 0) return Answer::data;
        }
    }

private:
    // Waits for the event `match` takes, until the owner has been silent too long, the reading has run
    // too long in all, or the program quits.
    template <class Match>
    bool waitFor(Match match, XEvent& e) {
        QElapsedTimer quiet;
        quiet.start();
        const int stop = stopPipe().readEnd;
        for (;;) {
            while (XPending(display_) > 0) {
                XNextEvent(display_, &e);
                if (match(e)) return true;
            }
            if (g_stopped.load()) return false;
            const qint64 left = std::min(silenceMs_ - quiet.elapsed(), silenceMs_ * kRunCap - run_.elapsed());
            if (left <= 0) return false;
            pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {stop, POLLIN, 0}};
            const int n = poll(fds, stop >= 0 ? 2 : 1, int(left));
            if (n < 0 && errno != EINTR) return false;
            if (stop >= 0 && fds[1].revents) return false;
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
        }
    }

    // Reads our property whole into `value` (text kept up to `kMaxBytes`) and deletes it, which in a
    // copy sent in parts asks for the next one. Its size in bytes, or -1 when it is not there.
    qint64 take(Value& value) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window_, property_, 0, 0, False, AnyPropertyType, &type, &format, &items,
                               &after, &data) != Success)
            return -1;
        if (data) XFree(data);
        if (type == None) return -1;
        const qint64 size = qint64(after);
        const qint64 room = std::max<qint64>(0, kMaxBytes - value.bytes.size() - qint64(value.atoms.size()) * 4);
        const qint64 wanted = std::min(size, room);
        if (size > room) value.truncated = true;
        value.type = type;
        value.format = format;
        data = nullptr;
        if (wanted > 0 &&
            XGetWindowProperty(display_, window_, property_, 0, long((wanted + 3) / 4), False, AnyPropertyType, &type,
                               &format, &items, &after, &data) == Success &&
            data) {
            if (format == 8) {
                value.bytes.append(reinterpret_cast<const char*>(data), qsizetype(std::min<qint64>(qint64(items), wanted)));
            } else if (format == 32) {
                // Xlib hands 32-bit items over as longs.
                const auto* longs = reinterpret_cast<const unsigned long*>(data);
                for (unsigned long i = 0; i < items; ++i) value.atoms.push_back(Atom(longs[i]));
            }
        }
        if (data) XFree(data);
        XDeleteProperty(display_, window_, property_);
        return size;
    }

    Display* display_;
    Window window_ = None;
    Atom selection_ = None, property_ = None, incr_ = None, targets_ = None;
    qint64 silenceMs_;
    QElapsedTimer run_;
};

// UTF-8 cut at the limit can end in part of a character: that part goes.
QByteArray wholeCharacters(QByteArray bytes) {
    qsizetype i = bytes.size();
    int continuation = 0;
    while (i > 0 && continuation < 4 && (uchar(bytes[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++continuation;
    }
    if (i == 0) return bytes;
    const uchar lead = uchar(bytes[i - 1]);
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length > continuation + 1) bytes.truncate(i - 1);
    return bytes;
}

}  // namespace

Reading read(Selection selection, double timeoutSeconds, bool skipSecret) {
    Reading r;
    if (g_stopped.load()) return r;
    Connection c(selection, timeoutSeconds);
    if (!c.ok()) {
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            qCInfo(lcForeignClipboard).noquote() << "ForeignClipboard: no X display to ask; other programs' copies are not read";
        return r;
    }
    if (!c.owned()) return r;
    Display* d = c.display();
    const char* names[] = {"x-kde-passwordManagerHint", "UTF8_STRING", "text/plain;charset=utf-8", "TEXT"};
    Atom atoms[4];
    XInternAtoms(d, const_cast<char**>(names), 4, False, atoms);
    const Atom hint = atoms[0], utf8 = atoms[1], plainUtf8 = atoms[2];
    const Atom textTargets[] = {utf8, plainUtf8, XA_STRING, atoms[3]};

    Value value;
    const Answer listed = c.ask(c.targets(), value);
    if (listed == Answer::silent) return r;
    // An owner that lists no formats is asked for each text format in turn, as xclip would.
    const std::vector<Atom> offered = listed == Answer::data ? value.atoms : std::vector<Atom>{};
    const auto offers = [&](Atom a) {
        return listed != Answer::data || std::find(offered.begin(), offered.end(), a) != offered.end();
    };
    if (listed == Answer::data && offers(hint)) {
        const Answer marked = c.ask(hint, value);
        // An owner that does not say whether its copy is secret is not asked for it either.
        if (marked == Answer::silent) return r;
        r.secret = marked == Answer::data && value.bytes.trimmed() == QByteArrayLiteral("secret");
        if (r.secret && skipSecret) return r;
    }
    for (const Atom target : textTargets) {
        if (!offers(target)) continue;
        const Answer answer = c.ask(target, value);
        if (answer == Answer::silent) return r;
        if (answer == Answer::refused || value.format != 8) continue;
        if (value.type == XA_STRING)
            r.text = QString::fromLatin1(value.bytes);
        else
            r.text = QString::fromUtf8(value.truncated ? wholeCharacters(value.bytes) : value.bytes);
        return r;
    }
    return r;
}

void stopAll() {
    g_stopped.store(true);
    const int fd = stopPipe().writeEnd;
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

}  // namespace ForeignClipboard
