// The render thread: loads the built-in animation list from the system directory, then
// plays the loaded animations round-robin until the stop request, or shows the load
// error when a file failed. Owns the animation table and the load-error message.
#include <cstdio>
#include <cstring>
#include <string>

#include "anim/anim.h"
#include "draw2d/draw2d.h"
#include "files/files.h"
#include "shell/shell.h"

static const char kBuiltInList[] =
    "\"zero_a1.mpa\" \"zero_a2.mpa\" \"zero_a3.mpa\" \"zero_a4.mpa\" \"zero_a5.mpa\" "
    "\"zero_a6.mpa\" \"zero_a7.mpa\" \"zero_a8.mpa\" \"zero_a9.mpa\" \"zero_aa.mpa\" "
    "\"zero_ab.mpa\" \"zero_ac.mpa\" \"zero_ad.mpa\"";

enum { kMaxListWords = 256, kPathSize = 256 };

// --- render-thread state ------------------------------------------------------------------
// Written by the render thread while it runs, by the window thread only while none runs
// (ArCleanup).
static struct {
  ArAnimation animations[AR_MAX_ANIMATIONS];
  DzField fields[AR_MAX_ANIMATIONS];
  std::string files[AR_MAX_ANIMATIONS];  // the path each animation was loaded from
  int loadedCount = 0;
  char loadError[kPathSize] = "";
  std::string loadReason;  // the first record of the load that failed
  std::string listOverride;
  bool hasOverride = false;
} shell;

static const DzColor kLoadErrorColor = {255, 0, 0};  // pure green

int ArLoadedCount() { return shell.loadedCount; }
const char* ArLoadErrorMessage() { return shell.loadError; }
const char* ArLoadErrorReason() { return shell.loadReason.c_str(); }

void ArSetAnimationList(const char* list) {
  shell.hasOverride = list != nullptr;
  shell.listOverride = list ? list : "";
}

// Writes what the loaders recorded about the last load on the error stream, one report per
// record: failures when the load failed, else warnings (statements the loader skipped).
static void ReportLoadRecords(bool failed) {
  std::string records = DzLoadFailures();
  for (size_t start = 0, end; (end = records.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = records.substr(start, end - start);
    if (failed)
      PfReportFailure(line.c_str());
    else
      PfReportWarning(line.c_str());
  }
  DzClearLoadFailures();
}

int ArLoadMpaList() {
  // The splitter works in place, so each load splits a fresh copy of the list: a second
  // load after a repeated window creation must find every name again.
  std::string list = shell.hasOverride ? shell.listOverride : std::string(kBuiltInList);
  char* words[kMaxListWords + 1];
  int count = 0;
  DzSplitWords(&count, words, kMaxListWords, list.data());

  char directory[kPathSize] = "";
  PfSystemDirectory(directory, kPathSize);

  shell.loadedCount = 0;
  shell.loadError[0] = '\0';
  shell.loadReason.clear();
  for (int i = 0; i < count; ++i) {
    if (shell.loadedCount >= AR_MAX_ANIMATIONS || ArStopRequested()) break;
    char path[kPathSize];
    // A path longer than the buffer is cut; the load of the cut path fails and says so.
    std::string joined = std::string(directory) + PF_PATH_SEPARATOR + words[i];
    snprintf(path, sizeof path, "%.*s", kPathSize - 1, joined.c_str());
    int slot = shell.loadedCount;
    memset(&shell.animations[slot], 0, sizeof shell.animations[slot]);
    memset(&shell.fields[slot], 0, sizeof shell.fields[slot]);
    DzClearLoadFailures();
    if (ArLoadMPAFile(&shell.animations[slot], &shell.fields[slot], path) != 1) {
      // A load ended by the stop request is no failure; the error screen ends at once.
      if (ArStopRequested()) return 0;
      // Cut to the message buffer: a longer path loses its end.
      snprintf(shell.loadError, sizeof shell.loadError, "LOAD ERROR : %.*s", kPathSize - 14, path);
      PfReportFailure(shell.loadError);
      shell.loadReason = DzFirstLoadFailure();
      ReportLoadRecords(true);
      return 0;
    }
    ReportLoadRecords(false);
    shell.files[slot] = path;
    ++shell.loadedCount;
  }
  return 1;
}

ArAnimation* ArAnimationAt(int slot) { return &shell.animations[slot]; }

DzField* ArFieldAt(int slot) { return ArHasField(&shell.animations[slot]) == 1 ? &shell.fields[slot] : nullptr; }

int ArPlayOneMpa(ArAnimation* animation, DzField* field) {
  if (ArPrepareAnimation(animation) != 1) {
    // Skipped with a word on the error stream; a stop request is no failure.
    if (!ArStopRequested()) {
      // Named by its file when it is one of the list's, and by its title when it has one.
      std::string what;
      for (int i = 0; i < shell.loadedCount; ++i)
        if (animation == &shell.animations[i]) what = shell.files[i];
      if (animation->name[0]) what += what.empty() ? animation->name : std::string(" (") + animation->name + ")";
      if (what.empty()) what = "an animation";
      PfReportFailure(("cannot play " + what + ": " + ArPrepareDiagnostic()).c_str());
    }
    return 1;
  }
  if (ArStartAnimation(animation, 5000, 100) != 1) return 1;
  ArPlayAnimation(animation, field);
  ArStopAnimation(animation);
  ArFreeFrameTables(animation);
  return 1;
}

void ArPlayLoop() {
  if (shell.loadedCount <= 0) return;
  int i = 0;
  while (!ArStopRequested()) {
    ArPlayOneMpa(ArAnimationAt(i), ArFieldAt(i));
    i = (i + 1) % shell.loadedCount;
  }
}

void ArRenderThread() {
  if (ArLoadMpaList() == 1) {
    ArPlayLoop();
    return;
  }
  // The error line is redrawn until the stop request. A pause of one frame time between
  // passes keeps this screen from taking a whole processor for a still picture.
  while (!ArStopRequested()) {
    DzClearScreen();
    DzText2({64, 64}, shell.loadError, kLoadErrorColor);
    DzBlitFrame();
    PfSleep(50);
  }
}

void ArCleanup() {
  for (int i = 0; i < shell.loadedCount; ++i) ArUnloadAnimation(&shell.animations[i]);
  DzDestroyDevice();
}
