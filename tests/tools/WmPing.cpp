// Measures how long a program's GUI thread takes to answer the window manager's ping
// (_NET_WM_PING), the way a desktop notices a frozen window. Pings every 20 ms for a while and
// prints the longest wait, so a stall on the main thread shows as a number.
//
//   tarbik_wm_ping PID SECONDS
//
// Prints "max_stall_ms N", "over_100ms K" and "pings P"; exits 2 when no window of PID takes pings.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

long windowPid(Display* d, Window w, Atom pidAtom)
{
  Atom type = None;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success
      && data != nullptr && n == 1 && format == 32)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data != nullptr) XFree(data);
  return pid;
}

bool takesPing(Display* d, Window w, Atom ping)
{
  Atom* protocols = nullptr;
  int count = 0;
  bool found = false;
  if (XGetWMProtocols(d, w, &protocols, &count) != 0) {
    for (int i = 0; i < count; ++i) found = found || protocols[i] == ping;
    XFree(protocols);
  }
  return found;
}

void collect(Display* d, Window w, long pid, Atom pidAtom, Atom ping, std::vector<Window>& out)
{
  if (windowPid(d, w, pidAtom) == pid && takesPing(d, w, ping)) out.push_back(w);
  Window root = 0, parent = 0;
  Window* kids = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n) == 0) return;
  for (unsigned int i = 0; i < n; ++i) collect(d, kids[i], pid, pidAtom, ping, out);
  if (kids != nullptr) XFree(kids);
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PID SECONDS\n", argv[0]);
    return 64;
  }
  const long pid = std::atol(argv[1]);
  const double seconds = std::atof(argv[2]);
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 3;
  XSetErrorHandler(ignoreErrors);
  const Window root = DefaultRootWindow(d);
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);

  std::vector<Window> windows;
  collect(d, root, pid, pidAtom, ping, windows);
  if (windows.empty()) {
    std::printf("no window of %ld takes pings\n", pid);
    return 2;
  }
  const Window target = windows.front();
  // The answer goes to the root window (Qt sends it with the structure-notify mask).
  XSelectInput(d, root, StructureNotifyMask | SubstructureNotifyMask);

  std::map<unsigned long, Clock::time_point> waiting;
  unsigned long next = 1;
  long maxMs = 0;
  int over = 0;
  const auto start = Clock::now();
  auto lastSent = start - std::chrono::hours(1);
  const auto note = [&](long ms) {
    if (ms > maxMs) maxMs = ms;
    if (ms > 100) ++over;
  };
  while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
    const auto now = Clock::now();
    // One ping in flight at a time: a frozen thread then shows as one long wait, not a backlog.
    if (waiting.empty() && now - lastSent >= std::chrono::milliseconds(20)) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = target;
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(ping);
      e.xclient.data.l[1] = static_cast<long>(next);
      e.xclient.data.l[2] = static_cast<long>(target);
      XSendEvent(d, target, False, NoEventMask, &e);
      XFlush(d);
      waiting[next] = now;
      ++next;
      lastSent = now;
    }
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type != ClientMessage || e.xclient.message_type != protocols
          || static_cast<Atom>(e.xclient.data.l[0]) != ping)
        continue;
      const auto it = waiting.find(static_cast<unsigned long>(e.xclient.data.l[1]));
      if (it == waiting.end()) continue;
      note(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - it->second).count());
      waiting.erase(it);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (const auto& [id, sent] : waiting)
    note(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count());
  std::printf("max_stall_ms %ld\nover_100ms %d\npings %lu\n", maxMs, over, next - 1);
  XCloseDisplay(d);
  return 0;
}
