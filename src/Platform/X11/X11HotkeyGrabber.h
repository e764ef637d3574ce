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
