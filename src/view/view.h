// The show viewer (contrail-view): one animation file, or the built-in show, played at 20
// frames a second in a toolkit window, with menus and keys to pause, step, restart,
// change animation and camera, show the time and tick, and take a still. Calls toolkit/,
// shell/ (the show's list and start-up), anim/, image/, draw2d/ and display/.
#pragma once

// Runs the viewer until its window is closed or Quit is chosen; path null plays the built-in
// show from the system directory. instance: the module's instance handle (null on Linux).
// Returns the exit status: 0, or 1 when the window could not be opened.
int ArViewRun(void* instance, const char* path);
