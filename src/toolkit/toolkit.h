// The window toolkit: a window of class "HTCLASS" with a menu bar whose items call handler
// functions, key bindings, mouse, redraw and idle hooks, and the message loop that runs
// the idle hook between messages. It works on the window bound by display/ and reaches the
// system only through the platform seam (platform/); records come from memory/.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// Results: DzHtRegisterClass returns 1 (it ends the program when registration fails);
// DzHtOpenWindow returns the menu bar (null before DzHtCreateMenus).

// The first command id; each menu item takes the next.
enum { DZ_HT_FIRST_COMMAND = 16384, DZ_HT_TITLE_MAX = 63, DZ_HT_ITEM_MAX = 127 };

// What a mouse hook receives: client coordinates and the buttons down (0 or 1).
struct DzHtMouse {
  int x, y;
  int left, middle, right;  // middle is always 0
};

typedef void (*DzHtCommandHandler)(int value);  // the command value (id and code)
typedef void (*DzHtKeyHandler)(int key);        // the key number
typedef void (*DzHtRedrawHook)();
typedef void (*DzHtButtonHook)(int pressed, const DzHtMouse* mouse);
typedef void (*DzHtDragHook)(const DzHtMouse* mouse);
typedef void (*DzHtIdleHook)();

// --- window and menus -----------------------------------------------------------------------
// The module's instance handle, handed over when the program's window is created.
void DzHtSetInstance(void* instance);
// Registers "HTCLASS", creates the toolkit window of width x height client pixels with the
// menu bar and binds the library to it; returns the menu bar.
PfMenu DzHtOpenWindow(int width, int height);
int DzHtRegisterClass(const char* name);
void DzHtCreateWindowHook(int width, int height, const char* className, PfMenu menuBar);
// titles: texts ended by an empty one. One pop-up menu per title, in order.
void DzHtCreateMenus(const char* const* titles);
// Puts every pop-up menu on the bar under its title and the bar on the bound window.
void DzHtShowMenus();
// menu counts from 1; letter 0 means no mnemonic. Out of range does nothing.
void DzHtAddMenuItem(int menu, const char* text, char letter, DzHtCommandHandler handler);

// --- keys -------------------------------------------------------------------------------------
void DzHtClearKeys();
// The newest binding of a key number is the one that runs.
void DzHtBindKey(int key, DzHtKeyHandler handler);
void DzHtDispatchKey(int key);
// value: the whole wParam of the command message. Unknown values show a message box.
void DzHtDispatchCommand(uintptr_t value);
// 1 or 0 for each, from a fresh snapshot of the keyboard.
void DzHtGetShiftControl(int* shift, int* control);

// --- loop --------------------------------------------------------------------------------------
// Runs until the quit flag is set: the idle hook, then every waiting message.
void DzHtRun();
// Posts the quit message, sets the quit flag and destroys the bound window.
void DzHtQuit();
intptr_t DzHtWindowProc(PfWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);
intptr_t DzHtDefaultProc(PfWindow window, unsigned message, uintptr_t wParam, intptr_t lParam);

// --- hooks (all empty until set) ------------------------------------------------------------------
void DzHtSetRedrawHook(DzHtRedrawHook hook);
void DzHtResetRedrawHook();
void DzHtSetLeftButtonHook(DzHtButtonHook hook);
void DzHtResetLeftButtonHook();
void DzHtSetMiddleButtonHook(DzHtButtonHook hook);
void DzHtResetMiddleButtonHook();
void DzHtSetRightButtonHook(DzHtButtonHook hook);
void DzHtResetRightButtonHook();
void DzHtSetDragHook(DzHtDragHook hook);
void DzHtResetDragHook();
void DzHtSetIdleHook(DzHtIdleHook hook);
void DzHtResetIdleHook();
void DzHtResetHooks();
