// The library bound to a small virtual window once, as the shell's start-up does, for the
// fuzz targets that draw what they load.
#pragma once

#include "display/display.h"
#include "platform/headless.h"
#include "shell/shell.h"

inline int FuzzStartLibrary() {
  static const int started = [] {
    PfHeadlessConfig config;
    config.width = 79;
    config.height = 59;
    DzBindWindow(PfHeadlessOpen(config));
    return DzStartup();
  }();
  return started;
}
