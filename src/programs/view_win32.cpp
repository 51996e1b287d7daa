// contrail-view.exe: the viewer on Windows, the file from the command line.
#include <stdlib.h>

#include "platform/win32.h"
#include "view/view.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  const char* file = __argc > 1 ? __argv[1] : nullptr;
  const int status = ArViewRun(instance, file);
  if (status) MessageBoxA(nullptr, "Cannot open the window.", "contrail-view", MB_OK);
  return status;
}
