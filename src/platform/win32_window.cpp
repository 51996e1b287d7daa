// Toolkit windows on Windows: the seam's classes, windows, messages and menus are the
// system's own. A class's procedure is reached through one trampoline, so that the
// toolkit's procedure needs no system calling convention.
#include "platform/win32.h"

#include <string.h>

#include "platform/platform.h"

// --- toolkit window state ----------------------------------------------------------------------
// The registered classes and the message last taken (its time and cursor position go with
// its dispatch); used by the thread that runs the toolkit's loop.
enum { MAX_CLASSES = 16, CLASS_NAME_MAX = 64 };
// Classes fill the first classCount slots of a fixed table of 16. A name holds at most 63
// characters plus its terminator. last is the whole MSG taken by PfTakeWindowMessage, kept so that
// its time and cursor position can go with its dispatch.
static struct WindowState {
  struct {
    char name[CLASS_NAME_MAX];
    PfWindowProc proc;
    HINSTANCE instance;  // the module the class was registered for
  } classes[MAX_CLASSES];
  int classCount;
  MSG last;
} ws;

// Finds the toolkit procedure by the window's class name, searching the table in order. Returns
// null when the name cannot be read or the class was not registered here.
static PfWindowProc ProcOf(HWND window) {
  char name[CLASS_NAME_MAX];
  if (!GetClassNameA(window, name, sizeof name)) return nullptr;
  for (int i = 0; i < ws.classCount; i++)
    if (strcmp(ws.classes[i].name, name) == 0) return ws.classes[i].proc;
  return nullptr;
}

// Every registered class has this as its system procedure. A window whose class has no entry here
// gets the default handling.
static LRESULT CALLBACK Trampoline(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PfWindowProc proc = ProcOf(window);
  if (!proc) return DefWindowProcA(window, message, wParam, lParam);
  return proc(window, message, wParam, lParam);
}

// Returns 1 without registering again when the name is already in the table, so the first
// procedure stays. Returns 0 for a null name or procedure, a name of 64 or more characters, or a
// full table. A null instance means the executable's own module.
int PfRegisterWindowClass(const char* name, PfWindowProc proc, void* instance) {
  if (!name || !proc || strlen(name) >= CLASS_NAME_MAX) return 0;
  for (int i = 0; i < ws.classCount; i++)
    if (strcmp(ws.classes[i].name, name) == 0) return 1;
  if (ws.classCount == MAX_CLASSES) return 0;
  HINSTANCE module = instance ? static_cast<HINSTANCE>(instance) : GetModuleHandleA(nullptr);
  WNDCLASSA windowClass = {};
  windowClass.style = 0x2220;
  windowClass.lpfnWndProc = Trampoline;
  windowClass.hInstance = module;
  windowClass.hIcon = LoadIconA(module, "DAVEZEVEV");
  // When the module has no such icon, the stock application icon is used.
  if (!windowClass.hIcon) windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = name;
  // A class the system already knows is still entered in the table, with the procedure given here.
  if (!RegisterClassA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 0;
  strcpy(ws.classes[ws.classCount].name, name);
  ws.classes[ws.classCount].proc = proc;
  ws.classes[ws.classCount].instance = module;
  ws.classCount++;
  return 1;
}

// Creates windows only for classes registered here, in the module they were registered for. width
// and height are the client area. AdjustWindowRect grows them to the outer frame, menu bar
// included when there is one.
PfWindow PfCreateClassWindow(const char* className, const char* title, int width, int height,
                             PfMenu menuBar) {
  if (!className || width <= 0 || height <= 0) return nullptr;
  HINSTANCE module = nullptr;
  for (int i = 0; i < ws.classCount; i++)
    if (strcmp(ws.classes[i].name, className) == 0) module = ws.classes[i].instance;
  if (!module) return nullptr;
  const DWORD style = WS_OVERLAPPEDWINDOW;
  RECT frame = {0, 0, width, height};
  AdjustWindowRect(&frame, style, menuBar != nullptr);
  HWND window = CreateWindowA(className, title ? title : "", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr,
                              reinterpret_cast<HMENU>(menuBar), module, nullptr);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}

intptr_t PfDefaultWindowProc(PfWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The whole message stays in ws.last for the dispatch that follows. message must not be null.
int PfTakeWindowMessage(PfWindowMessage* message) {
  if (!PeekMessageA(&ws.last, nullptr, 0, 0, PM_REMOVE)) return 0;
  *message = {ws.last.hwnd, ws.last.message, ws.last.wParam, ws.last.lParam};
  return 1;
}

// Starts from ws.last so that its time and cursor position travel with the message, even when the
// caller changed the other fields. Call it on the thread that took the message, after
// PfTakeWindowMessage. TranslateMessage posts the character messages for key presses.
void PfDispatchWindowMessage(const PfWindowMessage* message) {
  MSG msg = ws.last;
  msg.hwnd = message->window;
  msg.message = message->message;
  msg.wParam = message->wParam;
  msg.lParam = message->lParam;
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void PfPostQuit(int code) { PostQuitMessage(code); }

void PfDestroyWindow(PfWindow window) { DestroyWindow(window); }

void PfCaptureMouse(PfWindow window) { SetCapture(window); }

void PfReleaseMouse() { ReleaseCapture(); }

PfMenu PfCreateMenuBar() { return reinterpret_cast<PfMenu>(CreateMenu()); }

PfMenu PfCreatePopupMenu() { return reinterpret_cast<PfMenu>(CreatePopupMenu()); }

void PfDestroyMenu(PfMenu menu) {
  if (menu) DestroyMenu(reinterpret_cast<HMENU>(menu));
}

int PfAppendMenuItem(PfMenu popup, unsigned id, const char* text) {
  return AppendMenuA(reinterpret_cast<HMENU>(popup), MF_STRING, id, text) ? 1 : 0;
}

int PfAppendPopupMenu(PfMenu bar, PfMenu popup, const char* title) {
  return AppendMenuA(reinterpret_cast<HMENU>(bar), MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title) ? 1
                                                                                                        : 0;
}

void PfSetWindowTitle(PfWindow window, const char* title) {
  if (title) SetWindowTextA(window, title);
}

// DrawMenuBar redraws the bar so that a new or removed menu shows at once.
void PfSetWindowMenu(PfWindow window, PfMenu menuBar) {
  SetMenu(window, reinterpret_cast<HMENU>(menuBar));
  DrawMenuBar(window);
}
