// SPDX-License-Identifier: GPL-3.0-or-later
// Waits until a process's top-level window is mapped and painted on an X
// display, then prints the milliseconds since the time given on the command
// line (CLOCK_REALTIME, in milliseconds). "Painted" means that the pixel in
// the middle of the window's top strip is no longer the black of an empty
// screen (start Xvfb with -br).
//
// usage: first_paint_probe PID START_MS [TIMEOUT_MS]

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

long windowPid(Display* display, Window window, Atom pidAtom) {
  Atom type;
  int format;
  unsigned long items, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                         &data) == Success &&
      data && items == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

// A mapped, window-sized top-level window of the process, or 0.
Window findWindow(Display* display, long pid, Atom pidAtom) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
  for (unsigned int i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, children[i], &attributes)) continue;
    if (attributes.map_state == IsViewable && attributes.width >= 400 &&
        windowPid(display, children[i], pidAtom) == pid)
      found = children[i];
  }
  if (children) XFree(children);
  return found;
}

bool painted(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  XImage* image = XGetImage(display, window, attributes.width / 2, 8, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return (pixel & 0xFFFFFF) != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PID START_MS [TIMEOUT_MS]\n", argv[0]);
    return 2;
  }
  const long pid = std::atol(argv[1]);
  const long long start = std::atoll(argv[2]);
  const long long timeout = argc > 3 ? std::atoll(argv[3]) : 20000;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  while (nowMs() - start < timeout) {
    const Window window = findWindow(display, pid, pidAtom);
    if (window && painted(display, window)) {
      std::printf("%lld\n", nowMs() - start);
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::fprintf(stderr, "no painted window within %lld ms\n", timeout);
  return 1;
}
