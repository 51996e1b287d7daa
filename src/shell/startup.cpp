// The library start-up (DzStartup), plus a message-box debugging aid.
#include "display/display.h"
#include "image/image.h"
#include "platform/platform.h"
#include "render/render.h"
#include "shell/shell.h"

// --- start-up state (render thread) ---------------------------------------------------
// The main work area of the render state.
alignas(16) static unsigned char workArea[DZ_WORK_AREA_SIZE];

int DzStartup() {
  DzInitRenderState(workArea, sizeof workArea);
  DzInitKeyTable();
  DzImageInit();
  DzProjection projection;
  DzGetDefaultProjection(&projection);
  DzSetProjection(&projection);
  DzSetShadMode(DZ_SHADE_LIT);
  return 1;
}

void DzShowCheck(const char* text) { PfMessageBox(text, "Check"); }
