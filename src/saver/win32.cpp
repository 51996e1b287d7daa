// The screen-saver library on Windows: reads the command line (/s, /p HWND, /c, /c:HWND,
// /a, with / or - in either letter case; none means configure), creates the full-screen
// or preview window, sends every message of it to ScreenSaverProc, and ends the screen
// saver on input (full screen) or when the window is closed (the backend closes a preview
// whose host window has gone away, or quits its loop when the window went with the host,
// win32_display.cpp).
// DefScreenSaverProc is here; the program supplies only the three hooks of saver.h.
#include "saver/saver.h"

#include <ctype.h>
#include <stdlib.h>
#include <timeapi.h>

namespace {

// The program's hooks, set once at entry before anything calls them.
PfSaverHooks program;

// The pointer may drift this far (pixels, either axis) before it ends the full screen.
constexpr int kMotionSlack = 10;
// Pointer moves in the first moments after start are the tail of whatever started the
// saver (or the window appearing under the pointer): they only move the anchor.
constexpr ULONGLONG kSettleMs = 1000;
// The configuration dialog's template number; the module carries no such template, so
// the configuration request shows nothing.
constexpr int kConfigureTemplate = 2003;
const char kClassName[] = "ContrailScreenSaver";
const char kIconName[] = "DAVEZEVEV";

enum Mode { MODE_CONFIGURE, MODE_FULL_SCREEN, MODE_PREVIEW, MODE_PASSWORD, MODE_BAD };

struct Command {
  Mode mode;
  HWND window;  // /p: the host window; /c: the owner of the dialog (may be null)
};

// --- saver state --------------------------------------------------------------------------
// Set by PfSaverWinMain before the window exists; afterwards touched only by the window
// thread, inside the window procedure.
struct SaverState {
  HINSTANCE instance;
  Mode mode;
  ULONGLONG start;    // GetTickCount64 when the window was created
  POINT anchor;       // full screen: where pointer moves are measured from
  bool closing;       // a close has been asked for
  bool destroyed;     // the window procedure has had WM_DESTROY
};
SaverState saver;

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

// Reads a window handle written in decimal, as the system writes it; null when there is
// none.
HWND ReadWindow(const char* p, const char** end) {
  p = SkipBlanks(p);
  if (*p == ':') p = SkipBlanks(p + 1);
  if (!isdigit(static_cast<unsigned char>(*p))) {
    *end = p;
    return nullptr;
  }
  char* after = nullptr;
  unsigned long long value = strtoull(p, &after, 10);
  *end = after;
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
}

Command ParseCommand(const char* line) {
  Command command = {MODE_CONFIGURE, nullptr};
  const char* p = SkipBlanks(line ? line : "");
  if (*p == '\0') return command;
  if (*p != '/' && *p != '-') return Command{MODE_BAD, nullptr};
  char letter = static_cast<char>(tolower(static_cast<unsigned char>(p[1])));
  p += letter ? 2 : 1;
  // The letter stands alone: "/sx" is not "/s".
  if (*p != '\0' && *p != ' ' && *p != '\t' && *p != ':') return Command{MODE_BAD, nullptr};
  const char* end = p;
  switch (letter) {
    case 's':
      command.mode = MODE_FULL_SCREEN;
      break;
    case 'p':
      command.mode = MODE_PREVIEW;
      command.window = ReadWindow(p, &end);
      if (!command.window) command.mode = MODE_BAD;
      break;
    case 'c':
      command.mode = MODE_CONFIGURE;
      command.window = ReadWindow(p, &end);
      break;
    case 'a':
      command.mode = MODE_PASSWORD;
      break;
    default:
      command.mode = MODE_BAD;
      break;
  }
  return command;
}

bool Settled() { return GetTickCount64() - saver.start >= kSettleMs; }

// Ends the screen saver through the ordinary close, once.
void AskToClose(HWND window) {
  if (saver.closing) return;
  saver.closing = true;
  PostMessageA(window, WM_CLOSE, 0, 0);
}

// The class's window procedure: the program sees every message first. The quit comes
// only after ScreenSaverProc has had WM_DESTROY (and so has stopped its thread).
LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = program.screenSaverProc(window, message, wParam, lParam);
  if (message == WM_DESTROY) {
    saver.destroyed = true;
    PostQuitMessage(0);
  }
  return result;
}

// The full screen's answers to input; true when the message was answered.
bool FullScreenInput(HWND window, UINT message, WPARAM wParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(nullptr);
      *result = TRUE;
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_XBUTTONDOWN:
      AskToClose(window);
      return true;
    case WM_MOUSEMOVE: {
      POINT point;
      if (!GetCursorPos(&point)) return true;
      if (!Settled()) {
        saver.anchor = point;
      } else if (abs(point.x - saver.anchor.x) > kMotionSlack ||
                 abs(point.y - saver.anchor.y) > kMotionSlack) {
        AskToClose(window);
      }
      return true;
    }
    case WM_ACTIVATEAPP:
      if (!wParam) AskToClose(window);
      return false;
    case WM_SYSCOMMAND:
      // Neither another screen saver nor the window menu while this one runs.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_KEYMENU) {
        *result = FALSE;
        return true;
      }
      return false;
    default:
      return false;
  }
}

