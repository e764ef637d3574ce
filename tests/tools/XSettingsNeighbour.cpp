// A program on the display that takes the desktop settings selection (_XSETTINGS_S0) and announces
// itself as its new owner over and over, as fast as asked: for the tests of a pet whose light/dark
// follower must stay out of its way.
//
//   small  publishes a small valid settings list (the dark theme "Adwaita-dark") and rewrites it
//          before each announcement
//   huge   publishes an 8 MB settings property once
//
// Prints "pronto" once it owns the selection and its settings are published, then announces itself
// RATE times a second until it is ended.
//
//   tarbik_xsettings_neighbour small|huge RATE

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

void put32(std::vector<unsigned char>& out, unsigned v) {
    for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xff);  // LSB first, as byte 0 says
}

void padded(std::vector<unsigned char>& out, const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    while (out.size() % 4) out.push_back(0);
}

// One string setting, Net/ThemeName, in the settings daemons' layout.
std::vector<unsigned char> smallSettings() {
    std::vector<unsigned char> out{0, 0, 0, 0};
    put32(out, 1);  // serial
    put32(out, 1);  // one setting
    const std::string name = "Net/ThemeName", value = "Adwaita-dark";
    out.push_back(1);  // a string
    out.push_back(0);
    out.push_back(name.size() & 0xff);
    out.push_back(name.size() >> 8);
    padded(out, name);
    put32(out, 0);  // last change
    put32(out, unsigned(value.size()));
    padded(out, value);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const long rate = argc > 2 ? std::atol(argv[2]) : 0;
    if ((mode != "small" && mode != "huge") || rate <= 0) {
        std::fprintf(stderr, "uso: tarbik_xsettings_neighbour small|huge RATE\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 1;
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const Window w = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(d, "_XSETTINGS_S0", False);
    const Atom settings = XInternAtom(d, "_XSETTINGS_SETTINGS", False);
    const Atom manager = XInternAtom(d, "MANAGER", False);

    std::vector<unsigned char> blob;
    if (mode == "small") {
        blob = smallSettings();
    } else {
        // An empty list (byte order, serial, no settings) and a tail of zeros to 8 MB.
        blob.assign(8 << 20, 0);
    }
    const auto publish = [&] {
        XChangeProperty(d, w, settings, settings, 8, PropModeReplace, blob.data(), int(blob.size()));
    };
    publish();
    XSetSelectionOwner(d, selection, w, CurrentTime);
    XSync(d, False);
    if (XGetSelectionOwner(d, selection) != w) return 1;
    std::printf("pronto\n");
    std::fflush(stdout);

    // In slices of 10 ms, each with its share of the announcements.
    using Clock = std::chrono::steady_clock;
    auto next = Clock::now();
    long sent = 0, due = 0;
    for (;;) {
        next += std::chrono::milliseconds(10);
        due += rate;
        for (; sent * 100 < due; ++sent) {
            if (mode == "small") publish();
            XEvent ev{};
            ev.xclient.type = ClientMessage;
            ev.xclient.window = root;
            ev.xclient.message_type = manager;
            ev.xclient.format = 32;
            ev.xclient.data.l[0] = CurrentTime;
            ev.xclient.data.l[1] = long(selection);
            ev.xclient.data.l[2] = long(w);
            XSendEvent(d, root, False, StructureNotifyMask, &ev);
        }
        XFlush(d);
        std::this_thread::sleep_until(next);
        // A slice lost to a loaded machine is not made up in one burst.
        if (Clock::now() > next + std::chrono::milliseconds(100)) next = Clock::now();
    }
}
