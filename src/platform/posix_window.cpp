// Toolkit windows on Linux: the registered classes, the window's procedure, the message
// queue of the toolkit's thread (posted messages first, then the backend's input through
// the menu), dispatch, quit and destruction. The menus themselves are posix_menu.cpp; the
// window and its input come from the current backend.
#include <string.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/backend.h"

// --- toolkit window state ----------------------------------------------------------------------
// Used by the one thread that runs the toolkit's message loop.
struct ClassEntry {
  std::string name;
  PfWindowProc proc;
};
static struct WindowState {
  std::vector<ClassEntry> classes;
  std::deque<PfWindowMessage> posted;  // oldest first
} ws;

int PfRegisterWindowClass(const char* name, PfWindowProc proc, void*) {
  if (!name || !proc) return 0;
  for (const ClassEntry& entry : ws.classes)
    if (entry.name == name) return 1;
  ws.classes.push_back({name, proc});
  return 1;
}

PfWindow PfCreateClassWindow(const char* className, const char* title, int width, int height,
                             PfMenu menuBar) {
  if (!className || width <= 0 || height <= 0) return nullptr;
  for (const ClassEntry& entry : ws.classes) {
    if (entry.name != className) continue;
    const int rows = menuBar ? PF_MENU_BAR_HEIGHT : 0;
    PfWindow window = PfCurrentBackend()->openClassWindow(title ? title : "", width, height + rows);
    if (!window) return nullptr;
    window->proc = entry.proc;
    window->menu = menuBar;
    return window;
  }
  return nullptr;
}

intptr_t PfDefaultWindowProc(PfWindow window, unsigned message, uintptr_t, intptr_t) {
  if (message == PF_WM_CLOSE) PfDestroyWindow(window);
  return 0;
}

void PfPostWindowMessage(const PfWindowMessage& message) { ws.posted.push_back(message); }

int PfTakeWindowMessage(PfWindowMessage* message) {
  if (!ws.posted.empty()) {
    *message = ws.posted.front();
    ws.posted.pop_front();
    return 1;
  }
  PfWindowMessage raw;
  while (PfCurrentBackend()->nextWindowMessage(&raw)) {
    if (!PfMenuFilter(&raw)) {
      // The menu may have posted what it did (a command, a repaint).
      if (ws.posted.empty()) continue;
      *message = ws.posted.front();
      ws.posted.pop_front();
      return 1;
    }
    *message = raw;
    return 1;
  }
  return 0;
}

// Translation happened on the way in (the menu took its mnemonics), so this only delivers.
void PfDispatchWindowMessage(const PfWindowMessage* message) {
  if (!message || !message->window || !message->window->proc) return;
  message->window->proc(message->window, message->message, message->wParam, message->lParam);
}

void PfPostQuit(int code) {
  PfPostWindowMessage({nullptr, PF_WM_QUIT, static_cast<uintptr_t>(code), 0});
}

void PfDestroyWindow(PfWindow window) {
  if (!window || !window->proc) return;
  PfWindowProc proc = window->proc;
  proc(window, PF_WM_DESTROY, 0, 0);
  window->proc = nullptr;
  PfMenuForget(window);
  window->menu = nullptr;
  PfCurrentBackend()->closeClassWindow(window);
}

// X keeps sending the pointer to the window that took the press while a button is held
// (and the headless window is the only one), so capture asks nothing more of either.
void PfCaptureMouse(PfWindow) {}
void PfReleaseMouse() {}
