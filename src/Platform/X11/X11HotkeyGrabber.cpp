#include "Platform/X11/X11HotkeyGrabber.h"

#include <string>

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace {

Display* display() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// XGrabKey reports a taken shortcut asynchronously, as an X error: catch it around one XSync.
int g_grabError = 0;
int catchGrabError(Display*, XErrorEvent* e) {
    g_grabError = e->error_code;
    return 0;
}

unsigned int findNumLockMask(Display* dpy) {
    unsigned int mask = 0;
    XModifierKeymap* map = XGetModifierMapping(dpy);
    if (!map) return Mod2Mask;
    const KeyCode numLock = XKeysymToKeycode(dpy, XK_Num_Lock);
    for (int mod = 0; mod < 8 && numLock; ++mod) {
        for (int k = 0; k < map->max_keypermod; ++k) {
            if (map->modifiermap[mod * map->max_keypermod + k] == numLock) mask = 1u << mod;
        }
    }
    XFreeModifiermap(map);
    return mask ? mask : Mod2Mask;
}

}  // namespace

X11HotkeyGrabber& X11HotkeyGrabber::shared() {
    static X11HotkeyGrabber grabber;
    return grabber;
}

unsigned int X11HotkeyGrabber::xModifiers(GlobalHotkey::Modifiers modifiers) {
    unsigned int m = 0;
    if (modifiers.rawValue & GlobalHotkey::Modifiers::command) m |= ControlMask;
    if (modifiers.rawValue & GlobalHotkey::Modifiers::shift) m |= ShiftMask;
    if (modifiers.rawValue & GlobalHotkey::Modifiers::option) m |= Mod1Mask;
    return m;
}

int X11HotkeyGrabber::registerHotkey(std::uint32_t id, GlobalHotkey::Key key,
                                     GlobalHotkey::Modifiers modifiers) {
    Display* dpy = display();
    if (!dpy) return BadImplementation;
    const char letter = GlobalHotkey::letter(key);
    const KeySym sym = XStringToKeysym(std::string(1, char(letter - 'A' + 'a')).c_str());
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (!code) return BadValue;
    if (!numLockMask_) numLockMask_ = findNumLockMask(dpy);

    const unsigned int mods = xModifiers(modifiers);
    const Window root = DefaultRootWindow(dpy);
    const unsigned int variants[] = {0, LockMask, numLockMask_, LockMask | numLockMask_};

    XSync(dpy, False);
    g_grabError = 0;
    auto* previous = XSetErrorHandler(catchGrabError);
    for (unsigned int v : variants) {
        XGrabKey(dpy, code, mods | v, root, True, GrabModeAsync, GrabModeAsync);
    }
    XSync(dpy, False);
    XSetErrorHandler(previous);
    if (g_grabError) {
        for (unsigned int v : variants) XUngrabKey(dpy, code, mods | v, root);
        XFlush(dpy);
        return g_grabError;
    }
    grabs_[id] = {code, mods};
    if (!filterInstalled_ && qGuiApp) {
        qGuiApp->installNativeEventFilter(this);
        filterInstalled_ = true;
    }
    return 0;
}

void X11HotkeyGrabber::unregisterHotkey(std::uint32_t id) {
    const auto it = grabs_.find(id);
    if (it == grabs_.end()) return;
    if (Display* dpy = display()) {
        const Window root = DefaultRootWindow(dpy);
        for (unsigned int v : {0u, unsigned(LockMask), numLockMask_, LockMask | numLockMask_}) {
            XUngrabKey(dpy, it->second.keycode, it->second.modifiers | v, root);
        }
        XFlush(dpy);
    }
    grabs_.erase(it);
}

bool X11HotkeyGrabber::isRootKeyGrabFocusOut(const void* xcbEvent) {
    const auto* ev = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if ((ev->response_type & 0x7f) != XCB_FOCUS_OUT) return false;
    const auto* out = static_cast<const xcb_focus_out_event_t*>(xcbEvent);
    // The grab window is an ancestor of the focused window: the root. A grab on a window of its
    // own (a menu, a popup) is nonlinear to it and stays a real focus-out.
    return out->mode == XCB_NOTIFY_MODE_GRAB && out->detail == XCB_NOTIFY_DETAIL_ANCESTOR;
}

bool X11HotkeyGrabber::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || grabs_.empty()) return false;
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    // Pressing a hot key grabs the keyboard, and the focused window hears it as a focus-out. Taken
    // for one, it makes the program inactive whenever the focus-in of the key's release is read
    // more than a moment later (a busy machine, a panel being built), and going inactive closes
    // every open popup: the status panel the same key has just opened among them. The focus never
    // left, so the program does not hear of it.
    if (isRootKeyGrabFocusOut(ev)) return true;
    if ((ev->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    const unsigned int relevant = ControlMask | ShiftMask | Mod1Mask | Mod4Mask;
    for (const auto& [id, grab] : grabs_) {
        if (grab.keycode == key->detail && grab.modifiers == (key->state & relevant)) {
            return GlobalHotkey::dispatch(id) == 0;
        }
    }
    return false;
}
