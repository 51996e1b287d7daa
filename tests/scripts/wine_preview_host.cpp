// Preview host for the Wine check (wine_saver.sh): stands in for the system's settings
// page. Opens a 152 x 112 window at the screen's top-left corner, starts the screen saver
// with "/p HWND" inside it, waits (at most SECONDS) for the saver's child window and lets
// it run two seconds more, reports the child, then closes the host window and reports how
// the saver ended.
// With "orphan", the host instead ends its process without closing its window, as a
// settings program that crashes would: a second copy of this program runs the host and
// then waits for the saver, whose process id the host leaves as its exit code.
//   wine wine_preview_host.exe SCR SECONDS [orphan]
// Built by the script with mingw-w64: x86_64-w64-mingw32-g++ -static ... -lgdi32
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < ms) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
}

// Prints how the saver process ended, waiting up to ten seconds.
static void ReportEnd(HANDLE saver) {
  DWORD ended = WaitForSingleObject(saver, 10000);
  DWORD code = 0;
  GetExitCodeProcess(saver, &code);
  if (ended == WAIT_OBJECT_0) {
    printf("saver_exit=%lu\n", static_cast<unsigned long>(code));
  } else {
    printf("saver_exit=timeout\n");
    TerminateProcess(saver, 1);
  }
}

// Runs this program as an orphaning host and reports how the saver it started ended.
static int WatchOrphan(const char* scr, const char* seconds) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  char command[3 * MAX_PATH];
  snprintf(command, sizeof command, "\"%s\" \"%s\" %s orphan-host", self, scr, seconds);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION host = {};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &host)) {
    printf("host=not-started\n");
    return 1;
  }
  WaitForSingleObject(host.hProcess, INFINITE);
  DWORD saverId = 0;
  GetExitCodeProcess(host.hProcess, &saverId);
  CloseHandle(host.hProcess);
  CloseHandle(host.hThread);
  HANDLE saver = saverId > 1 ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, saverId)
                             : nullptr;
  if (!saver) {
    printf("saver=not-found\n");
    return 1;
  }
  ReportEnd(saver);
  CloseHandle(saver);
  return 0;
}

int main(int argc, char** argv) {
  const bool orphan = argc == 4 && strcmp(argv[3], "orphan") == 0;
  const bool orphanHost = argc == 4 && strcmp(argv[3], "orphan-host") == 0;
  if (argc != 3 && !orphan && !orphanHost) {
    printf("usage: wine_preview_host SCR SECONDS [orphan]\n");
    return 2;
  }
  if (orphan) return WatchOrphan(argv[1], argv[2]);
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = "ContrailPreviewHost";
  RegisterClassA(&windowClass);
  HWND host = CreateWindowExA(0, "ContrailPreviewHost", "host", WS_POPUP | WS_VISIBLE, 0, 0,
                              152, 112, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!host) {
    printf("host=none\n");
    return 1;
  }
  Pump(200);

  char command[MAX_PATH + 64];
  snprintf(command, sizeof command, "\"%s\" /p %llu", argv[1],
           static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(host)));
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    printf("saver=not-started\n");
    return 1;
  }
  HWND child = nullptr;
  DWORD start = GetTickCount();
  while (!child && GetTickCount() - start < static_cast<DWORD>(atoi(argv[2]) * 1000)) {
    Pump(100);
    child = FindWindowExA(host, nullptr, "ContrailScreenSaver", nullptr);
  }
  Pump(2000);
  RECT rect = {0, 0, 0, 0};
  if (child) GetWindowRect(child, &rect);
  printf("child=%d\nchildsize=%ldx%ld\n", child ? 1 : 0, rect.right - rect.left,
         rect.bottom - rect.top);
  fflush(stdout);
  // The process ends with its window still there; the watcher learns the saver's id.
  if (orphanHost) ExitProcess(child ? process.dwProcessId : 1);

  DestroyWindow(host);
  ReportEnd(process.hProcess);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return 0;
}
