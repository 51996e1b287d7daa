// The viewer's state, its commands and the idle hook that paces playback. Playing is the
// screen saver's frame loop turned inside out: the toolkit's loop calls the idle hook, which
// advances one frame of 50 ms of animation time whenever 50 ms have passed. Stepping back
// replays the animation from its start to the previous frame without drawing, so smoke
// trails look as they did when that frame was first shown.
#include "view/view.h"

#include <cstdio>
#include <string>

#include "anim/anim.h"
#include "display/display.h"
#include "draw2d/draw2d.h"
#include "files/files.h"
#include "image/image.h"
#include "imagefile/imagefile.h"
#include "shell/shell.h"
#include "toolkit/toolkit.h"

namespace {

enum { WINDOW_WIDTH = 640, WINDOW_HEIGHT = 480, TRAIL_CAPACITY = 5000, TRAIL_DROP = 100 };

// Key numbers (display/'s table): letters from 23 for A.
enum {
  KEY_B = 24, KEY_C = 25, KEY_N = 36, KEY_P = 38, KEY_Q = 39, KEY_R = 40, KEY_S = 41, KEY_T = 42,
  KEY_SPACE = 49, KEY_HOME = 57, KEY_LEFT = 61, KEY_RIGHT = 62,
};

// --- viewer state -----------------------------------------------------------------------------
// One thread: the toolkit's loop and everything it calls.
struct ViewState {
  const char* path = nullptr;  // the file given, or null for the show
  ArAnimation file{};           // the file given, loaded here
  DzField fileField{};
  int count = 0;                // animations loaded
  int current = 0;              // the one shown
  bool started = false;         // current is prepared and started
  char error[2][512] = {};      // why nothing plays: two lines
  float first = 0, last = 0;    // the current animation's play range
  long frame = 0;               // frames since its start
  float time = 0;               // animation time of that frame
  bool playing = true;
  bool showTime = true;
  int camera = 0;
  uint32_t lastFrameMs = 0;
  int stills = 0;
  int exports = 0;
} view;

ArAnimation* AnimationAt(int i) { return view.path ? &view.file : ArAnimationAt(i); }

DzField* FieldAt(int i) {
  ArAnimation* animation = AnimationAt(i);
  if (ArHasField(animation) != 1) return nullptr;
  return view.path ? &view.fileField : ArFieldAt(i);
}

float FrameSeconds() { return float(PfFramePeriodUs() / 1000) / 1000.0f; }

const char* BaseName(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') base = p + 1;
  return base;
}

void UpdateTitle() {
  char title[512];
  if (view.count == 0 || !view.started) {
    std::snprintf(title, sizeof title, "contrail-view: %s", view.path ? BaseName(view.path) : "the show");
  } else {
    const ArAnimation* animation = AnimationAt(view.current);
    // The frame only while paused: a title changed every frame would cost the window
    // manager more than the frame itself.
    char state[64] = "";
    if (!view.playing) std::snprintf(state, sizeof state, ", paused at frame %ld", view.frame);
    std::snprintf(title, sizeof title, "contrail-view: %s (%d/%d), camera %d%s", BaseName(animation->name),
                  view.current + 1, view.count, view.camera + 1, state);
  }
  PfSetWindowTitle(DzBoundWindow(), title);
}

// --- drawing ------------------------------------------------------------------------------------
void DrawError() {
  DzClearScreen();
  const DzColor green = DzColorRgb(0, 255, 0);
  DzText2({64, 64}, view.error[0], green);
  DzText2({64, 84}, view.error[1], green);
}

void DrawFrame() {
  ArAnimation* animation = AnimationAt(view.current);
  ArDrawFrameFrom(animation, FieldAt(view.current), view.camera);
  if (view.showTime) {
    char line[128];
    const float clock = animation->clock > 0 ? animation->clock : 0.03f;
    std::snprintf(line, sizeof line, "t %.2f s  tick %d  frame %ld%s", double(view.time), int(view.time / clock),
                  view.frame, view.playing ? "" : "  (paused)");
    DzText2({8, 24}, line, DzColorRgb(255, 255, 0));
  }
}

void Redraw() {
  if (view.started)
    DrawFrame();
  else
    DrawError();
  DzBlitFrame();
}

// --- playback -----------------------------------------------------------------------------------
void StopCurrent() {
  if (!view.started) return;
  ArAnimation* animation = AnimationAt(view.current);
  ArStopAnimation(animation);
  ArFreeFrameTables(animation);
  view.started = false;
}

// Starts animation i at its first frame; tries the following ones when it cannot start.
void StartAt(int i) {
  StopCurrent();
  for (int tried = 0; tried < view.count; ++tried, i = (i + 1) % view.count) {
    ArAnimation* animation = AnimationAt(i);
    if (ArPrepareAnimation(animation) != 1) continue;
    if (ArStartAnimation(animation, TRAIL_CAPACITY, TRAIL_DROP) != 1) {
      ArFreeFrameTables(animation);
      continue;
    }
    ArGetPlayRange(animation, &view.first, &view.last);
    view.current = i;
    view.started = true;
    view.frame = 0;
    view.time = view.first;
    if (view.camera >= animation->cameraCount) view.camera = 0;
    ArSetAnimationTime(animation, view.time);
    UpdateTitle();
    return;
  }
  std::snprintf(view.error[0], sizeof view.error[0], "No animation can be played.");
  view.error[1][0] = '\0';
  UpdateTitle();
}

// One frame on; past the end the next animation starts (the same one for a single file).
void StepForward() {
  if (!view.started) return;
  if (!(view.last > view.time + FrameSeconds())) {
    StartAt((view.current + 1) % view.count);
    return;
  }
  view.time += FrameSeconds();
  view.frame++;
  ArSetAnimationTime(AnimationAt(view.current), view.time);
}

// Frame n again from the start: the times summed as playing sums them.
void ReplayTo(long n) {
  ArAnimation* animation = AnimationAt(view.current);
  ArRestartAnimation(animation);
  view.frame = 0;
  view.time = view.first;
  ArSetAnimationTime(animation, view.time);
  while (view.frame < n) {
    view.time += FrameSeconds();
    view.frame++;
    ArSetAnimationTime(animation, view.time);
  }
}

void Pause(bool pause) {
  view.playing = !pause;
  view.lastFrameMs = PfMillis();
  UpdateTitle();
  Redraw();
}

void Idle() {
  if (!view.playing || !view.started) {
    PfSleep(10);
    return;
  }
  const uint32_t now = PfMillis();
  const uint32_t period = PfFramePeriodUs() / 1000;
  if (now - view.lastFrameMs < period) {
    PfSleep(now - view.lastFrameMs + 2 < period ? 2 : 1);
    return;
  }
  view.lastFrameMs = now;
  StepForward();
  Redraw();
}

// --- commands (menu items and keys take the same) -------------------------------------------------
void TogglePause(int) { Pause(view.playing); }

void StepOn(int) {
  if (!view.started) return;
  view.playing = false;
  StepForward();
  UpdateTitle();
  Redraw();
}

void StepBack(int) {
  if (!view.started) return;
  view.playing = false;
  if (view.frame > 0) ReplayTo(view.frame - 1);
  UpdateTitle();
  Redraw();
}

void ToStart(int) {
  if (!view.started) return;
  ReplayTo(0);
  UpdateTitle();
  Redraw();
}

void NextAnimation(int) {
  if (view.count == 0) return;
  StartAt((view.current + 1) % view.count);
  Redraw();
}

void PreviousAnimation(int) {
  if (view.count == 0) return;
  StartAt((view.current + view.count - 1) % view.count);
  Redraw();
}

void NextCamera(int) {
  if (!view.started) return;
  const int cameras = AnimationAt(view.current)->cameraCount;
  view.camera = cameras > 0 ? (view.camera + 1) % cameras : 0;
  UpdateTitle();
  Redraw();
}

void ToggleTime(int) {
  view.showTime = !view.showTime;
  Redraw();
}

// The frame shown, drawn again by the per-pixel renderer at the drawing size, as a BMP
// file in the working directory.
void TakeStill(int) {
  if (!view.started) return;
  char name[64];
  std::snprintf(name, sizeof name, "contrail-still-%03d.bmp", ++view.stills);
  int width = 0, height = 0;
  DzGetScreenSize(&width, &height);
  if (!DzImageBegin(name, DZ_IMAGE_BMP, width, height)) {
    PfMessageBox("Not enough memory for the still.", nullptr);
    return;
  }
  DrawFrame();
  if (!DzImageEnd()) {
    char text[128];
    std::snprintf(text, sizeof text, "Cannot write %s.", name);
    PfMessageBox(text, nullptr);
  }
  DzBlitFrame();
}

// The frame shown, written by one of the library's outputs (EPS page, VRML scene, SURF
// model) as contrail-frame-NNN.eps (.wrl, .srf) in the working directory.
void ExportFrame(int format, const char* extension) {
  if (!view.started) return;
  char name[64];
  std::snprintf(name, sizeof name, "contrail-frame-%03d.%s", ++view.exports, extension);
  if (!ArWriteFrameOutput(format, name, [](void*) { DrawFrame(); }, nullptr)) {
    char text[128];
    std::snprintf(text, sizeof text, "Cannot write %s.", name);
    PfMessageBox(text, nullptr);
  }
  Redraw();
}
void ExportEps(int) { ExportFrame(PF_STILL_EPS, "eps"); }
void ExportVrml(int) { ExportFrame(PF_STILL_VRML, "wrl"); }
void ExportSurf(int) { ExportFrame(PF_STILL_SURF, "srf"); }

void Quit(int) { DzHtQuit(); }

// --- start ------------------------------------------------------------------------------------------
// The second error line: why the file named on the first ("LOAD ERROR : path") did not load,
// from the innermost failure the loaders recorded (that a file cannot be opened, or the file,
// line and reason where a load stopped), else the animation loader's own word. The failed
// file is not named again.
void SayWhy(std::string why) {
  const std::string shown = view.error[0], prefix = "LOAD ERROR : ";
  const std::string failed = shown.rfind(prefix, 0) == 0 ? shown.substr(prefix.size()) : "";
  if (!failed.empty() && why.rfind(failed, 0) == 0) {
    why.erase(0, failed.size());
    if (why.rfind(": ", 0) == 0)
      why.erase(0, 2);
    else if (why.rfind(':', 0) == 0)
      why = "line " + why.substr(1);
    else if (why.rfind(' ', 0) == 0)
      why.erase(0, 1);
  }
  std::snprintf(view.error[1], sizeof view.error[1], "%s", why.empty() ? ArLoadDiagnostic() : why.c_str());
}

void Load() {
  if (!view.path) {
    ArSetStopRequest(0);
    const int ok = ArLoadMpaList();
    view.count = ArLoadedCount();
    if (ok != 1) {
      std::snprintf(view.error[0], sizeof view.error[0], "%s", ArLoadErrorMessage());
      SayWhy(ArLoadErrorReason());
      view.count = 0;  // the screen saver plays nothing after a failure either
    } else if (view.count == 0) {
      std::snprintf(view.error[0], sizeof view.error[0], "The show's list is empty.");
    }
    return;
  }
  DzClearLoadFailures();
  if (ArLoadMPAFile(&view.file, &view.fileField, view.path) == 1) {
    view.count = 1;
    return;
  }
  std::snprintf(view.error[0], sizeof view.error[0], "LOAD ERROR : %s", view.path);
  SayWhy(DzFirstLoadFailure());
}

void Unload() {
  StopCurrent();
  if (view.path) {
    if (view.count) ArUnloadAnimation(&view.file);
    DzDestroyDevice();
  } else {
    ArCleanup();
  }
}

}  // namespace

