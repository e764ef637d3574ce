// A program that holds the clipboard and answers badly, as a hung or half-broken program does:
//
//   tarbik_clipboard_owner silent  [clipboard|primary]   takes the selection and never reads a request
//   tarbik_clipboard_owner targets [clipboard|primary]   lists its formats, never sends the text
//
// Prints "owner" once it holds the selection, then runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
  if (argc < 2 || (std::strcmp(argv[1], "silent") != 0 && std::strcmp(argv[1], "targets") != 0)) {
    std::fprintf(stderr, "usage: %s silent|targets [clipboard|primary]\n", argv[0]);
    return 64;
  }
  const bool answersTargets = std::strcmp(argv[1], "targets") == 0;
  const bool primary = argc > 2 && std::strcmp(argv[2], "primary") == 0;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return 3;
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  const Atom selection = primary ? XA_PRIMARY : XInternAtom(d, "CLIPBOARD", False);
  const Atom targets = XInternAtom(d, "TARGETS", False);
  const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  XSetSelectionOwner(d, selection, w, CurrentTime);
  if (XGetSelectionOwner(d, selection) != w) return 4;
  std::printf("owner\n");
  std::fflush(stdout);
  if (!answersTargets) {
    // Every question waits until the asker gives up.
    for (;;) pause();
  }
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    if (r.target != targets) continue;  // the text itself never comes
    const Atom offered[] = {targets, utf8, XA_STRING};
    XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(offered), 3);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = d;
    reply.xselection.requestor = r.requestor;
    reply.xselection.selection = r.selection;
    reply.xselection.target = r.target;
    reply.xselection.property = r.property;
    reply.xselection.time = r.time;
    XSendEvent(d, r.requestor, False, 0, &reply);
    XFlush(d);
  }
}
