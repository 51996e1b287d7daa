// The toolkit's state and everything that acts on it: menus and their command list, key
// bindings, the six hooks, the window procedure, the dispatchers and the message loop.
// Windows, menus and messages themselves belong to the platform seam.
#include "toolkit/toolkit.h"

#include <cstdio>
#include <cstring>

#include "display/display.h"
#include "memory/memory.h"
#include "toolkit/toolkit_internal.h"

// --- toolkit state --------------------------------------------------------------------------
// Used by the one thread that runs the toolkit's window and loop.
struct Command {
  // Commands form a singly linked list pushed at the front, so next points to the command added
  // just before this one and a lookup from tk.commands meets the newest first.
  Command* next;  // older commands
  int id;
  char letter;
  DzHtCommandHandler handler;
};
struct Binding {
  Binding* next;  // older bindings
  int key;
  DzHtKeyHandler handler;
};
struct MenuEntry {
  PfMenu popup;
  char title[DZ_HT_TITLE_MAX + 1];
};

// These empty handlers are the default for every hook, so the window procedure and the loop can
// call each hook without a null check.
static void NoRedraw() {}
static void NoButton(int, const DzHtMouse*) {}
static void NoDrag(const DzHtMouse*) {}
static void NoIdle() {}

// All toolkit state lives in this single static record; DzHtForget resets everything in it except
// the instance handle and the six hooks.
static struct ToolkitState {
  void* instance = nullptr;
  // Each menu item takes this value and increments it, so the first item gets DZ_HT_FIRST_COMMAND,
  // the second that plus one, and so on until DzHtForget restarts it.
  int nextCommandId = DZ_HT_FIRST_COMMAND;
  PfMenu menuBar = nullptr;
  // Entry i holds the pop-up for menu number i + 1, as DzHtAddMenuItem counts menus from 1.
  MenuEntry* menus = nullptr;  // grows as titles come
  int menuCount = 0, menuCapacity = 0;
  Command* commands = nullptr;  // newest first
  Binding* bindings = nullptr;  // newest first
  // Lists taken away by the last clear: a handler may still be running from one of them,
  // so they are freed only when the next clear retires newer ones.
  Command* retiredCommands = nullptr;
  Binding* retiredBindings = nullptr;
  // Set by destroy, quit or DzHtQuit; DzHtRun checks it between steps and returns at once while it
  // is set.
  int quit = 0;
  DzHtRedrawHook redraw = NoRedraw;
  DzHtButtonHook leftButton = NoButton, middleButton = NoButton, rightButton = NoButton;
  DzHtDragHook drag = NoDrag;
  DzHtIdleHook idle = NoIdle;
} tk;

// Frees a list of records linked by next.
template <typename Record>
static void FreeList(Record* record) {
  // An empty list (null) frees nothing, so retiring twice in a row is harmless.
  while (record) {
    Record* next = record->next;
    DzFree(record);
    record = next;
  }
}

// Takes the current bindings (and commands) off, freeing the ones retired before.
static void RetireBindings() {
  // The list retired last time is freed only now, one clear later, since a handler from it may
  // have been running when it was retired.
  FreeList(tk.retiredBindings);
  tk.retiredBindings = tk.bindings;
  tk.bindings = nullptr;
}
static void RetireCommands() {
  FreeList(tk.retiredCommands);
  tk.retiredCommands = tk.commands;
  tk.commands = nullptr;
}

void DzHtForget() {
  tk.nextCommandId = DZ_HT_FIRST_COMMAND;
  // The bar is taken off the window before it is destroyed, so the window never holds a destroyed
  // menu.
  if (tk.menuBar && DzBoundWindow()) PfSetWindowMenu(DzBoundWindow(), nullptr);
  PfDestroyMenu(tk.menuBar);
  tk.menuBar = nullptr;
  DzFree(tk.menus);
  tk.menus = nullptr;
  tk.menuCount = tk.menuCapacity = 0;
  // Commands and bindings are retired rather than freed, as this may be reached from inside a
  // handler that is still running.
  RetireCommands();
  RetireBindings();
  tk.quit = 0;
}

// --- window and menus --------------------------------------------------------------------------
void DzHtSetInstance(void* instance) { tk.instance = instance; }

int DzHtRegisterClass(const char* name) {
  // Registration failure ends the program, so the caller only ever sees 1.
  if (!PfRegisterWindowClass(name, DzHtWindowProc, tk.instance)) PfExit(1);
  return 1;
}

void DzHtCreateWindowHook(int width, int height, const char* className, PfMenu menuBar) {
  PfWindow window = PfCreateClassWindow(className, "Contrail", width, height, menuBar);
  // If the window cannot be created, nothing is bound and later calls that test DzBoundWindow do
  // nothing.
  if (window) DzBindWindow(window);
}

PfMenu DzHtOpenWindow(int width, int height) {
  DzHtRegisterClass("HTCLASS");
  // The bar is attached at creation; before DzHtCreateMenus it is null and the window opens
  // without menus.
  DzHtCreateWindowHook(width, height, "HTCLASS", tk.menuBar);
  return tk.menuBar;
}