bool RegisterSaverClass(HINSTANCE instance, bool hiddenCursor) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = SaverWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, kIconName);
  windowClass.hCursor = hiddenCursor ? nullptr : LoadCursorA(nullptr, IDC_ARROW);
  // No background brush: the program erases (WM_ERASEBKGND) and paints every frame.
  windowClass.hbrBackground = nullptr;
  windowClass.lpszClassName = kClassName;
  return RegisterClassA(&windowClass) != 0;
}

INT_PTR CALLBACK ConfigureDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return program.configureDialog(dialog, message, wParam, lParam);
}

int Configure(HWND owner) {
  if (!program.registerDialogClasses(saver.instance)) return 1;
  // Fails at once without a template; the dialog procedure would refuse everything anyway.
  DialogBoxParamA(saver.instance, MAKEINTRESOURCEA(kConfigureTemplate), owner,
                  ConfigureDialogProc, 0);
  return 0;
}

HWND CreateFullScreen() {
  // The whole virtual screen, which starts left of or above the primary monitor when
  // another monitor is there.
  int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0) {
    x = y = 0;
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
  }
  return CreateWindowExA(WS_EX_TOPMOST, kClassName, "Contrail", WS_POPUP, x, y, width, height,
                         nullptr, nullptr, saver.instance, nullptr);
}

HWND CreatePreview(HWND host) {
  RECT client;
  if (!GetClientRect(host, &client)) return nullptr;
  return CreateWindowExA(0, kClassName, "Contrail", WS_CHILD, 0, 0, client.right, client.bottom, host, nullptr,
                         saver.instance, nullptr);
}

// The process of the program whose window hosts the preview, when it is another one: its
// end ends the preview, even when it leaves its window behind (a crash, a kill) and the
// preview's own window no longer gets messages or draws. Null when there is none to watch.
HANDLE HostProcess(HWND host) {
  DWORD id = 0;
  GetWindowThreadProcessId(host, &id);
  if (id == 0 || id == GetCurrentProcessId()) return nullptr;
  return OpenProcess(SYNCHRONIZE, FALSE, id);
}

// The loop's next message: false at WM_QUIT, or once the host process has ended.
bool NextMessage(HANDLE host, MSG* msg) {
  for (;;) {
    if (PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE)) return msg->message != WM_QUIT;
    if (!host) return GetMessageA(msg, nullptr, 0, 0) > 0;
    if (MsgWaitForMultipleObjects(1, &host, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0) return false;
  }
}

int Run(const Command& command) {
  bool fullScreen = command.mode == MODE_FULL_SCREEN;
  // The frame is drawn at its own size, centred: it must not be scaled by the system.
  if (fullScreen) SetProcessDPIAware();
  if (!RegisterSaverClass(saver.instance, fullScreen)) {
    MessageBoxA(nullptr, "Can't register the screen-saver window class.", nullptr, MB_OK);
    return 1;
  }
  saver.start = GetTickCount64();
  GetCursorPos(&saver.anchor);

  // Sleeps of the frame pacing are to the millisecond, not to the default tick.
  timeBeginPeriod(1);
  HWND window = fullScreen ? CreateFullScreen() : CreatePreview(command.window);
  HANDLE host = fullScreen ? nullptr : HostProcess(command.window);
  int status = 1;
  if (window) {
    ShowWindow(window, SW_SHOW);
    if (fullScreen) SetForegroundWindow(window);
    UpdateWindow(window);
    MSG msg;
    while (NextMessage(host, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // A window the system took with its host's process never had WM_DESTROY (the backend
    // then quits the loop), nor has one whose host ended: the program is told here, so
    // that its thread stops.
    if (!saver.destroyed) program.screenSaverProc(window, WM_DESTROY, 0, 0);
    status = 0;
  }
  if (host) CloseHandle(host);
  timeEndPeriod(1);
  return status;
}

}  // namespace

LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (saver.mode == MODE_FULL_SCREEN) {
    LRESULT result;
    if (FullScreenInput(window, message, wParam, &result)) return result;
  }
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HINSTANCE PfInstance() { return saver.instance; }

int PfSaverWinMain(HINSTANCE instance, const char* commandLine, const PfSaverHooks& hooks) {
  program = hooks;
  saver.instance = instance;
  Command command = ParseCommand(commandLine);
  saver.mode = command.mode;
  switch (command.mode) {
    case MODE_CONFIGURE:
      return Configure(command.window);
    case MODE_PASSWORD:
      return 0;
    case MODE_FULL_SCREEN:
      return Run(command);
    case MODE_PREVIEW:
      if (!IsWindow(command.window)) return 2;
      return Run(command);
    case MODE_BAD:
      break;
  }
  return 2;
}
