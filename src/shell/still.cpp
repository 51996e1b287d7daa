// One still of the show (contrail --snapshot, --export): the show is loaded into the
// bound window as for playing, the animation that holds the asked time of the cycle is
// played up to that frame without drawing (so that smoke trails are as long as in the
// running show), and that one frame is drawn with one output switched on and written: the
// per-pixel renderer, the EPS hard copy or the scene capture.
#include <cstdio>
#include <vector>

#include "anim/anim.h"
#include "capture/capture.h"
#include "display/display.h"
#include "export/export.h"
#include "hardcopy/hardcopy.h"
#include "image/image.h"
#include "platform/platform.h"
#include "shell/shell.h"

namespace {


// The still's buffer as RGB rows, for formats the library's writers do not have.
std::vector<unsigned char> BufferRgb(const DzImageBuffer* image) {
  std::vector<unsigned char> rgb(size_t(image->width) * size_t(image->height) * 3);
  unsigned char* out = rgb.data();
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x, out += 3) {
      const DzColor& c = image->rows[y].colours[x];
      out[0] = static_cast<unsigned char>(c.red);
      out[1] = static_cast<unsigned char>(c.green);
      out[2] = static_cast<unsigned char>(c.blue);
    }
  return rgb;
}

// The frame at time t drawn with the per-pixel renderer on (begun first, so that it
// takes the light that the time places), written as a picture; the exit status.
int DrawPicture(ArAnimation* animation, DzField* field, float t, const PfStill* still, char* error, int errorSize) {
  int status = 0;
  const int format = still->format == PF_STILL_PNG ? -1 : still->format;
  if (!DzImageBegin(still->path, format, still->width, still->height)) {
    snprintf(error, size_t(errorSize), "not enough memory for a %dx%d still", still->width, still->height);
    status = 2;
  } else {
    ArSetAnimationTime(animation, t);
    ArDrawFrame(animation, field);
    bool written;
    if (still->format == PF_STILL_PNG) {
      const std::vector<unsigned char> rgb = BufferRgb(DzImageGetBuffer());
      written = still->writeRgb(still->path, rgb.data(), still->width, still->height) == 1;
      DzImageEnd();
    } else {
      written = DzImageEnd() == 1;
    }
    if (!written) {
      snprintf(error, size_t(errorSize), "cannot write \"%s\"", still->name);
      status = 2;
    }
  }
  return status;
}

// The picture's place on the page: at most 500 points wide (and high), as a letter or A4
// page holds it beside the hard copy's fixed 50-point margin.
constexpr int kPagePoints = 500;

// The frame at time t drawn with the hard copy open or the capture on, written as an EPS
// page, a VRML scene or a SURF model; the exit status.
int DrawExport(ArAnimation* animation, DzField* field, float t, const PfStill* still, char* error, int errorSize) {
  struct Frame {
    ArAnimation* animation;
    DzField* field;
    float t;
  } frame = {animation, field, t};
  auto draw = [](void* user) {
    Frame* f = static_cast<Frame*>(user);
    ArSetAnimationTime(f->animation, f->t);
    ArDrawFrame(f->animation, f->field);
  };
  if (ArWriteFrameOutput(still->format, still->path, draw, &frame)) return 0;
  snprintf(error, size_t(errorSize), "cannot write \"%s\"", still->name);
  return 2;
}

// Draws the frame of animation `animation` that the show displays `local` seconds after
// the animation's start, into the output `still` asks for; the exit status.
int DrawStill(ArAnimation* animation, DzField* field, float local, const PfStill* still, char* error, int errorSize) {
  float first, last;
  const bool prepared = ArPrepareAnimation(animation) == 1;
  if (!prepared || ArStartAnimation(animation, 5000, 100) != 1) {
    if (prepared) ArFreeFrameTables(animation);
    snprintf(error, size_t(errorSize), "the animation at %.3f s could not be started", still->seconds);
    return 1;
  }
  ArGetPlayRange(animation, &first, &last);
  // The times the player shows: first, then one frame period after another (summed as
  // the player sums them), while they lie before the end.
  const float frameSeconds = float(PfFramePeriodUs() / 1000) / 1000.0f;
  float t = first;
  while (last > t + frameSeconds && (t + frameSeconds) - first <= local) {
    ArSetAnimationTime(animation, t);
    t += frameSeconds;
  }
  const int status = still->format >= PF_STILL_EPS ? DrawExport(animation, field, t, still, error, errorSize)
                                                   : DrawPicture(animation, field, t, still, error, errorSize);
  ArStopAnimation(animation);
  ArFreeFrameTables(animation);
  return status;
}

}  // namespace

int ArWriteFrameOutput(int format, const char* path, void (*draw)(void* user), void* user) {
  int begun;
  if (format == PF_STILL_EPS) begun = DzEpsBegin(path, kPagePoints, kPagePoints);
  else if (format == PF_STILL_VRML) begun = DzBeginCaptureVrml(path);
  else if (format == PF_STILL_SURF) begun = DzBeginCaptureSurf(path);
  else return 0;
  int written = 0;
  if (begun) {
    draw(user);
    if (format == PF_STILL_EPS) written = DzEpsEnd();
    else if (format == PF_STILL_VRML) written = DzWriteVrml();
    else written = DzWriteSurf();
    // A capture whose file could not be written keeps its lists: they go here.
    DzFreeCapture();
  }
  return written;
}

int ArRenderStill(HWND window, const PfStill* still, char* error, int errorSize) {
  DzBindWindow(window);
  DzStartup();
  ArSetStopRequest(0);
  int status;
  if (ArLoadMpaList() != 1) {
    error[0] = '\0';  // the loader has reported which file failed
    status = 1;
  } else {
    // The cycle plays the animations in list order, each from its first to its last path time.
    double start = 0;
    int found = -1;
    for (int i = 0; i < ArLoadedCount() && found < 0; ++i) {
      // The play range is known once the paths are evaluated.
      float first = 0, last = 0;
      if (ArPrepareAnimation(ArAnimationAt(i)) == 1) ArGetPlayRange(ArAnimationAt(i), &first, &last);
      ArFreeFrameTables(ArAnimationAt(i));
      const double length = last > first ? double(last) - double(first) : 0;
      if (still->seconds < start + length) found = i;
      else start += length;
    }
    if (found < 0) {
      snprintf(error, size_t(errorSize), "--at: %.3f s is past the end of the show's cycle (%.3f s)", still->seconds,
               start);
      status = 2;
    } else {
      status = DrawStill(ArAnimationAt(found), ArFieldAt(found), float(still->seconds - start), still, error, errorSize);
    }
  }
  ArCleanup();
  return status;
}
