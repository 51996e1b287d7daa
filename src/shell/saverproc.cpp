// The screen-saver window procedure: binds the library at window creation, starts the
// render thread at the first background erase, and stops it and releases everything at
// window destruction. Also the two hooks the screen-saver library calls for the
// configuration request, which this program answers with nothing.
#include "display/display.h"
#include "anim/anim.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

// --- window-thread state -----------------------------------------------------------------
// The one render thread, or null. Written only by the window thread.
static PfThread renderThread = nullptr;

static void RenderThreadEntry(void*) { ArRenderThread(); }

// How long the window thread waits for the render thread to stop.
enum { kStopDeadlineMs = 1000 };

// Sets the stop request, waits for the render thread to end, then releases what it used.
// A render thread that does not stop in time (held by a hung file system) is left behind:
// the program ends at once, which also gives back the display and any grab.
static void StopRenderThread() {
  if (!renderThread) return;
  ArSetStopRequest(1);
  if (!PfWaitThread(renderThread, kStopDeadlineMs)) {
    PfReportFailure("the render thread did not stop within a second; ending without it");
    PfExit(1);
  }
  renderThread = nullptr;
  ArCleanup();
}

LRESULT ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      StopRenderThread();
      // A second creation without a thread in between must not strand the frame buffer
      // of the first; destroying an unbound device does nothing.
      DzDestroyDevice();
      DzHtSetInstance(PfInstance());
      DzBindWindow(window);
      break;
    case WM_DESTROY:
      StopRenderThread();
      break;
    case WM_ERASEBKGND:
      // The render thread repaints the whole frame every frame.
      if (renderThread) return 0;
      PfFillWindowBlack(window);
      DzStartup();
      ArSetStopRequest(0);
      renderThread = PfStartThread(RenderThreadEntry, nullptr);
      if (renderThread) PfLowerThreadPriority(renderThread);
      return 0;
    default:
      break;
  }
  return DefScreenSaverProc(window, message, wParam, lParam);
}

BOOL ScreenSaverConfigureDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

BOOL RegisterDialogClasses(HINSTANCE) { return TRUE; }
