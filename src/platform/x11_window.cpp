// The X11 backend's window side: opens the display on the window thread, sets up the
// window of the chosen mode (a window of its own, a full-screen one, or one that exists
// already, which it never maps, resizes or grabs), and turns that connection's events into
// the few the stand-in acts on. The seam's drawing calls use connections of their own
// (x11_seam.cpp), so this connection belongs to the window thread alone.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <string>

#include "platform/backend.h"
#include "platform/x11.h"

// --- window-thread state ------------------------------------------------------------------------
// Written by PfX11Open on the window thread before any other thread draws; the display name,
// window id and bits override are read by every thread's seam connection afterwards.
struct X11State {
  Display* display = nullptr;
  std::string displayName;
  Window window = 0;
  bool ownWindow = false;
  Atom wmProtocols = 0, wmDeleteWindow = 0;
  Cursor blankCursor = 0;
  // The window's place on the screen, as at the open and the last ConfigureNotify, and
  // whether a DestroyNotify came: written by the window thread, read by the render thread
  // for every frame (asking the server instead would cost two round trips a frame).
  std::atomic<int> left{0}, top{0}, width{0}, height{0};
  std::atomic<bool> gone{false};
  int displayBits = 0;
  std::atomic<long> frames{0};
  PfWindowRec record{};
};
static X11State xs;

// The last X error seen by the calling thread's connection; Xlib calls the handler on the
// thread that reads the error from its connection.
static thread_local int lastError = 0;

static int RecordError(Display*, XErrorEvent* event) {
  lastError = event->error_code;
  return 0;
}

int PfX11TakeError() {
  int error = lastError;
  lastError = 0;
  return error;
}

// Tries for about a second: right after the window is mapped another client (a menu, the
// launcher) may still hold the grab.
static void GrabInput(Window window) {
  for (int attempt = 0; attempt < 20; attempt++) {
    int keyboard = XGrabKeyboard(xs.display, window, True, GrabModeAsync, GrabModeAsync,
                                 CurrentTime);
    int pointer = XGrabPointer(xs.display, window, True,
                               ButtonPressMask | PointerMotionMask, GrabModeAsync,
                               GrabModeAsync, None, xs.blankCursor, CurrentTime);
    if (keyboard == GrabSuccess && pointer == GrabSuccess) return;
    if (keyboard == GrabSuccess) XUngrabKeyboard(xs.display, CurrentTime);
    if (pointer == GrabSuccess) XUngrabPointer(xs.display, CurrentTime);
    PfWallSleep(50);
  }
}

static Cursor MakeBlankCursor(Window root) {
  static const char kNoBits[1] = {0};
  Pixmap empty = XCreateBitmapFromData(xs.display, root, kNoBits, 1, 1);
  XColor black{};
  Cursor cursor = XCreatePixmapCursor(xs.display, empty, empty, &black, &black, 0, 0);
  XFreePixmap(xs.display, empty);
  return cursor;
}

static Window CreateOwnWindow(const PfX11Options& options, int screen) {
  Window root = RootWindow(xs.display, screen);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(xs.display, screen);
  unsigned long mask = CWBackPixel | CWEventMask;
  int x = 0, y = 0, width, height;
  if (options.mode == PF_X11_FULL_SCREEN) {
    width = DisplayWidth(xs.display, screen);
    height = DisplayHeight(xs.display, screen);
    xs.blankCursor = MakeBlankCursor(root);
    attributes.override_redirect = True;
    attributes.cursor = xs.blankCursor;
    attributes.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | PointerMotionMask |
                            StructureNotifyMask;
    mask |= CWOverrideRedirect | CWCursor;
  } else {
    width = options.width;
    height = options.height;
    if (options.x >= 0) x = options.x;
    if (options.y >= 0) y = options.y;
    attributes.event_mask = ExposureMask | KeyPressMask | StructureNotifyMask;
  }
  Window window = XCreateWindow(xs.display, root, x, y, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                CopyFromParent, mask, &attributes);
  if (options.mode == PF_X11_WINDOW) {
    XStoreName(xs.display, window, "Contrail");
    XClassHint hint;
    hint.res_name = const_cast<char*>("contrail");
    hint.res_class = const_cast<char*>("Contrail");
    XSetClassHint(xs.display, window, &hint);
    if (options.x >= 0 || options.y >= 0) {
      XSizeHints sizeHints{};
      sizeHints.flags = USPosition | USSize;
      sizeHints.x = x;
      sizeHints.y = y;
      sizeHints.width = width;
      sizeHints.height = height;
      XSetWMNormalHints(xs.display, window, &sizeHints);
    }
    XSetWMProtocols(xs.display, window, &xs.wmDeleteWindow, 1);
  }
  XMapRaised(xs.display, window);
  if (options.mode == PF_X11_FULL_SCREEN) {
    XSync(xs.display, False);
    GrabInput(window);
    XSetInputFocus(xs.display, window, RevertToParent, CurrentTime);
  }
  return window;
}

