// The reference scene and the growth series through the library's own API, at 800 x 600:
// clear, eye, ground grid, flat triangles queued into the render list, flush. Prints the
// processor time per frame (thread CPU time, best of several batches) and, when built
// with OSMesa, the same scene drawn by OSMesa in the same run and the ratio of the two.
//   scene_bench [--bits 8|16] [--frames N] [--only reference|growth]
//               [--order far-first|near-first|shuffled|two-places] [--triangles 1000|10000|100000]
//               [--draw-only N]
// --draw-only N draws the reference scene (with --triangles, that scene of the growth series)
// N times and prints nothing (for profilers).
// The reference scene: 82 grid lines, 3,000 triangles of about 30 pixels at 100-1000 m,
// 200 of about 300 pixels at 30-300 m and 12 of about 25,000 pixels near the eye and partly
// off the screen. The growth series: 1k, 10k and 100k triangles of about 200 pixels.
// Orders: far-first (as a painter's-order program submits), near-first, shuffled, and
// two-places (nodes arriving at two places of the order in turn, a worst case).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "draw2d/draw2d.h"
#include "platform/headless.h"
#include "render/render.h"

#ifdef CONTRAIL_BENCH_OSMESA
#include <GL/osmesa.h>
#include <GL/gl.h>
#endif

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr size_t kAreaSize = 64u << 20;  // room for 100,000 queued triangles
// The eye stands 30 m above the ground grid looking level along +z; every triangle
// lies in front of it, so eye space is the world moved down by the eye's height.
constexpr float kEyeHeight = 30;
// Pixels per metre at one metre of depth for the default projection of an 800 x 600
// area: the width over twice the tangent of the half angle (0.7071).
constexpr float kMag = 800 / (2 * 0.7071f);

struct Triangle {
  DzVector points[3];  // world coordinates
  DzColor colour;
  float depth;  // the z of its centre, the render list's key
};

enum Order { kFarFirst, kNearFirst, kShuffled, kTwoPlaces, kOrders };
const char* const kOrderName[] = {"far-first", "near-first", "shuffled", "two-places"};

// A fixed sequence, so that every run draws the same frame.
struct Random {
  unsigned state = 2024u;
  unsigned Next32() {
    state = state * 1664525u + 1013904223u;
    return state;
  }
  float Next() { return float(Next32() >> 8) / float(1u << 24); }  // 0 .. 1
  float Between(float a, float b) { return a + (b - a) * Next(); }
};

// count triangles of about `pixels` pixels facing the eye at depths zNear..zFar, spread
// over `spread` times the visible width and height (beyond 1 some reach off the screen).
void AddTriangles(std::vector<Triangle>* out, Random* random, int count, float pixels, float zNear, float zFar,
                  float spread) {
  for (int i = 0; i < count; ++i) {
    const float z = random->Between(zNear, zFar);
    // a right-angled triangle of legs s has s * s / 2 of area
    const float s = std::sqrt(2 * pixels) * z / kMag;
    const float x = random->Between(-0.7f, 0.7f) * spread * z;
    const float y = kEyeHeight + random->Between(-0.5f, 0.5f) * spread * z;
    const float tilt = random->Between(-0.3f, 0.3f) * s;
    Triangle t;
    t.points[0] = {x - s / 2, y - s / 2, z - tilt};
    t.points[1] = {x + s / 2, y - s / 2, z};
    t.points[2] = {x - s / 2 + random->Between(0, s), y + s / 2, z + tilt};
    t.colour = {int(random->Next32() % 256), int(random->Next32() % 256), int(random->Next32() % 256)};
    t.depth = (t.points[0].z + t.points[1].z + t.points[2].z) / 3;
    out->push_back(t);
  }
}

void Arrange(std::vector<Triangle>* triangles, Order order) {
  if (order == kShuffled) {
    Random random;
    for (size_t i = triangles->size(); i > 1; --i) std::swap((*triangles)[i - 1], (*triangles)[random.Next32() % i]);
    return;
  }
  std::stable_sort(triangles->begin(), triangles->end(), [order](const Triangle& a, const Triangle& b) {
    return order == kNearFirst ? a.depth < b.depth : a.depth > b.depth;
  });
  if (order == kTwoPlaces) {
    // The middle third far-first, then the far and the near third in turn, each far-first:
    // nodes arrive at two places of the order far apart, and the tree below the far one is
    // a chain that grows with every node put there. Found from the node inserted last, or
    // by a descent of that tree, each place costs as many steps as there are nodes.
    const std::vector<Triangle> sorted = *triangles;
    const size_t third = sorted.size() / 3;
    size_t i = 0;
    for (size_t k = third; k < 2 * third; ++k) (*triangles)[i++] = sorted[k];
    for (size_t far = 0, nearer = 2 * third; far < third || nearer < sorted.size();) {
      if (far < third) (*triangles)[i++] = sorted[far++];
      if (nearer < sorted.size()) (*triangles)[i++] = sorted[nearer++];
    }
  }
}

