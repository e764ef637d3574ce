/*
 * Keeps the last theme parsed and emits changed() when a read gives a different one. Socket
 * activity runs readEvents, which only sets flags; scheduleRead arms a one-shot timer, and readNow
 * turns the flags into a new owner lookup or a plain read of the property. Both ways end in
 * readSettings, where theme_ is replaced. The constructor does the first lookup itself, before a
 * listener can be connected, so the first value has to be taken from theme().
 */
#include "Platform/X11/X11XSettingsWatch.h"

#include <algorithm>

#include <QByteArray>
#include <QSocketNotifier>
#include <QTimer>

#include "Platform/Log.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

TARBIK_DEFINE_LOG(lcX11XSettingsWatch, "X11XSettingsWatch")

namespace {

// The owner can go away between two requests: its BadWindow is expected, not fatal.
int ignoreXSettingsError(Display*, XErrorEvent*) { return 0; }

// The X error handler is shared by the whole process, so it is swapped only for a short scope. The
// first XSync lets errors of earlier requests reach the old handler; the second brings in those of
// this scope before that handler returns.
class QuietErrors {
public:
    explicit QuietErrors(Display* d) : display_(d) {
        XSync(display_, False);
        previous_ = XSetErrorHandler(ignoreXSettingsError);
    }
    ~QuietErrors() {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }

private:
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

bool sameTheme(const std::optional<XSettingsBlob::Theme>& a, const std::optional<XSettingsBlob::Theme>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->themeName == b->themeName && a->preferDarkTheme == b->preferDarkTheme);
}

}  // namespace

X11XSettingsWatch::X11XSettingsWatch(QObject* parent) : QObject(parent) {
    Display* dpy = XOpenDisplay(nullptr);
    display_ = dpy;
    if (!dpy) return;
    const int screen = DefaultScreen(dpy);
    selection_ = XInternAtom(dpy, QByteArray("_XSETTINGS_S" + QByteArray::number(screen)).constData(), False);
    settings_ = XInternAtom(dpy, "_XSETTINGS_SETTINGS", False);
    manager_ = XInternAtom(dpy, "MANAGER", False);
    // A new owner announces itself to the root window's structure listeners.
    XSelectInput(dpy, RootWindow(dpy, screen), StructureNotifyMask);
    readTimer_ = new QTimer(this);
    readTimer_->setSingleShot(true);
    connect(readTimer_, &QTimer::timeout, this, &X11XSettingsWatch::readNow);
    notifier_ = new QSocketNotifier(qintptr(ConnectionNumber(dpy)), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &X11XSettingsWatch::readEvents);
    lastRead_.start();
    findOwner();
    readEvents();
}

X11XSettingsWatch::~X11XSettingsWatch() {
    if (display_) XCloseDisplay(display_);
}

void X11XSettingsWatch::readEvents() {
    if (!display_) return;
    // Cleared first, so a slice posted earlier does nothing when the notifier got here before it.
    moreEventsQueued_ = false;
    // Events read ahead of a reply wait in the queue without waking the notifier: all are taken,
    // a slice at a time. They only mark what is to be read again.
    int taken = 0;
    while (taken < eventsPerTurn && XPending(display_) > 0) {
        XEvent ev;
        XNextEvent(display_, &ev);
        ++taken;
        if (ev.type == ClientMessage && ev.xclient.message_type == manager_ &&
            static_cast<unsigned long>(ev.xclient.data.l[1]) == selection_)
            ownerChanged_ = true;
        else if (ev.type == PropertyNotify && ev.xproperty.window == owner_ && ev.xproperty.atom == settings_)
            settingsChanged_ = true;
        else if (ev.type == DestroyNotify && ev.xdestroywindow.window == owner_)
            ownerChanged_ = true;
    }
    // With 600 events queued the slices are 256, 256 and 88. Only events already in Xlib's queue
    // need the posted call: bytes still in the socket wake the notifier.
    if (taken == eventsPerTurn && XEventsQueued(display_, QueuedAlready) > 0) {
        moreEventsQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            if (moreEventsQueued_) readEvents();
        });
    }
    if (ownerChanged_ || settingsChanged_) scheduleRead();
}

void X11XSettingsWatch::scheduleRead() {
    // A pending read is not pushed back, so a steady stream of events cannot postpone it for ever.
    // If the last read began 100 ms ago the timer gets 150 ms; after 400 ms it gets 0.
    if (readTimer_->isActive()) return;
    readTimer_->start(int(std::max<qint64>(0, minReadGapMs - lastRead_.elapsed())));
}

void X11XSettingsWatch::readNow() {
    lastRead_.start();
    const bool owner = ownerChanged_;
    // Cleared before the read, so a change that arrives during it sets the flags again and leads
    // to another read.
    ownerChanged_ = settingsChanged_ = false;
    if (owner) findOwner();
    else readSettings();
    // The round trips of the read may have queued events that will not wake the notifier.
    readEvents();
}

void X11XSettingsWatch::findOwner() {
    Display* dpy = display_;
    {
        QuietErrors quiet(dpy);
        // Held while the owner is looked up and watched, so it cannot vanish in between unseen.
        XGrabServer(dpy);
        owner_ = XGetSelectionOwner(dpy, selection_);
        if (owner_) XSelectInput(dpy, owner_, PropertyChangeMask | StructureNotifyMask);
        XUngrabServer(dpy);
    }
    // Read after the event mask is set: a later change is then reported by an event. Without an
    // owner this empties the theme.
    readSettings();
}

void X11XSettingsWatch::readSettings() {
    std::optional<XSettingsBlob::Theme> theme;
    if (owner_) {
        QuietErrors quiet(display_);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length is asked in 32-bit units, hence the division by 4; `after` is the number of
        // bytes left unread.
        if (XGetWindowProperty(display_, owner_, settings_, 0, maxSettingsBytes / 4, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 8) {
            if (after == 0) {
                theme = XSettingsBlob::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(count)));
            } else if (!toldTooLarge_) {
                toldTooLarge_ = true;
                qCWarning(lcX11XSettingsWatch).noquote()
                    << "X11XSettingsWatch: le impostazioni del desktop superano" << maxSettingsBytes
                    << "byte: non le leggo";
            }
        }
        if (data) XFree(data);
    }
    if (sameTheme(theme, theme_)) return;
    theme_ = theme;
    emit changed();
}