// Takes the window's size and finds its top-left corner in root coordinates (the event's
// own x and y are relative to a window manager's frame).
static void TakeGeometry(int width, int height) {
  int left = 0, top = 0;
  Window child;
  XTranslateCoordinates(xs.display, xs.window, DefaultRootWindow(xs.display), 0, 0, &left, &top, &child);
  PfX11TakeError();
  xs.left = left;
  xs.top = top;
  xs.width = width;
  xs.height = height;
}

static void CloseDisplay() {
  if (!xs.display) return;
  if (xs.ownWindow && xs.window) XDestroyWindow(xs.display, xs.window);
  if (xs.blankCursor) XFreeCursor(xs.display, xs.blankCursor);
  XCloseDisplay(xs.display);
  xs.display = nullptr;
  xs.window = 0;
  xs.ownWindow = false;
  xs.blankCursor = 0;
}

PfX11OpenResult PfX11Open(const PfX11Options& options, PfWindow* window, char* error,
                          int errorSize) {
  static bool threadsReady = false;
  if (!threadsReady) {
    // Several threads talk to the server, each on its own connection; Xlib's shared
    // state still needs its locks.
    XInitThreads();
    threadsReady = true;
  }
  CloseDisplay();
  const char* name = getenv("DISPLAY");
  if (!name || !*name) {
    snprintf(error, static_cast<size_t>(errorSize), "cannot open a display: DISPLAY is not set");
    return PF_X11_NO_DISPLAY;
  }
  xs.display = XOpenDisplay(nullptr);
  if (!xs.display) {
    snprintf(error, static_cast<size_t>(errorSize), "cannot open display \"%s\"", name);
    return PF_X11_NO_DISPLAY;
  }
  XSetErrorHandler(RecordError);
  PfX11TakeError();
  xs.displayName = DisplayString(xs.display);
  xs.wmProtocols = XInternAtom(xs.display, "WM_PROTOCOLS", False);
  xs.wmDeleteWindow = XInternAtom(xs.display, "WM_DELETE_WINDOW", False);
  int screen = DefaultScreen(xs.display);

  if (options.mode == PF_X11_INTO) {
    xs.window = options.useRoot ? RootWindow(xs.display, screen) : options.windowId;
    xs.ownWindow = false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(xs.display, xs.window, &attributes)) {
      PfX11TakeError();
      snprintf(error, static_cast<size_t>(errorSize), "window 0x%lx does not exist",
               static_cast<unsigned long>(xs.window));
      xs.window = 0;
      CloseDisplay();
      return PF_X11_BAD_WINDOW;
    }
    // Only what any number of clients may select on a window that is not theirs.
    XSelectInput(xs.display, xs.window, ExposureMask | StructureNotifyMask);
  } else {
    xs.window = CreateOwnWindow(options, screen);
    xs.ownWindow = true;
  }

  XWindowAttributes attributes;
  if (!XGetWindowAttributes(xs.display, xs.window, &attributes)) {
    PfX11TakeError();
    snprintf(error, static_cast<size_t>(errorSize), "window 0x%lx went away",
             static_cast<unsigned long>(xs.window));
    CloseDisplay();
    return PF_X11_BAD_WINDOW;
  }
  int visualClass = attributes.visual->c_class;
  if (visualClass != TrueColor && visualClass != DirectColor) {
    snprintf(error, static_cast<size_t>(errorSize),
             "window 0x%lx has no true-colour visual", static_cast<unsigned long>(xs.window));
    CloseDisplay();
    return PF_X11_BAD_VISUAL;
  }
  xs.gone = false;
  TakeGeometry(attributes.width, attributes.height);
  xs.displayBits = options.displayBits;
  xs.frames = 0;
  xs.record.palette = nullptr;
  // The seam's connections refer to the window by id: it must exist on the server first.
  XSync(xs.display, False);
  PfSetBackend(PfX11Backend());
  *window = &xs.record;
  return PF_X11_OK;
}

