#include "Platform/X11/GlobalHotkey.h"

#include <map>

#include <QCoreApplication>
#include <QMetaObject>

#include "Platform/Log.h"
#include "Platform/X11/X11HotkeyGrabber.h"

TARBIK_DEFINE_LOG(lcGlobalHotkey, "GlobalHotkey")

namespace {

constexpr int kNotHandled = -9874;

// Main thread only, like every hot key.
std::map<std::uint32_t, std::function<void()>>& handlers() {
    static std::map<std::uint32_t, std::function<void()>> h;
    return h;
}
std::uint32_t g_nextID = 1;
GlobalHotkey::Backend* g_backend = nullptr;

GlobalHotkey::Backend& backend() {
    return g_backend ? *g_backend : X11HotkeyGrabber::shared();
}

}  // namespace

std::unique_ptr<GlobalHotkey> GlobalHotkey::create(Key key, Modifiers modifiers,
                                                   std::function<void()> handler) {
    // The identifier is used up even when the registration fails.
    const std::uint32_t id = g_nextID++;
    const int status = backend().registerHotkey(id, key, modifiers);
    if (status != 0) {
        qCWarning(lcGlobalHotkey).noquote()
            << QStringLiteral("GlobalHotkey: register failed status=%1 key=%2 mods=%3")
                   .arg(status)
                   .arg(static_cast<std::uint32_t>(key))
                   .arg(modifiers.rawValue);
        return nullptr;
    }
    std::unique_ptr<GlobalHotkey> hotkey(new GlobalHotkey(id));
    hotkey->registered_ = true;
    handlers()[id] = std::move(handler);
    return hotkey;
}

GlobalHotkey::~GlobalHotkey() {
    if (registered_) backend().unregisterHotkey(id_);
    handlers().erase(id_);
}

int GlobalHotkey::dispatch(std::uint32_t id) {
    const auto it = handlers().find(id);
    if (it == handlers().end()) return kNotHandled;
    // Run later, never inside the event callback: a closure may create or release hot keys.
    auto closure = it->second;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [closure] { if (closure) closure(); }, Qt::QueuedConnection);
    return 0;
}

char GlobalHotkey::letter(Key key) {
    static const std::map<std::uint32_t, char> letters = [] {
        std::map<std::uint32_t, char> m;
        const Key all[] = {Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G, Key::H, Key::I,
                           Key::J, Key::K, Key::L, Key::M, Key::N, Key::O, Key::P, Key::Q, Key::R,
                           Key::S, Key::T, Key::U, Key::V, Key::W, Key::X, Key::Y, Key::Z};
        for (int i = 0; i < 26; ++i) m[static_cast<std::uint32_t>(all[i])] = char('A' + i);
        return m;
    }();
    const auto it = letters.find(static_cast<std::uint32_t>(key));
    return it == letters.end() ? '?' : it->second;
}

void GlobalHotkey::setBackend(Backend* b) { g_backend = b; }

void GlobalHotkey::resetForTesting() {
    handlers().clear();
    g_nextID = 1;
}
