// The X11 backend's controls (opening the display and the window, events, the window's
// life), for the screen-saver stand-in (saver/), the viewer's entry point and the tests.
// The library never includes it. Linux only.
#pragma once

#include "platform/platform.h"

#if !defined(_WIN32)
// The wall clock, whatever the backend: milliseconds since the process started
// (CLOCK_MONOTONIC), as the stand-in's window thread measures its waits.
uint32_t PfWallMillis();

// --- X11 backend ------------------------------------------------------------------------------
enum PfX11Mode {
  PF_X11_WINDOW,       // an ordinary window of its own
  PF_X11_FULL_SCREEN,  // an override-redirect window over the whole screen, cursor hidden
  PF_X11_INTO,         // a window that exists already (root, xscreensaver's, a preview)
};

struct PfX11Options {
  PfX11Mode mode = PF_X11_WINDOW;
  int width = 800, height = 600;  // PF_X11_WINDOW
  int x = -1, y = -1;             // PF_X11_WINDOW position, -1: wherever it lands
  bool useRoot = false;           // PF_X11_INTO: the screen's root window
  unsigned long windowId = 0;     // PF_X11_INTO unless useRoot
  int displayBits = 0;            // what PfDisplayBits reports; 0: the visual's depth
  const char* title = "Contrail";  // PF_X11_WINDOW
  bool toolkit = false;           // PF_X11_WINDOW: input for the window toolkit (buttons, motion)
};

enum PfX11OpenResult { PF_X11_OK, PF_X11_NO_DISPLAY, PF_X11_BAD_WINDOW, PF_X11_BAD_VISUAL };

// Opens the display named by DISPLAY, sets up the window of the mode and makes the X11
// backend current. The connection belongs to the calling thread (the window thread);
// the seam's own calls use a connection per calling thread. On failure writes one line
// (without the program name) into error.
PfX11OpenResult PfX11Open(const PfX11Options& options, PfWindow* window, char* error,
                          int errorSize);
// Makes the X11 backend current without a window of the stand-in's: a program on the
// window toolkit then opens its windows through the seam.
void PfX11Select();
// Closes the window thread's connection (and the window it created).
void PfX11Close();
// The connection's file descriptor, for waiting on it together with other sources.
int PfX11ConnectionFd();

enum PfX11EventKind {
  PF_X11_EXPOSE,   // part of the window needs repainting
  PF_X11_KEY,      // a key went down
  PF_X11_BUTTON,   // a pointer button went down
  PF_X11_MOTION,   // the pointer moved; x, y in root coordinates
  PF_X11_CLOSE,    // the window manager asks the window to close
  PF_X11_GONE,     // the window was destroyed
  PF_X11_RESIZE,   // the window's size changed to width x height
};
struct PfX11Event {
  PfX11EventKind kind;
  int x, y, width, height;
};
// Takes the next event of the window thread's connection without blocking; 0 when none
// is waiting.
int PfX11NextEvent(PfX11Event* event);
// Takes the next input of the window thread's connection as a toolkit window message
// (positions in window coordinates); 0 when none is waiting. The toolkit reads its window
// only through this, the stand-in only through PfX11NextEvent.
int PfX11NextWindowMessage(PfWindowMessage* message);
// The keyboard state the toolkit's input has shown (Shift, Control, Alt; bit 7 while
// down); all up for a program that takes no toolkit input.
void PfX11ToolkitKeyboard(unsigned char state[256]);
// Sets the title of the window of its own (window thread).
void PfX11SetTitle(PfWindow window, const char* title);
// 1 while the window still exists.
int PfX11WindowAlive();
// The pointer's position in root coordinates (window thread).
void PfX11PointerRoot(int* x, int* y);

// What the seam's connections need of the window thread's: the display's name and the
// window; and the override of PfDisplayBits.
const char* PfX11DisplayName();
unsigned long PfX11WindowId();
int PfX11DisplayBitsOverride();
// The window's rectangle in root coordinates as the window thread last learnt it (at the
// open and from its ConfigureNotify events); 0 once the window was destroyed.
int PfX11WindowRect(PfRect* rect);
// The X error code last seen on the calling thread's connections (0: none), cleared.
int PfX11TakeError();
// Reads the colour of the window's pixel (x, y) back from the server through the calling
// thread's connection, as 8-bit components scaled from the visual's; 0 when it cannot.
int PfX11ReadPixel(int x, int y, int* red, int* green, int* blue);
// Frames blitted since the backend was opened.
long PfX11FrameCount();
void PfX11CountFrame();
#endif  // !_WIN32
