// contrail-view on Linux: reads the command line, finds the show, opens the X11 backend
// and runs the viewer.
#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/headless.h"
#include "platform/x11.h"
#include "saver/options.h"
#include "view/view.h"

static const char kUsage[] =
    "usage: contrail-view [--data DIR] [FILE.mpa]\n"
    "Plays FILE.mpa, or the built-in show from DIR (default: the installed show), in a window.\n";

int main(int argc, char** argv) {
  const char* dataDir = nullptr;
  const char* file = nullptr;
  // Options and the file may come in any order; a lone "-" counts as the file, since only longer
  // arguments starting with a dash are options.
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (strcmp(arg, "-h") == 0 || strcmp(arg, "--help") == 0 || strcmp(arg, "-help") == 0) {
      fputs(kUsage, stdout);
      return 0;
    }
    // With nothing after it, --data falls to the next branch and is refused as an unknown option
    // with status 2.
    if ((strcmp(arg, "--data") == 0 || strcmp(arg, "-data") == 0) && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (arg[0] == '-' && arg[1] != '\0') {
      fprintf(stderr, "contrail-view: unknown option \"%s\"\n%s", arg, kUsage);
      return 2;
    } else if (file) {
      fprintf(stderr, "contrail-view: one file at a time\n%s", kUsage);
      return 2;
    } else {
      file = arg;
    }
  }
  // The show directory is looked up only when no file is named; an empty path means none was
  // found.
  if (!file) {
    const std::string data = PfShowDirectory(dataDir);
    if (data.empty()) {
      fprintf(stderr, "contrail-view: no data directory found (use --data DIR)\n");
      return 2;
    }
    PfSetSystemDirectory(data.c_str());
  }
  // The X11 backend is chosen before the viewer runs; any non-zero status is reported as a failed
  // window.
  PfX11Select();
  const int status = ArViewRun(nullptr, file);
  if (status) fprintf(stderr, "contrail-view: cannot open a window\n");
  return status;
}