void DzHtCreateMenus(const char* const* titles) {
  tk.menuBar = PfCreateMenuBar();
  for (; titles && titles[0] && titles[0][0]; ++titles) {
    if (tk.menuCount == tk.menuCapacity) {
      // Capacity grows 0, 8, 16, 32, so the array reaches n titles with about log2 n copies.
      const int capacity = tk.menuCapacity ? tk.menuCapacity * 2 : 8;
      MenuEntry* grown = static_cast<MenuEntry*>(DzAlloc(sizeof(MenuEntry) * size_t(capacity)));
      // On allocation failure the remaining titles are skipped; the menus already made stay
      // usable.
      if (!grown) return;
      if (tk.menuCount) std::memcpy(grown, tk.menus, sizeof(MenuEntry) * size_t(tk.menuCount));
      DzFree(tk.menus);
      tk.menus = grown;
      tk.menuCapacity = capacity;
    }
    MenuEntry& entry = tk.menus[tk.menuCount++];
    entry.popup = PfCreatePopupMenu();
    // snprintf cuts a long title to DZ_HT_TITLE_MAX characters and always ends it with a
    // terminator.
    std::snprintf(entry.title, sizeof entry.title, "%s", titles[0]);
  }
}

void DzHtShowMenus() {
  for (int i = 0; i < tk.menuCount; ++i)
    PfAppendPopupMenu(tk.menuBar, tk.menus[i].popup, tk.menus[i].title);
  if (DzBoundWindow()) PfSetWindowMenu(DzBoundWindow(), tk.menuBar);
}

void DzHtAddMenuItem(int menu, const char* text, char letter, DzHtCommandHandler handler) {
  // Example: with three titles, menu must be 1, 2 or 3; 0 or 4 add nothing and use up no id.
  if (menu < 1 || menu > tk.menuCount) return;
  const int id = tk.nextCommandId++;
  char itemText[DZ_HT_ITEM_MAX + 1];
  // With text "Open" and letter 'O' the item reads "Open(&O)"; the result is cut at DZ_HT_ITEM_MAX
  // characters.
  if (letter)
    std::snprintf(itemText, sizeof itemText, "%s(&%c)", text, letter);
  else
    std::snprintf(itemText, sizeof itemText, "%s", text);
  PfAppendMenuItem(tk.menus[menu - 1].popup, unsigned(id), itemText);
  Command* command = static_cast<Command*>(DzAlloc(sizeof(Command)));
  if (!command) return;
  *command = {tk.commands, id, letter, handler};
  tk.commands = command;
}

// --- keys ----------------------------------------------------------------------------------------
void DzHtClearKeys() { RetireBindings(); }

void DzHtBindKey(int key, DzHtKeyHandler handler) {
  // A key may be bound many times; the older bindings stay on the list behind the new one.
  Binding* binding = static_cast<Binding*>(DzAlloc(sizeof(Binding)));
  if (!binding) return;
  *binding = {tk.bindings, key, handler};
  tk.bindings = binding;
}

void DzHtDispatchKey(int key) {
  for (Binding* binding = tk.bindings; binding; binding = binding->next)
    if (binding->key == key) {
      // A binding with a null handler still ends the search, so it silences older bindings of that
      // key.
      if (binding->handler) binding->handler(key);
      return;
    }
}

// The whole value is compared, so a command with a notification code in its high half
// (from an accelerator) is unknown.
void DzHtDispatchCommand(uintptr_t value) {
  for (Command* command = tk.commands; command; command = command->next)
    if (uintptr_t(command->id) == value) {
      // The handler receives the whole value, which here always equals its own id.
      if (command->handler) command->handler(int(value));
      return;
    }
  PfMessageBox("Unknown MENU-ID Detected.", nullptr);
}

void DzHtGetShiftControl(int* shift, int* control) {
  unsigned char state[256];
  PfGetKeyboardState(state);
  enum { VK_SHIFT = 0x10, VK_CONTROL = 0x11 };
  // The high bit of a key's state byte means the key is down.
  if (shift) *shift = (state[VK_SHIFT] & 0x80) ? 1 : 0;
  if (control) *control = (state[VK_CONTROL] & 0x80) ? 1 : 0;
}

// --- window procedure and loop -------------------------------------------------------------------
static DzHtMouse MouseOf(uintptr_t wParam, intptr_t lParam) {
  // Positions are signed: a captured mouse left of or above the window is negative.
  return {int(int16_t(lParam & 0xFFFF)), int(int16_t((lParam >> 16) & 0xFFFF)),
          (wParam & PF_MK_LBUTTON) ? 1 : 0, 0, (wParam & PF_MK_RBUTTON) ? 1 : 0};
}

intptr_t DzHtDefaultProc(PfWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  return PfDefaultWindowProc(window, message, wParam, lParam);
}