std::vector<Triangle> ReferenceScene() {
  std::vector<Triangle> triangles;
  Random random;
  AddTriangles(&triangles, &random, 3000, 30, 100, 1000, 1.0f);
  AddTriangles(&triangles, &random, 200, 300, 30, 300, 1.0f);
  AddTriangles(&triangles, &random, 12, 25000, 3, 10, 1.6f);
  return triangles;
}

std::vector<Triangle> GrowthScene(int count) {
  std::vector<Triangle> triangles;
  Random random;
  AddTriangles(&triangles, &random, count, 200, 20, 2000, 1.0f);
  return triangles;
}

double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// --- the library ---------------------------------------------------------------------------------
void StartLibrary(int bits) {
  PfHeadlessConfig config;
  config.width = kWidth - 1;  // the library adds one
  config.height = kHeight - 1;
  config.displayBits = bits;
  DzBindWindow(PfHeadlessOpen(config));
  static std::vector<unsigned char> area(kAreaSize);
  DzInitRenderState(area.data(), area.size());
  DzProjection projection;
  DzGetDefaultProjection(&projection);
  DzSetProjection(&projection);
  // The math tables are built on their first use; an eye set here builds them, so that
  // the frames counted are the steady ones a running program draws.
  const DzPosAtt eye = {{0, 0, 0}, {0, 0, 0}};
  DzSetEye(&eye);
}

// One frame as the show draws one, without the blit. Kept out of line so that a
// profiler can count exactly the frames (bench/scene_callgrind.sh).
__attribute__((noinline)) void DrawSceneFrame(const std::vector<Triangle>& triangles) {
  static const DzPosAtt eye = {{0, kEyeHeight, 0}, {0, 0, 0}};
  DzClearScreen();
  DzSetEye(&eye);
  DzDrawGroundGrid();
  for (const Triangle& t : triangles) DzPolygon3(3, t.points, t.colour);
  DzFlushRenderList();
}

// CPU milliseconds per frame: the first frame warms the caches and the work area's
// pages; a frame that takes seconds (a quadratic sort) is measured by that one run, any
// other by the best of five batches of `frames` frames, which keeps a busy machine's
// stalls out of the figure.
template <typename Draw>
double MsPerFrame(int frames, Draw draw) {
  const double start = CpuSeconds();
  draw();
  const double firstMs = (CpuSeconds() - start) * 1000;
  if (firstMs > 2000) return firstMs;
  double best = 1e30;
  for (int batch = 0; batch < 5; ++batch) {
    const double batchStart = CpuSeconds();
    for (int i = 0; i < frames; ++i) draw();
    best = std::min(best, (CpuSeconds() - batchStart) * 1000 / frames);
  }
  return best;
}

// --- OSMesa, the peer ---------------------------------------------------------------------------
#ifdef CONTRAIL_BENCH_OSMESA
// The same frame through OSMesa's software GL: the same projection, clear, grid lines and
// flat triangles in the order given, no depth buffer (painter's order, as the library).
struct Peer {
  OSMesaContext context = nullptr;
  std::vector<unsigned char> pixels = std::vector<unsigned char>(size_t(kWidth) * kHeight * 4);

  bool Start() {
    setenv("LP_NUM_THREADS", "0", 1);  // single-threaded, as the library is
    context = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
    if (!context || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) return false;
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // x right, y up, z forward in the library's eye space; GL looks down -z.
    const double n = 1, f = 20000, w = 0.7071, h = 0.7071 * kHeight / kWidth;
    glFrustum(-w * n, w * n, -h * n, h * n, n, f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1, 1, -1);
    glTranslatef(0, -kEyeHeight, 0);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_FLAT);
    return true;
  }
  void Frame(const std::vector<Triangle>& triangles) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(128, 128, 128);
    glBegin(GL_LINES);
    for (int v = -10000; v <= 10000; v += 500) {
      glVertex3f(float(v), 0, -10000);
      glVertex3f(float(v), 0, 10000);
      glVertex3f(-10000, 0, float(v));
      glVertex3f(10000, 0, float(v));
    }
    glEnd();
    glBegin(GL_TRIANGLES);
    for (const Triangle& t : triangles) {
      glColor3ub(GLubyte(t.colour.red), GLubyte(t.colour.green), GLubyte(t.colour.blue));
      for (const DzVector& p : t.points) glVertex3f(p.x, p.y, p.z);
    }
    glEnd();
    glFinish();
  }
  ~Peer() {
    if (context) OSMesaDestroyContext(context);
  }
};
#endif