int ArViewRun(void* instance, const char* path) {
  view.path = path;
  DzHtSetInstance(instance);
  static const char* const titles[] = {"File", "Play", "View", "Export", ""};
  DzHtCreateMenus(titles);
  DzHtAddMenuItem(1, "Take still", 'S', TakeStill);
  DzHtAddMenuItem(1, "Quit", 'Q', Quit);
  DzHtAddMenuItem(2, "Pause / resume", 'P', TogglePause);
  DzHtAddMenuItem(2, "Step forward", 'F', StepOn);
  DzHtAddMenuItem(2, "Step back", 'B', StepBack);
  DzHtAddMenuItem(2, "To the start", 'R', ToStart);
  DzHtAddMenuItem(2, "Next animation", 'N', NextAnimation);
  DzHtAddMenuItem(2, "Previous animation", 'V', PreviousAnimation);
  DzHtAddMenuItem(3, "Next camera", 'C', NextCamera);
  DzHtAddMenuItem(3, "Time and tick", 'T', ToggleTime);
  DzHtAddMenuItem(4, "EPS page", 'E', ExportEps);
  DzHtAddMenuItem(4, "VRML scene", 'V', ExportVrml);
  DzHtAddMenuItem(4, "SURF model", 'S', ExportSurf);
  DzHtOpenWindow(WINDOW_WIDTH, WINDOW_HEIGHT);
  if (!DzBoundWindow()) return 1;
  DzHtShowMenus();
  DzStartup();

  DzHtBindKey(KEY_SPACE, TogglePause);
  DzHtBindKey(KEY_P, TogglePause);
  DzHtBindKey(KEY_RIGHT, StepOn);
  DzHtBindKey(KEY_LEFT, StepBack);
  DzHtBindKey(KEY_HOME, ToStart);
  DzHtBindKey(KEY_R, ToStart);
  DzHtBindKey(KEY_N, NextAnimation);
  DzHtBindKey(KEY_B, PreviousAnimation);
  DzHtBindKey(KEY_C, NextCamera);
  DzHtBindKey(KEY_T, ToggleTime);
  DzHtBindKey(KEY_S, TakeStill);
  DzHtBindKey(KEY_Q, Quit);
  // DzStartup put the hooks back to their defaults: set them after it.
  DzHtSetRedrawHook(Redraw);
  DzHtSetIdleHook(Idle);

  UpdateTitle();
  Load();
  if (view.count > 0) StartAt(0);
  view.lastFrameMs = PfMillis();
  Redraw();
  DzHtRun();
  Unload();
  return 0;
}
