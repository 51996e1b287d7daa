// Prints the renderer's limits that the show's checker (tools/showgen/check.py) plans
// with, one "name value" line each: the picture size and projection of the show, the
// frame period, the main work area and the flush's reserve in it, the work-area bytes
// that one queued primitive of each kind takes (measured by queuing it through the
// library as the playback does) and the animation loader's table sizes. Exit status 1
// when a measurement queued nothing.
#include <cstdio>

#include "anim/anim.h"
#include "display/display.h"
#include "memory/memory.h"
#include "platform/headless.h"
#include "render/render.h"
#include "shell/shell.h"
#include "surf/surf.h"

namespace {

// Work-area bytes that queue() takes in a fresh frame, looking down +z from the origin;
// 0 when it queued nothing.
template <typename Queue>
size_t QueuedBytes(Queue queue) {
  const DzPosAtt eye = {{0, 0, 0}, {0, 0, 0}};
  DzSetEye(&eye);
  if (!queue() || !DzFirstNode()) return 0;
  return DzWorkUsed();
}

}  // namespace

int main() {
  PfHeadlessConfig config;
  config.width = DZ_MAX_WIDTH - 1;  // a window's right - left; the drawing is one wider
  config.height = DZ_MAX_HEIGHT - 1;
  DzBindWindow(PfHeadlessOpen(config));
  DzStartup();
  DzProjection projection;
  DzGetDefaultProjection(&projection);

  const DzColor white = {255, 255, 255};
  const DzVector a = {-1, 0, 100}, b = {1, 0, 100};
  const DzVector triangle[3] = {{-1, 0, 100}, {1, 0, 100}, {0, 1, 100}};
  const DzVector normals[3] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  const size_t line = QueuedBytes([&] { return DzLine3(&a, &b, white) == 0; });
  const size_t flat = QueuedBytes([&] { return DzPolygon3(3, triangle, white) == 0; });
  const size_t smooth = QueuedBytes([&] { return DzPolygon3Smooth(3, triangle, normals, white) == 0; });
  // A model is one node until the flush draws it; any model will do.
  const char* const square[] = {"SURF", "V -1 -1 0|V 1 -1 0|V 1 1 0|V -1 1 0", "F", "C 31744",
                                "N 0 0 0 0 0 -1", "V 0 1 2 3", "E", "E", nullptr};
  DzSurfModel surf = {};
  const int loaded = DzLoadSurfLines(&surf, square);
  const DzPosAtt ahead = {{0, 0, 100}, {0, 0, 0}};
  const size_t model = loaded ? QueuedBytes([&] { return DzQueueSurf(&surf, &ahead) == 0; }) : 0;
  if (loaded) DzFreeSurf(&surf);
  if (!line || !flat || !smooth || !model) {
    fprintf(stderr, "contrail-limits: a primitive in front of the eye was not queued\n");
    return 1;
  }

  printf("width %d\n", projection.width);
  printf("height %d\n", projection.height);
  printf("magnification %.9g\n", double(projection.magX));
  printf("near_z %.9g\n", double(projection.nearZ));
  printf("far_z %.9g\n", double(projection.farZ));
  printf("frame_ms %g\n", PfFramePeriodUs() / 1000.0);
  printf("work_area_bytes %d\n", int(DZ_WORK_AREA_SIZE));
  printf("flush_reserve_bytes %d\n", int(DZ_FLUSH_RESERVE));
  printf("line_bytes %zu\n", line);
  printf("triangle_bytes %zu\n", flat);
  printf("smooth_triangle_bytes %zu\n", smooth);
  printf("model_bytes %zu\n", model);
  printf("max_objects %d\n", int(AR_MAX_OBJECTS));
  printf("max_cameras %d\n", int(AR_MAX_CAMERAS));
  printf("max_zoom_keys %d\n", int(AR_MAX_ZOOM_KEYS));
  printf("max_segments %d\n", int(AR_MAX_SEGMENTS));
  printf("max_smoke_slots %d\n", int(AR_SMOKE_SLOTS));
  printf("max_intervals %d\n", int(AR_MAX_INTERVALS));
  return 0;
}