struct Options {
  int bits = 16;
  int frames = 20;
  std::string only;  // "", "reference" or "growth"
  int order = -1;    // -1: every order
  int drawOnly = 0;  // > 0: only draw the reference scene this many times (for profilers)
  int triangles = 0;  // > 0: only this size of the growth series
};

void Report(const char* scene, Order order, size_t count, double ms, double peerMs) {
  std::printf("%-10s %-10s %7zu triangles  %9.3f ms/frame", scene, kOrderName[order], count, ms);
  if (peerMs > 0) std::printf("  osmesa %8.3f ms  ratio %.2f", peerMs, ms / peerMs);
  std::printf("\n");
}

int Run(const Options& options) {
  StartLibrary(options.bits);
#ifdef CONTRAIL_BENCH_OSMESA
  Peer peer;
  const bool havePeer = peer.Start();
  if (!havePeer) std::fprintf(stderr, "scene_bench: OSMesa would not start; library only\n");
#endif
  if (options.drawOnly > 0) {
    std::vector<Triangle> scene = options.triangles > 0 ? GrowthScene(options.triangles) : ReferenceScene();
    Arrange(&scene, Order(options.order < 0 ? kFarFirst : options.order));
    for (int i = 0; i < options.drawOnly; ++i) DrawSceneFrame(scene);
    return 0;
  }
  std::printf("%d bits per pixel, %d x %d\n", options.bits, kWidth, kHeight);
  for (int o = 0; o < kOrders; ++o) {
    if (options.order >= 0 && options.order != o) continue;
    const Order order = Order(o);
    if (options.only.empty() || options.only == "reference") {
      std::vector<Triangle> scene = ReferenceScene();
      Arrange(&scene, order);
      const double ms = MsPerFrame(options.frames, [&] { DrawSceneFrame(scene); });
      double peerMs = 0;
#ifdef CONTRAIL_BENCH_OSMESA
      if (havePeer) peerMs = MsPerFrame(options.frames, [&] { peer.Frame(scene); });
#endif
      Report("reference", order, scene.size(), ms, peerMs);
    }
    if (options.only.empty() || options.only == "growth") {
      for (int count : {1000, 10000, 100000}) {
        if (options.triangles > 0 && count != options.triangles) continue;
        std::vector<Triangle> scene = GrowthScene(count);
        Arrange(&scene, order);
        // fewer frames for the larger scenes, at least three
        const int frames = std::max(3, options.frames * 1000 / count);
        Report("growth", order, scene.size(), MsPerFrame(frames, [&] { DrawSceneFrame(scene); }), 0);
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--bits" && value) {
      options.bits = std::atoi(value) == 8 ? 8 : 16;
    } else if (arg == "--frames" && value) {
      options.frames = std::max(1, std::atoi(value));
    } else if (arg == "--draw-only" && value) {
      options.drawOnly = std::max(1, std::atoi(value));
    } else if (arg == "--triangles" && value) {
      options.triangles = std::max(1, std::atoi(value));
    } else if (arg == "--only" && value) {
      options.only = value;
    } else if (arg == "--order" && value) {
      options.order = -1;
      for (int o = 0; o < kOrders; ++o)
        if (std::strcmp(value, kOrderName[o]) == 0) options.order = o;
      if (options.order < 0) {
        std::fprintf(stderr, "scene_bench: unknown order %s (far-first, near-first, shuffled, two-places)\n", value);
        return 2;
      }
    } else {
      std::fprintf(stderr,
                   "usage: scene_bench [--bits 8|16] [--frames N] [--only reference|growth] "
                   "[--order far-first|near-first|shuffled|two-places] [--triangles 1000|10000|100000] [--draw-only N]\n");
      return 2;
    }
    ++i;
  }
  return Run(options);
}
