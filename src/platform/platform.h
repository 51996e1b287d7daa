// The platform seam: every service of the operating system that the library and the
// shell use, one function each. Three backends implement it: headless (a virtual
// window, an in-memory image and a virtual clock), x11 and win32. Nothing outside
// src/platform/ includes a system header; everything else calls these functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Results: 1 on success, 0 on failure, unless the line says otherwise.

// A window the library draws into: the real window on Windows and X11, a virtual one
// headless. Opaque outside the backends. On Windows it is the system's window handle
// itself (HWND), so that the screen-saver window procedure hands its window straight on.
#ifdef _WIN32
typedef struct HWND__* PfWindow;
#else
typedef struct PfWindowRec* PfWindow;
#endif

// An off-screen surface: pixel memory of 8 bits (palette indices) or 16 bits (5:5:5)
// per pixel, rows top-down, that text can be drawn onto and that can be copied into a
// window. Stands for the memory device context with its DIB section.
typedef struct PfSurfaceRec* PfSurface;

// A logical palette of 256 entries.
typedef struct PfPaletteRec* PfPalette;

typedef struct PfThreadRec* PfThread;

// Window rectangle as Win32 reports it: right - left is the width, bottom - top the height.
struct PfRect {
  int left, top, right, bottom;
};

// One palette entry, as a logical palette holds it.
struct PfPaletteEntry {
  unsigned char red, green, blue, flags;
};

// Messages of the calling thread that the library cares about.
enum : unsigned { PF_MSG_NONE = 0, PF_MSG_KEYDOWN = 0x0100, PF_MSG_OTHER = 0xFFFF };
struct PfMessage {
  unsigned message;  // PF_MSG_KEYDOWN or PF_MSG_OTHER
  unsigned keyCode;  // virtual-key code for PF_MSG_KEYDOWN
};

// --- windows ------------------------------------------------------------------
// The window's rectangle in screen coordinates; 0 when the window is gone.
int PfGetWindowRect(PfWindow window, PfRect* rect);
// Bits per pixel of the display the window is on (BITSPIXEL): 8, 16, 24 or 32.
int PfDisplayBits(PfWindow window);
// Fills the window's client area black (the first background erase).
void PfFillWindowBlack(PfWindow window);

// --- palettes -------------------------------------------------------------------
// Reads the halftone palette of the window's display into entries; returns how many
// entries it has (at most 256).
int PfHalftonePalette(PfWindow window, PfPaletteEntry entries[256]);
// Creates a logical palette of 256 entries; null on failure.
PfPalette PfCreatePalette(const PfPaletteEntry entries[256]);
// Reads the 256 entries back.
void PfGetPaletteEntries(PfPalette palette, PfPaletteEntry entries[256]);
// Selects and realises the palette on the window (foreground palette).
void PfSelectPalette(PfWindow window, PfPalette palette);

// --- surfaces ---------------------------------------------------------------------
// Creates a surface of width x height pixels at 8 bits (with the palette's 256 entries
// as colour table) or 16 bits (5:5:5), compatible with the window, filled black.
// On success returns the surface and sets *pixels to the top row and *stride to the
// row stride in bytes; null on failure.
PfSurface PfCreateSurface(PfWindow window, int width, int height, int bits, PfPalette palette,
                          unsigned char** pixels, int* stride);
void PfDestroySurface(PfSurface surface);
// Copies width x height pixels from the surface's (0, 0) to (x, y) of the window's
// client area, scaled to outWidth x outHeight (the same size: a plain copy; a whole factor:
// each pixel a block; otherwise smoothly). One call is one frame.
void PfBlit(PfWindow window, PfSurface surface, int width, int height, int x, int y, int outWidth,
            int outHeight);
// Draws one line of text with the fixed-pitch 8 x 16 font, the top-left corner of the
// first character cell at (x, y), in the colour (red, green, blue), background left as
// it is. Characters outside the surface are cut.
void PfDrawText(PfSurface surface, int x, int y, const char* text, int red, int green, int blue);

