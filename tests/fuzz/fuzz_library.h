// The library as the fuzz targets that draw need it: bound once to a small virtual window
// and started, as the shell's start-up does.
#pragma once

#include "platform/headless.h"
#include "shell/shell.h"

inline int StartFuzzLibrary() {
  PfHeadlessConfig config;
  config.width = 79;
  config.height = 59;
  DzBindWindow(PfHeadlessOpen(config));
  return DzStartup();
}
