// The seam's input, thread and system services on Windows: the calling thread's message
// queue and keyboard state, the cursor, message boxes and the immediate exit, threads,
// the system directory and the millisecond clock since the process started.
#include "platform/win32.h"

#include <io.h>
#include <stdlib.h>
#include <string.h>

#include "platform/platform.h"

// A thread: its handle and what it runs. PfThread points at one of these; it is freed
// once the thread has been waited for.
struct Win32Thread {
  HANDLE handle;
  void (*entry)(void*);
  void* argument;
};

// --- clock state ------------------------------------------------------------------------
// The performance counter's reading during static initialisation, which stands for the
// start of the process, and its frequency. Read-only afterwards, on every thread.
static struct ClockState {
  LARGE_INTEGER start;
  LARGE_INTEGER frequency;
} clockState;

namespace {
struct StartClock {
  StartClock() {
    QueryPerformanceFrequency(&clockState.frequency);
    QueryPerformanceCounter(&clockState.start);
  }
} startClock;
}  // namespace

// --- input --------------------------------------------------------------------------------
int PfPeekMessage(PfMessage* message) {
  MSG msg;
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return 0;
  if (message) {
    bool key = msg.message == WM_KEYDOWN;
    message->message = key ? PF_MSG_KEYDOWN : PF_MSG_OTHER;
    message->keyCode = key ? static_cast<unsigned>(msg.wParam) : 0;
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
  return 1;
}

void PfGetKeyboardState(unsigned char state[256]) {
  if (!GetKeyboardState(state)) memset(state, 0, 256);
}

void PfGetCursorPos(PfWindow window, int* x, int* y) {
  POINT point = {0, 0};
  if (GetCursorPos(&point)) ScreenToClient(window, &point);
  if (x) *x = point.x;
  if (y) *y = point.y;
}

// --- messages to the user --------------------------------------------------------------------
void PfMessageBox(const char* text, const char* caption) {
  MessageBoxA(nullptr, text ? text : "", caption, MB_OK);
}

void PfExit(int code) { ExitProcess(static_cast<UINT>(code)); }

// --- threads ------------------------------------------------------------------------------------
static DWORD WINAPI ThreadStart(LPVOID parameter) {
  Win32Thread* thread = static_cast<Win32Thread*>(parameter);
  thread->entry(thread->argument);
  return 0;
}

PfThread PfStartThread(void (*entry)(void*), void* argument) {
  if (!entry) return nullptr;
  Win32Thread* thread = static_cast<Win32Thread*>(calloc(1, sizeof(Win32Thread)));
  if (!thread) return nullptr;
  thread->entry = entry;
  thread->argument = argument;
  thread->handle = CreateThread(nullptr, 0, ThreadStart, thread, 0, nullptr);
  if (!thread->handle) {
    free(thread);
    return nullptr;
  }
  return reinterpret_cast<PfThread>(thread);
}

void PfLowerThreadPriority(PfThread handle) {
  Win32Thread* thread = reinterpret_cast<Win32Thread*>(handle);
  if (thread) SetThreadPriority(thread->handle, THREAD_PRIORITY_BELOW_NORMAL);
}

int PfWaitThread(PfThread handle, uint32_t timeoutMs) {
  Win32Thread* thread = reinterpret_cast<Win32Thread*>(handle);
  if (!thread) return 1;
  if (WaitForSingleObject(thread->handle, timeoutMs) != WAIT_OBJECT_0) return 0;
  CloseHandle(thread->handle);
  free(thread);
  return 1;
}

// --- system ---------------------------------------------------------------------------------------
int PfSystemDirectory(char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  UINT length = GetSystemDirectoryA(buffer, static_cast<UINT>(size));
  // A buffer too small gets the size it would need, and nothing usable.
  if (length == 0 || length >= static_cast<UINT>(size)) return 0;
  return static_cast<int>(length);
}

uint32_t PfMillis() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  long long ticks = now.QuadPart - clockState.start.QuadPart;
  long long frequency = clockState.frequency.QuadPart > 0 ? clockState.frequency.QuadPart : 1;
  // Whole seconds and the rest apart, so that the product cannot overflow.
  long long ms = ticks / frequency * 1000 + ticks % frequency * 1000 / frequency;
  return static_cast<uint32_t>(ms);
}

void PfSleep(uint32_t ms) { Sleep(ms); }

void PfSpin() { SwitchToThread(); }

FILE* PfOpenRegularFile(const char* path) {
  if (!path) return nullptr;
  // Devices such as CON or NUL open as files: only what the file system calls a plain file
  // is taken.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
    return nullptr;
  FILE* file = fopen(path, "r");
  if (file && GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
    fclose(file);
    return nullptr;
  }
  return file;
}

long long PfFileSize(FILE* file) {
  return file ? static_cast<long long>(_filelengthi64(_fileno(file))) : -1;
}

uint32_t PfProcessCpuMs() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  // 100-nanosecond units in two halves each.
  auto units = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return static_cast<uint32_t>((units(kernel) + units(user)) / 10000);
}