// --- input ------------------------------------------------------------------------
// Takes the next waiting message of the calling thread; 0 when none is left.
int PfPeekMessage(PfMessage* message);
// Keyboard-state snapshot of the calling thread: one byte per virtual-key code,
// bit 7 set while the key is down.
void PfGetKeyboardState(unsigned char state[256]);
// Cursor position in the window's client coordinates.
void PfGetCursorPos(PfWindow window, int* x, int* y);

// --- toolkit windows ------------------------------------------------------------------
// Windows of a registered class with a menu bar, for interactive programs (the window
// toolkit). Their messages carry Win32's numbers and parameter layouts on every platform:
// mouse positions in lParam (x low 16 bits, y high, client coordinates), button states
// in wParam (bit 0 left, bit 1 right), a command id in wParam's low 16 bits.
enum : unsigned {
  PF_WM_DESTROY = 0x0002,
  PF_WM_SIZE = 0x0005,
  PF_WM_PAINT = 0x000F,
  PF_WM_CLOSE = 0x0010,
  PF_WM_QUIT = 0x0012,
  PF_WM_KEYDOWN = 0x0100,
  PF_WM_SYSKEYDOWN = 0x0104,
  PF_WM_COMMAND = 0x0111,
  PF_WM_SYSCOMMAND = 0x0112,
  PF_WM_MOUSEMOVE = 0x0200,
  PF_WM_LBUTTONDOWN = 0x0201,
  PF_WM_LBUTTONUP = 0x0202,
  PF_WM_LBUTTONDBLCLK = 0x0203,
  PF_WM_RBUTTONDOWN = 0x0204,
  PF_WM_RBUTTONUP = 0x0205,
  PF_WM_RBUTTONDBLCLK = 0x0206,
};
enum : unsigned { PF_MK_LBUTTON = 0x0001, PF_MK_RBUTTON = 0x0002 };
struct PfWindowMessage {
  PfWindow window;  // null for a message of the thread (the quit message)
  unsigned message;
  uintptr_t wParam;
  intptr_t lParam;
};
typedef intptr_t (*PfWindowProc)(PfWindow window, unsigned message, uintptr_t wParam,
                                 intptr_t lParam);
// A menu bar or a pop-up menu.
typedef struct PfMenuRec* PfMenu;

// Registers a window class whose windows send their messages to proc. A class registered
// already counts as success. instance is the module's instance handle (null: this
// process's own).
int PfRegisterWindowClass(const char* name, PfWindowProc proc, void* instance);
// Creates and shows a window of a registered class, its client area width x height
// pixels below the menu bar (null: no menu bar); null on failure.
PfWindow PfCreateClassWindow(const char* className, const char* title, int width, int height,
                             PfMenu menuBar);
// What a window does with a message its procedure leaves alone (a close request destroys
// the window).
intptr_t PfDefaultWindowProc(PfWindow window, unsigned message, uintptr_t wParam,
                             intptr_t lParam);
// Takes the next waiting message of the calling thread's windows; 0 when none is left.
int PfTakeWindowMessage(PfWindowMessage* message);
// Translates the message (menu mnemonics, characters) and hands it to its window's
// procedure.
void PfDispatchWindowMessage(const PfWindowMessage* message);
// Posts the quit message with the code to the calling thread.
void PfPostQuit(int code);
// Destroys the window; its procedure receives PF_WM_DESTROY before this returns.
void PfDestroyWindow(PfWindow window);
// Mouse capture: the window keeps receiving the mouse while a button is held outside it.
void PfCaptureMouse(PfWindow window);
void PfReleaseMouse();
// Menus: a bar, pop-up menus appended to it under titles, items that send PF_WM_COMMAND
// with their id. An item text's "&x" makes x its mnemonic. Null or 0 on failure.
PfMenu PfCreateMenuBar();
PfMenu PfCreatePopupMenu();
int PfAppendMenuItem(PfMenu popup, unsigned id, const char* text);
int PfAppendPopupMenu(PfMenu bar, PfMenu popup, const char* title);
// Frees a menu and the pop-up menus appended to it. It must not be any window's menu.
void PfDestroyMenu(PfMenu menu);
// Sets the window's title.
void PfSetWindowTitle(PfWindow window, const char* title);
// Puts the menu bar on the window and draws it.
void PfSetWindowMenu(PfWindow window, PfMenu menuBar);