void PfX11Close() { CloseDisplay(); }

int PfX11ConnectionFd() { return xs.display ? ConnectionNumber(xs.display) : -1; }

int PfX11NextEvent(PfX11Event* out) {
  if (!xs.display) return 0;
  while (XPending(xs.display) > 0) {
    XEvent event;
    XNextEvent(xs.display, &event);
    *out = PfX11Event{PF_X11_EXPOSE, 0, 0, 0, 0};
    switch (event.type) {
      case Expose:
        // One erase for a burst of exposed rectangles.
        if (event.xexpose.window == xs.window && event.xexpose.count == 0) return 1;
        break;
      case KeyPress:
        out->kind = PF_X11_KEY;
        return 1;
      case ButtonPress:
        out->kind = PF_X11_BUTTON;
        return 1;
      case MotionNotify:
        out->kind = PF_X11_MOTION;
        out->x = event.xmotion.x_root;
        out->y = event.xmotion.y_root;
        return 1;
      case ClientMessage:
        if (event.xclient.message_type == xs.wmProtocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == xs.wmDeleteWindow) {
          out->kind = PF_X11_CLOSE;
          return 1;
        }
        break;
      case DestroyNotify:
        if (event.xdestroywindow.window == xs.window) {
          xs.gone = true;
          out->kind = PF_X11_GONE;
          return 1;
        }
        break;
      case ConfigureNotify: {
        if (event.xconfigure.window != xs.window) break;
        const bool resized = event.xconfigure.width != xs.width || event.xconfigure.height != xs.height;
        TakeGeometry(event.xconfigure.width, event.xconfigure.height);
        if (!resized) break;
        out->kind = PF_X11_RESIZE;
        out->width = event.xconfigure.width;
        out->height = event.xconfigure.height;
        return 1;
      }
      default:
        break;
    }
  }
  return 0;
}

int PfX11WindowAlive() {
  if (!xs.display || !xs.window) return 0;
  XWindowAttributes attributes;
  int alive = XGetWindowAttributes(xs.display, xs.window, &attributes) != 0;
  PfX11TakeError();
  return alive;
}

void PfX11PointerRoot(int* x, int* y) {
  *x = *y = 0;
  if (!xs.display) return;
  Window root, child;
  int windowX, windowY;
  unsigned mask;
  XQueryPointer(xs.display, xs.window, &root, &child, x, y, &windowX, &windowY, &mask);
}

int PfX11WindowRect(PfRect* rect) {
  if (!xs.window || xs.gone) return 0;
  const int left = xs.left, top = xs.top;
  *rect = {left, top, left + xs.width, top + xs.height};
  return 1;
}

const char* PfX11DisplayName() { return xs.displayName.c_str(); }
unsigned long PfX11WindowId() { return xs.window; }
int PfX11DisplayBitsOverride() { return xs.displayBits; }
long PfX11FrameCount() { return xs.frames; }
void PfX11CountFrame() { xs.frames++; }
