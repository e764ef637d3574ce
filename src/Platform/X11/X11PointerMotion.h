#pragma once

// Tells whether the pointer may have moved, from the X server's raw motion events (XInput 2), so
// the pointer is asked for only when it did: asking is a round trip the server answers on every
// frame, while a still pointer sends nothing. Main thread only.
namespace X11PointerMotion {

// Opens the event connection on first use. True on the first call, after raw motion since the
// last call, and always when the display or XInput 2 is missing (then the caller asks every time).
bool movedSinceLastCall();
// Whether motion events arrive, so a false answer can be trusted.
bool watching();
// Where the pointer is on the root window, asked on this same connection; false when it cannot be
// told. The toolkit's own connection would wake its event thread with the answer as well.
bool position(int& x, int& y);

}  // namespace X11PointerMotion