intptr_t DzHtWindowProc(PfWindow window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  DzHtMouse mouse;
  switch (message) {
    // Setting the flag here as well as posting quit lets DzHtRun stop before it ever takes the
    // quit message.
    case PF_WM_DESTROY:
      PfPostQuit(0);
      tk.quit = 1;
      return 0;
    case PF_WM_QUIT:
      tk.quit = 1;
      return 0;
    case PF_WM_SIZE:
    case PF_WM_PAINT:
    case PF_WM_SYSCOMMAND: {
      // The default procedure runs first, so the redraw hook always comes after the platform's own
      // handling of size, paint or system command.
      intptr_t result = DzHtDefaultProc(window, message, wParam, lParam);
      tk.redraw();
      return result;
    }
    case PF_WM_COMMAND:
      DzHtDispatchCommand(wParam);
      return 0;
    case PF_WM_MOUSEMOVE:
      mouse = MouseOf(wParam, lParam);
      // Movement with no button down reaches no hook; middle is always 0 and so never starts a
      // drag.
      if (mouse.left || mouse.right) tk.drag(&mouse);
      return 0;
    case PF_WM_LBUTTONDOWN:
    case PF_WM_LBUTTONDBLCLK:
      // Capture keeps moves and the button-up coming while the mouse is outside the window, which
      // is why positions may be negative.
      PfCaptureMouse(window);
      mouse = MouseOf(wParam, lParam);
      tk.leftButton(1, &mouse);
      return 0;
    case PF_WM_LBUTTONUP:
      PfReleaseMouse();
      mouse = MouseOf(wParam, lParam);
      tk.leftButton(0, &mouse);
      return 0;
    case PF_WM_RBUTTONDOWN:
    case PF_WM_RBUTTONDBLCLK:
      PfCaptureMouse(window);
      mouse = MouseOf(wParam, lParam);
      tk.rightButton(1, &mouse);
      return 0;
    case PF_WM_RBUTTONUP:
      PfReleaseMouse();
      mouse = MouseOf(wParam, lParam);
      tk.rightButton(0, &mouse);
      return 0;
    default:
      return DzHtDefaultProc(window, message, wParam, lParam);
  }
}

void DzHtRun() {
  // A loop is not started while quit is set; DzHtForget clears the flag for a new window.
  if (tk.quit) return;
  for (;;) {
    // Each round runs the idle hook once, then handles messages until none is waiting.
    tk.idle();
    PfWindowMessage message;
    while (PfTakeWindowMessage(&message)) {
      if (tk.quit) return;
      // The quit message belongs to the thread, not to a window: no procedure sees it.
      if (message.message == PF_WM_QUIT) {
        tk.quit = 1;
        return;
      }
      // Key-downs below 128 go to the bindings first and still reach the window procedure
      // afterwards.
      if (message.message == PF_WM_KEYDOWN && message.wParam < 128)
        DzHtDispatchKey(DzVirtualKeyToKey(int(message.wParam)));
      // A key handler may have called DzHtQuit, so the flag is checked again before dispatching.
      if (tk.quit) return;
      PfDispatchWindowMessage(&message);
    }
    if (tk.quit) return;
  }
}

void DzHtQuit() {
  PfPostQuit(0);
  tk.quit = 1;
  // Destroying the window makes the window procedure run its destroy case as well.
  if (DzBoundWindow()) PfDestroyWindow(DzBoundWindow());
}

// --- hooks -----------------------------------------------------------------------------------------
void DzHtSetRedrawHook(DzHtRedrawHook hook) { tk.redraw = hook ? hook : NoRedraw; }
void DzHtResetRedrawHook() { tk.redraw = NoRedraw; }
// Passing null installs the empty hook instead of leaving the hook null.
void DzHtSetLeftButtonHook(DzHtButtonHook hook) { tk.leftButton = hook ? hook : NoButton; }
void DzHtResetLeftButtonHook() { tk.leftButton = NoButton; }
void DzHtSetMiddleButtonHook(DzHtButtonHook hook) { tk.middleButton = hook ? hook : NoButton; }
void DzHtResetMiddleButtonHook() { tk.middleButton = NoButton; }
void DzHtSetRightButtonHook(DzHtButtonHook hook) { tk.rightButton = hook ? hook : NoButton; }
void DzHtResetRightButtonHook() { tk.rightButton = NoButton; }
void DzHtSetDragHook(DzHtDragHook hook) { tk.drag = hook ? hook : NoDrag; }
void DzHtResetDragHook() { tk.drag = NoDrag; }
void DzHtSetIdleHook(DzHtIdleHook hook) { tk.idle = hook ? hook : NoIdle; }
void DzHtResetIdleHook() { tk.idle = NoIdle; }

// DzHtForget leaves the hooks in place; this is the only call here that resets all six together.
void DzHtResetHooks() {
  DzHtResetRedrawHook();
  DzHtResetLeftButtonHook();
  DzHtResetMiddleButtonHook();
  DzHtResetRightButtonHook();
  DzHtResetDragHook();
  DzHtResetIdleHook();
}