// --- messages to the user -----------------------------------------------------------
// A message box with one OK button; caption null means the default caption.
void PfMessageBox(const char* text, const char* caption);
// Ends the process at once with the exit code.
[[noreturn]] void PfExit(int code);

// --- threads ----------------------------------------------------------------------------
// Starts a thread running entry(argument) at once; null on failure.
PfThread PfStartThread(void (*entry)(void*), void* argument);
// Lowers the thread's priority below normal.
void PfLowerThreadPriority(PfThread thread);
// Waits at most timeoutMs for the thread to end: 1 when it has ended (its handle is then
// released), 0 when it still runs after that (the handle stays valid).
int PfWaitThread(PfThread thread, uint32_t timeoutMs);

// --- system -------------------------------------------------------------------------------
// Opens a regular file for reading as text: null when it is missing, unreadable or not a
// regular file (a directory, a device, a FIFO), without ever waiting on such a file to be
// opened. The caller closes the stream.
FILE* PfOpenRegularFile(const char* path);
// The size in bytes of the file the stream reads, without moving it; -1 when unknown.
long long PfFileSize(FILE* file);
// The separator between a directory and a name in the system's own paths.
#ifdef _WIN32
#define PF_PATH_SEPARATOR "\\"
#else
#define PF_PATH_SEPARATOR "/"
#endif
// The system directory (the directory that holds the show) into buffer; returns its
// length, 0 on failure.
int PfSystemDirectory(char* buffer, int size);
// Milliseconds since the process started (virtual headless: moves only by PfSleep
// and PfSpin).
uint32_t PfMillis();
// Sleeps for ms milliseconds (headless: advances the virtual clock by ms).
void PfSleep(uint32_t ms);
// One step of a busy wait: gives up the processor briefly (headless: advances the
// virtual clock by one millisecond).
void PfSpin();
// Processor time the whole process has used, in milliseconds.
uint32_t PfProcessCpuMs();

// --- run settings and outcome ---------------------------------------------------------------
// What the program was started with, set by the stand-in before the render thread starts
// and read by the library: the frame period in microseconds (50000 unless asked), and
// whether frames carry the frame rate and processor load in a corner.
void PfSetFramePeriodUs(uint32_t us);
uint32_t PfFramePeriodUs();
void PfSetShowFps(int on);
int PfShowFps();
// Whether a window larger than the picture is filled by scaling it (1 unless --no-scale).
void PfSetScaleFrames(int on);
int PfScaleFrames();
// The program's report that the show could not be played (a file failed to load), with
// the line that says why: written to the standard error stream where there is one, and
// kept for the stand-in's exit status. PfRunFailed is 1 after a report.
void PfReportFailure(const char* line);
int PfRunFailed();
// A line about the show that does not keep it from playing (a statement a loader
// skipped), written where PfReportFailure writes; the run does not fail for it.
void PfReportWarning(const char* line);

// --- stills ---------------------------------------------------------------------------------
// File formats of a still of the show: pictures (the image writers' numbers, and PNG),
// and the exports of what the frame draws: an EPS page, a VRML 1.0 scene, a SURF model.
enum { PF_STILL_TIFF = 0, PF_STILL_BMP = 1, PF_STILL_PPM = 2, PF_STILL_PNG = 3 };
enum { PF_STILL_EPS = 4, PF_STILL_VRML = 5, PF_STILL_SURF = 6 };
