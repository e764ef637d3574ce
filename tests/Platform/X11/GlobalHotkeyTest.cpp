/*
 * Checks how hot keys are registered, dispatched and released, and how the X11 grabber translates
 * modifiers and sorts focus events. The fixture tests install a FakeBackend, so create() ends in a
 * recorded call whose result the test picks, and a key press is played by passing an identifier to
 * dispatch(). That call only queues the closure; processEvents() then runs it. GlobalHotkey keeps
 * its state for the whole process, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <X11/X.h>
#include <xcb/xcb.h>

#include "Platform/X11/GlobalHotkey.h"
#include "Platform/X11/X11HotkeyGrabber.h"

namespace {

struct FakeBackend : GlobalHotkey::Backend {
    struct Call {
        std::uint32_t id;
        std::uint32_t keyCode;
        std::uint32_t mods;
    };
    std::vector<Call> registered;
    std::vector<std::uint32_t> unregistered;
    // The result of every registration: with 0 create() hands back a hot key, with 10 it returns
    // null. The call is recorded either way.
    int refuseWith = 0;
    int registerHotkey(std::uint32_t id, GlobalHotkey::Key key,
                       GlobalHotkey::Modifiers m) override {
        registered.push_back({id, static_cast<std::uint32_t>(key), m.rawValue});
        return refuseWith;
    }
    void unregisterHotkey(std::uint32_t id) override { unregistered.push_back(id); }
};

class GlobalHotkeyTest : public testing::Test {
protected:
    // The reset restarts the identifiers at 1, which the tests count on when they expect 1 and 2.
    void SetUp() override {
        GlobalHotkey::resetForTesting();
        GlobalHotkey::setBackend(&fake);
    }
    // Hot keys local to a test body are already destroyed here, so their release has reached the
    // fake. The pointer must be cleared before the fixture, and fake with it, goes away.
    void TearDown() override {
        GlobalHotkey::setBackend(nullptr);
        GlobalHotkey::resetForTesting();
    }
    FakeBackend fake;
};

using Mods = GlobalHotkey::Modifiers;

}  // namespace

TEST_F(GlobalHotkeyTest, RegistersTheTwoShortcutsWithTheirCodes) {
    auto chat = GlobalHotkey::create(GlobalHotkey::Key::P, {Mods::command | Mods::shift}, [] {});
    auto clip = GlobalHotkey::create(GlobalHotkey::Key::V, {Mods::command | Mods::option}, [] {});
    ASSERT_TRUE(chat && clip);
    ASSERT_EQ(fake.registered.size(), 2u);
    // The backend receives the numeric value of the key, not its character: P is 35, while
    // letter() turns the key back into 'P'.
    EXPECT_EQ(fake.registered[0].keyCode, 35u);
    // The modifiers combine as bits: 768 is 256 + 512 and 2304 is 256 + 2048, so the shared
    // command modifier accounts for 256.
    EXPECT_EQ(fake.registered[0].mods, 768u);
    EXPECT_EQ(fake.registered[1].keyCode, 9u);
    EXPECT_EQ(fake.registered[1].mods, 2304u);
    EXPECT_EQ(chat->id(), 1u);
    EXPECT_EQ(clip->id(), 2u);
    EXPECT_EQ(GlobalHotkey::letter(GlobalHotkey::Key::P), 'P');
    EXPECT_EQ(GlobalHotkey::letter(GlobalHotkey::Key::V), 'V');
}

TEST_F(GlobalHotkeyTest, RefusedShortcutUsesUpItsIdentifier) {
    fake.refuseWith = 10;
    // The refused attempt takes identifier 1, so the next hot key gets 2. Dispatching 1 then finds
    // no hot key and gives -9874 instead of reaching the second one's closure.
    EXPECT_EQ(GlobalHotkey::create(GlobalHotkey::Key::A, {Mods::command}, [] {}), nullptr);
    fake.refuseWith = 0;
    auto next = GlobalHotkey::create(GlobalHotkey::Key::B, {Mods::command}, [] {});
    ASSERT_TRUE(next);
    EXPECT_EQ(next->id(), 2u);
    EXPECT_EQ(GlobalHotkey::dispatch(1), -9874);
}

TEST_F(GlobalHotkeyTest, PressRunsClosureLaterAndNotAfterRelease) {
    int runs = 0;
    auto hotkey = GlobalHotkey::create(GlobalHotkey::Key::P, {Mods::command}, [&] { ++runs; });
    ASSERT_TRUE(hotkey);
    const auto id = hotkey->id();
    EXPECT_EQ(GlobalHotkey::dispatch(id), 0);
    EXPECT_EQ(runs, 0);  // never inside the event callback
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);

    // Destroying the object is what unregisters the hot key, exactly once. A late press with the
    // old identifier is turned down and queues nothing, so runs stays at 1.
    hotkey.reset();
    EXPECT_EQ(fake.unregistered, std::vector<std::uint32_t>{id});
    EXPECT_EQ(GlobalHotkey::dispatch(id), -9874);
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(GlobalHotkeyTest, ClosureMayReleaseAnotherHotkey) {
    // Declared before killer because the closure holds a reference to it. The release happens
    // while killer's own closure is running, so dispatching must cope with the set of hot keys
    // changing under it.
    std::unique_ptr<GlobalHotkey> other =
        GlobalHotkey::create(GlobalHotkey::Key::O, {Mods::command}, [] {});
    auto killer = GlobalHotkey::create(GlobalHotkey::Key::K, {Mods::command}, [&] { other.reset(); });
    ASSERT_TRUE(other && killer);
    EXPECT_EQ(GlobalHotkey::dispatch(killer->id()), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(other, nullptr);
}

TEST(X11HotkeyGrabber, CommandBecomesControl) {
    using G = GlobalHotkey::Modifiers;
    // X has its own mask bits, so the raw values given to the backend cannot be used for a grab;
    // option becomes Mod1.
    EXPECT_EQ(X11HotkeyGrabber::xModifiers({G::command | G::shift}), unsigned(ControlMask | ShiftMask));
    EXPECT_EQ(X11HotkeyGrabber::xModifiers({G::command | G::option}), unsigned(ControlMask | Mod1Mask));
}

// Only the focus-out of a key grab on the root window (a hot key held down) is no focus change; the
// focus-outs of a real focus change and of a grab on a window (a popup's) still make the program
// inactive, and focus-ins are never held back.
TEST(X11HotkeyGrabber, OnlyARootKeyGrabFocusOutIsHeldBack) {
    // Each row that is not held back departs from the first in type, mode or detail, so dropping
    // one of the three checks fails a row. The 0x80 bit marks an event sent by another client and
    // must be ignored when comparing the type.
    struct Case {
        std::uint8_t type, mode, detail;
        bool heldBack;
    };
    const Case cases[] = {
        {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_ANCESTOR, true},
        {XCB_FOCUS_OUT | 0x80, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_ANCESTOR, true},
        {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_NONLINEAR, false},
        {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_ANCESTOR, false},
        {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL, XCB_NOTIFY_DETAIL_NONLINEAR, false},
        {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_WHILE_GRABBED, XCB_NOTIFY_DETAIL_NONLINEAR, false},
        {XCB_FOCUS_OUT, XCB_NOTIFY_MODE_UNGRAB, XCB_NOTIFY_DETAIL_ANCESTOR, false},
        {XCB_FOCUS_IN, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_ANCESTOR, false},
        {XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB, XCB_NOTIFY_DETAIL_ANCESTOR, false},
        {XCB_KEY_PRESS, XCB_NOTIFY_MODE_GRAB, XCB_NOTIFY_DETAIL_ANCESTOR, false},
    };
    for (const Case& c : cases) {
        xcb_focus_out_event_t ev{};
        ev.response_type = c.type;
        ev.mode = c.mode;
        ev.detail = c.detail;
        // The casts to int make a failure print numbers, since a std::uint8_t would be streamed as
        // a character.
        EXPECT_EQ(X11HotkeyGrabber::isRootKeyGrabFocusOut(&ev), c.heldBack)
            << "type " << int(c.type) << " mode " << int(c.mode) << " detail " << int(c.detail);
    }
}
