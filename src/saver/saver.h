// The screen-saver library contract: the names and types through which the stand-in
// (process entry, command-line modes, the screen-saver window, ending on input) calls
// the program's window procedure, configuration dialog procedure and dialog-class hook.
// On Windows the handles and message numbers are the system's own; elsewhere they are
// this project's definitions with Win32's values, and handles are the seam's.
#pragma once

#include <cstdint>

#include "platform/platform.h"

#ifdef _WIN32

#include "platform/win32.h"

#else

typedef PfWindow HWND;
typedef void* HINSTANCE;
typedef unsigned UINT;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef int BOOL;

enum : UINT {
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_CLOSE = 0x0010,
  WM_ERASEBKGND = 0x0014,
  WM_INITDIALOG = 0x0110,
};
#ifndef FALSE
#define FALSE 0
#define TRUE 1
#endif

#endif

// One still of the show, as the stand-in asks the program for it: the frame at seconds
// into the show's cycle, drawn by the per-pixel renderer at width x height and written to
// path in the format (PF_STILL_..., platform.h; PNG goes through writeRgb, which the
// stand-in supplies); for the export formats, what the frame draws in the window's
// drawing area, written as an EPS page or its 3D geometry as a scene or model.
struct PfStill {
  double seconds;
  int width, height;
  int format;
  const char* path;  // where to write
  const char* name;  // the file as the user named it, for messages
  int (*writeRgb)(const char* path, const unsigned char* rgb, int width, int height);  // 1 when written
};

// Supplied by the program.
LRESULT ScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ScreenSaverConfigureDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL RegisterDialogClasses(HINSTANCE instance);
// Loads the show into the window's library, renders the still and writes it. Returns the
// exit status: 0 written; 1 the show did not load (reported already: error stays empty);
// 2 a time past the show's cycle, a size the memory cannot hold, or a file that could not
// be written, with one line in error.
int ArRenderStill(HWND window, const PfStill* still, char* error, int errorSize);

// The program's three hooks as the stand-in calls them: handed over by the program's
// entry point, so that the stand-in links below the program and never calls up by name.
struct PfSaverHooks {
  LRESULT (*screenSaverProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL (*configureDialog)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  BOOL (*registerDialogClasses)(HINSTANCE instance);
  int (*renderStill)(HWND window, const PfStill* still, char* error, int errorSize);
};
// This program's hooks; for the entry point.
inline PfSaverHooks PfProgramHooks() {
  return {ScreenSaverProc, ScreenSaverConfigureDialog, RegisterDialogClasses, ArRenderStill};
}

// Supplied by the stand-in.
LRESULT DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The module instance handle as the stand-in holds it.
HINSTANCE PfInstance();

#ifdef _WIN32
// Runs the screen saver as the command line (without the program's name, as WinMain
// receives it) asks; returns the process exit status.
int PfSaverWinMain(HINSTANCE instance, const char* commandLine, const PfSaverHooks& hooks);
#else
// Runs the screen saver as the command line asks; returns the process exit status.
int PfSaverMain(int argc, char** argv, const PfSaverHooks& hooks);
#endif
