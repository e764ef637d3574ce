#pragma once

#include <map>

#include <QAbstractNativeEventFilter>

#include "Platform/X11/GlobalHotkey.h"

// Grabs hot keys on the X root window (XGrabKey), once per combination of the Num Lock and Caps
// Lock states so that the shortcut works whatever they are, and turns the key presses that the
// grab delivers into GlobalHotkey::dispatch calls. Without an X11 display every registration fails.
class X11HotkeyGrabber final : public GlobalHotkey::Backend, public QAbstractNativeEventFilter {
public:
    static X11HotkeyGrabber& shared();

    int registerHotkey(std::uint32_t id, GlobalHotkey::Key key,
                       GlobalHotkey::Modifiers modifiers) override;
    void unregisterHotkey(std::uint32_t id) override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // X modifier mask for a shortcut's modifiers: Command → Control, Option → Alt (Mod1).
    static unsigned int xModifiers(GlobalHotkey::Modifiers modifiers);

    // True for the focus-out an X event `xcbEvent` reports when a key grab on the root window
    // (a hot key's, ours or another program's) takes the keyboard for as long as the key is down:
    // the focus stays where it was and comes back with the key's release, so it is no focus change.
    static bool isRootKeyGrabFocusOut(const void* xcbEvent);

private:
    X11HotkeyGrabber() = default;
    struct Grab {
        unsigned int keycode;
        unsigned int modifiers;
    };
    std::map<std::uint32_t, Grab> grabs_;
    bool filterInstalled_ = false;
    unsigned int numLockMask_ = 0;
};
