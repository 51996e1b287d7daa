// contrail.scr: the screen-saver library's Windows part runs everything.
#include "saver/saver.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  return PfSaverWinMain(instance, commandLine, PfProgramHooks());
}
