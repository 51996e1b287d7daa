// The X11 backend's window side: opens the display on the window thread, sets up the
// window of the chosen mode (a window of its own, a full-screen one, or one that exists
// already, which it never maps, resizes or grabs), and turns that connection's events into
// the few the stand-in acts on. The seam's drawing calls use connections of their own
// (x11_seam.cpp), so this connection belongs to the window thread alone.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
    if (options.toolkit)
      attributes.event_mask |= ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  }
  Window window = XCreateWindow(xs.display, root, x, y, static_cast<unsigned>(width),
                                static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                CopyFromParent, mask, &attributes);
  if (options.mode == PF_X11_WINDOW) {
    XStoreName(xs.display, window, options.title);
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

void PfX11Select() { PfSetBackend(PfX11Backend()); }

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

// --- toolkit input -------------------------------------------------------------------------------
// The virtual-key code of a key symbol; 0 for keys the library has no code for.
static unsigned VirtualKeyOf(KeySym symbol) {
  if (symbol >= XK_a && symbol <= XK_z) return static_cast<unsigned>(symbol - XK_a + 'A');
  if (symbol >= XK_A && symbol <= XK_Z) return static_cast<unsigned>(symbol - XK_A + 'A');
  if (symbol >= XK_0 && symbol <= XK_9) return static_cast<unsigned>(symbol - XK_0 + '0');
  if (symbol >= XK_F1 && symbol <= XK_F12) return static_cast<unsigned>(symbol - XK_F1 + 0x70);
  static const struct {
    KeySym symbol;
    unsigned code;
  } kKeys[] = {
      {XK_BackSpace, 0x08}, {XK_Tab, 0x09},       {XK_Return, 0x0D},    {XK_KP_Enter, 0x0D},
      {XK_Shift_L, 0x10},   {XK_Shift_R, 0x10},   {XK_Control_L, 0x11}, {XK_Control_R, 0x11},
      {XK_Escape, 0x1B},    {XK_space, 0x20},     {XK_Page_Up, 0x21},   {XK_Page_Down, 0x22},
      {XK_End, 0x23},       {XK_Home, 0x24},      {XK_Left, 0x25},      {XK_Up, 0x26},
      {XK_Right, 0x27},     {XK_Down, 0x28},      {XK_Insert, 0x2D},    {XK_Delete, 0x2E},
  };
  for (const auto& key : kKeys)
    if (key.symbol == symbol) return key.code;
  return 0;
}

static intptr_t PositionWord(int x, int y) {
  return (static_cast<intptr_t>(y & 0xFFFF) << 16) | (x & 0xFFFF);
}

// Button states as a mouse message's wParam: the state before the event, with the event's
// own button added (press) or taken away (release).
static uintptr_t ButtonWord(unsigned state, unsigned button, bool press) {
  const uintptr_t left = PF_MK_LBUTTON, right = PF_MK_RBUTTON;
  uintptr_t word = ((state & Button1Mask) ? left : 0) | ((state & Button3Mask) ? right : 0);
  const uintptr_t own = button == Button1 ? left : button == Button3 ? right : 0;
  return press ? (word | own) : (word & ~own);
}

// The keyboard as the toolkit's input has shown it so far: Shift, Control and Alt (the
// modifiers of the last key or pointer event, and the modifier key just pressed), as a
// thread's keyboard state reflects the input it has taken. A thread that takes no toolkit
// input (the screen saver's render thread) sees no key down.
static unsigned char toolkitKeys[256];

static void TakeModifiers(unsigned state, unsigned pressedCode) {
  enum { VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12 };
  toolkitKeys[VK_SHIFT] = (state & ShiftMask) || pressedCode == VK_SHIFT ? 0x80 : 0;
  toolkitKeys[VK_CONTROL] = (state & ControlMask) || pressedCode == VK_CONTROL ? 0x80 : 0;
  toolkitKeys[VK_MENU] = (state & Mod1Mask) ? 0x80 : 0;
}

void PfX11ToolkitKeyboard(unsigned char state[256]) { memcpy(state, toolkitKeys, sizeof toolkitKeys); }

int PfX11NextWindowMessage(PfWindowMessage* out) {
  if (!xs.display) return 0;
  while (XPending(xs.display) > 0) {
    XEvent event;
    XNextEvent(xs.display, &event);
    *out = PfWindowMessage{&xs.record, 0, 0, 0};
    if (event.type == ButtonPress || event.type == ButtonRelease) TakeModifiers(event.xbutton.state, 0);
    if (event.type == MotionNotify) TakeModifiers(event.xmotion.state, 0);
    switch (event.type) {
      case Expose:
        if (event.xexpose.window != xs.window || event.xexpose.count != 0) break;
        out->message = PF_WM_PAINT;
        return 1;
      case KeyPress: {
        const unsigned code = VirtualKeyOf(XLookupKeysym(&event.xkey, 0));
        TakeModifiers(event.xkey.state, code);
        if (!code) break;
        out->message = (event.xkey.state & Mod1Mask) ? PF_WM_SYSKEYDOWN : PF_WM_KEYDOWN;
        out->wParam = code;
        return 1;
      }
      case ButtonPress:
      case ButtonRelease: {
        const bool press = event.type == ButtonPress;
        const unsigned button = event.xbutton.button;
        if (button != Button1 && button != Button3) break;
        if (button == Button1)
          out->message = press ? PF_WM_LBUTTONDOWN : PF_WM_LBUTTONUP;
        else
          out->message = press ? PF_WM_RBUTTONDOWN : PF_WM_RBUTTONUP;
        out->wParam = ButtonWord(event.xbutton.state, button, press);
        out->lParam = PositionWord(event.xbutton.x, event.xbutton.y);
        return 1;
      }
      case MotionNotify:
        out->message = PF_WM_MOUSEMOVE;
        out->wParam = ButtonWord(event.xmotion.state, 0, true);
        out->lParam = PositionWord(event.xmotion.x, event.xmotion.y);
        return 1;
      case ClientMessage:
        if (event.xclient.message_type != xs.wmProtocols ||
            static_cast<Atom>(event.xclient.data.l[0]) != xs.wmDeleteWindow)
          break;
        out->message = PF_WM_CLOSE;
        return 1;
      case DestroyNotify:
        if (event.xdestroywindow.window == xs.window) xs.gone = true;
        break;
      case ConfigureNotify: {
        if (event.xconfigure.window != xs.window) break;
        const bool resized = event.xconfigure.width != xs.width || event.xconfigure.height != xs.height;
        TakeGeometry(event.xconfigure.width, event.xconfigure.height);
        if (!resized) break;
        out->message = PF_WM_SIZE;
        out->lParam = PositionWord(event.xconfigure.width, event.xconfigure.height);
        return 1;
      }
      default:
        break;
    }
  }
  return 0;
}

void PfX11SetTitle(PfWindow, const char* title) {
  if (!xs.display || !xs.ownWindow) return;
  XStoreName(xs.display, xs.window, title);
  XFlush(xs.display);
}
