#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// A system-wide keyboard shortcut that works while another application is active; its closure runs
// on the main thread after the key press has been handled. Keys and modifiers keep the values of
// the ANSI key codes and modifier mask the shortcuts were first written with; the X11 grabber turns
// them into key syms and X modifier masks (Command becomes Control).
class GlobalHotkey {
public:
    enum class Key : std::uint32_t {
        A = 0, B = 11, C = 8, D = 2, E = 14, F = 3, G = 5, H = 4, I = 34, J = 38, K = 40, L = 37,
        M = 46, N = 45, O = 31, P = 35, Q = 12, R = 15, S = 1, T = 17, U = 32, V = 9, W = 13,
        X = 7, Y = 16, Z = 6,
    };
    struct Modifiers {
        static constexpr std::uint32_t command = 256;
        static constexpr std::uint32_t shift = 512;
        static constexpr std::uint32_t option = 2048;
        std::uint32_t rawValue = 0;
    };

    // Where hot keys are registered. The X11 grabber is the real one; tests pass a fake.
    class Backend {
    public:
        virtual ~Backend() = default;
        // Registers `key` with `modifiers` under `id`; returns 0 on success, else a status code.
        virtual int registerHotkey(std::uint32_t id, Key key, Modifiers modifiers) = 0;
        virtual void unregisterHotkey(std::uint32_t id) = 0;
    };

    // Registers the shortcut; nothing when the system refuses it (already taken, no display).
    // Releasing the instance unregisters it.
    static std::unique_ptr<GlobalHotkey> create(Key key, Modifiers modifiers,
                                                std::function<void()> handler);
    ~GlobalHotkey();
    GlobalHotkey(const GlobalHotkey&) = delete;
    GlobalHotkey& operator=(const GlobalHotkey&) = delete;

    std::uint32_t id() const { return id_; }

    // Called by the backend for a press of the hot key filed under `id`: schedules its closure on
    // the main thread and answers 0, or answers -9874 (not handled) when no closure is filed.
    static int dispatch(std::uint32_t id);

    // The letter of a key ('A' to 'Z').
    static char letter(Key key);

    // Replaces the backend (tests); null restores the X11 grabber. Not owned.
    static void setBackend(Backend* backend);
    // Identifiers are never reused within a process; tests start a fresh sequence.
    static void resetForTesting();

private:
    explicit GlobalHotkey(std::uint32_t id) : id_(id) {}
    std::uint32_t id_;
    bool registered_ = false;
};
