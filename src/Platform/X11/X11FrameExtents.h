#pragma once

#include <functional>
#include <optional>

#include <QMargins>

class QObject;
class QWindow;

// The frame the window manager draws around a top-level window, as it announces it in the window's
// _NET_FRAME_EXTENTS property, in device pixels. The property appears only once the window manager
// has framed the window (after it is first mapped) and changes with its decoration. Every call does
// nothing (or answers nothing) when the application does not run on an X11 display. Main thread only.
namespace X11FrameExtents {

bool available();
// The announced frame; nothing before the window manager has said, or for a window it does not frame.
std::optional<QMargins> of(const QWindow* window);
// Calls `changed` (from the event loop, after the toolkit has seen the event too) each time the
// window manager announces `window`'s frame anew, for as long as `context` and the window live.
// One watch per context: watching again replaces the earlier call.
void watch(QWindow* window, QObject* context, std::function<void()> changed);

}  // namespace X11FrameExtents
