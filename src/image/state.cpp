// The renderer's state and configuration, the image buffer with its two writers (depth
// tested and plain), and the image-render mode: begin, attach to the projection, clear
// depths, update the light, end by writing the file.
#include <cstdint>
#include <cstring>

#include "draw2d/draw2d.h"
#include "image/image_internal.h"
#include "memory/memory.h"
#include "render/upcalls.h"
#include "triangulate/triangulate.h"

namespace {

// Each of these three no-op defaults stands in for a missing callback, so pixel writes are dropped
// and polling never interrupts a fill until real callbacks or the image writers are installed.
void NoPixel(int, int, int, int, int, int, float) {}
void NoPlain(int, int, int, int, int, int) {}
int NoPoll() { return 0; }

// This is a frame at the origin with zero attitude, used as the camera until DzImageSetCamera
// replaces it.
constexpr DzFrame kIdentity = {{0, 0, 0}, {0, 0, 0}, 0, 1, 0, 1, 0, 1};

// The defaults describe a 640 x 480 window (0..639, 0..479) centred at (320, 240).
ImageState Defaults() {
  ImageState s = {};
  s.camera = kIdentity;
  s.focal = 64.0f;
  s.nearDistance = 5.0f;
  s.x0 = 0;
  s.y0 = 0;
  s.x1 = 639;
  s.y1 = 479;
  s.cx = 320;
  s.cy = 240;
  s.light = {0, 10000, 0};
  s.ambient = 0.3f;
  s.diffuse = 0.8f;
  s.specular = 0.8f;
  s.exponent = 60.0f;
  s.lighting = 1;
  s.pixel = NoPixel;
  s.plain = NoPlain;
  s.poll = NoPoll;
  // A format of -1 matches none of DZ_IMAGE_TIFF, BMP or PPM (0, 1, 2), so DzImageEnd writes no
  // file while it is set.
  s.format = -1;
  return s;
}

ImageState gImage = Defaults();

// --- the image's writers -------------------------------------------------------------------------------
bool InImage(int x, int y) { return x >= 0 && y >= 0 && x < gImage.buffer.width && y < gImage.buffer.height && gImage.buffer.rows; }

// Depth-tested: kept when nearer than what is stored; unconditional: the colour only;
// any other switch value writes nothing.
void WriteDepthPixel(int, int x, int y, int red, int green, int blue, float depth) {
  // InImage also fails when no buffer exists (rows is null), so writes outside the mode or after
  // FreeBuffer are ignored.
  if (!InImage(x, y)) return;
  DzImageRow& row = gImage.buffer.rows[y];
  if (gImage.depthTest == DZ_DEPTH_TEST_ON) {
    // Only a strictly nearer depth passes. For example, with 100 stored, a depth of 40 is kept and
    // stored, and a second 40 is then dropped. A NaN depth also fails the comparison and is
    // dropped.
    if (!(row.depths[x] > depth)) return;
    row.depths[x] = depth;
  } else if (gImage.depthTest != DZ_DEPTH_TEST_OFF) {
    return;
  }
  row.colours[x] = {green, red, blue};
}

void WritePlainPixel(int, int x, int y, int red, int green, int blue) {
  if (InImage(x, y)) gImage.buffer.rows[y].colours[x] = {green, red, blue};
}

void FreeBuffer() {
  if (gImage.buffer.rows) {
    // The loop runs to height inclusive because AllocBuffer makes height + 1 rows. Rows not
    // reached by a failed allocation were set to null first, so DzFree is handed null for them.
    for (int y = 0; y <= gImage.buffer.height; ++y) {
      DzFree(gImage.buffer.rows[y].depths);
      DzFree(gImage.buffer.rows[y].colours);
    }
    DzFree(gImage.buffer.rows);
  }
  // Zeroing the buffer leaves rows null, so InImage fails, DzImageClearDepth returns early, and a
  // second FreeBuffer walks nothing.
  gImage.buffer = {};
}

// (height + 1) rows of (width + 1) cells; 0 when memory runs out (nothing kept).
int AllocBuffer(int width, int height, float farZ) {
  // Width and height are stored before the row check so that FreeBuffer, called on a mid-way
  // failure, knows how many rows to walk.
  gImage.buffer = {width, height, static_cast<DzImageRow*>(DzAlloc(size_t(height + 1) * sizeof(DzImageRow)))};
  if (!gImage.buffer.rows) {
    gImage.buffer = {};
    return 0;
  }
  // Every row is nulled before any cell array is allocated, so a failure at row y leaves only null
  // pointers in rows y+1..height for FreeBuffer.
  for (int y = 0; y <= height; ++y) gImage.buffer.rows[y] = {nullptr, nullptr};
  for (int y = 0; y <= height; ++y) {
    DzImageRow& row = gImage.buffer.rows[y];
    row.depths = static_cast<float*>(DzAlloc(size_t(width + 1) * sizeof(float)));
    row.colours = static_cast<DzColor*>(DzAlloc(size_t(width + 1) * sizeof(DzColor)));
    if (!row.depths || !row.colours) {
      FreeBuffer();
      return 0;
    }
    for (int x = 0; x <= width; ++x) {
      // Cells start at the far plane's depth, so the first nearer write at each cell passes the
      // depth test.
      row.depths[x] = farZ;
      row.colours[x] = {0, 0, 0};
    }
  }
  return 1;
}

// --- the library's calls into the renderer ----------------------------------------------------------------
int HookPolygon(int depthTest, int count, const DzVector* points, DzColor color) {
  // Each hook stores its primitive's depth mode before drawing so that WriteDepthPixel tests with
  // it; the facing variants always force the test on.
  gImage.depthTest = depthTest;
  return DzImagePolygon(count, points, color);
}
int HookPolygonFacing(int count, const DzVector* points, const DzVector* normal, DzColor color) {
  gImage.depthTest = DZ_DEPTH_TEST_ON;
  return DzImagePolygonFacing(count, points, normal, color);
}
int HookPolygonSmoothFacing(int count, const DzVector* points, const DzVector* normals, const DzVector* normal,
                            DzColor color) {
  gImage.depthTest = DZ_DEPTH_TEST_ON;
  return DzImagePolygonSmoothFacing(count, points, normals, normal, color);
}
int HookLine(int depthTest, const DzVector* p0, const DzVector* p1, DzColor color) {
  gImage.depthTest = depthTest;
  return DzImageLine(p0, p1, color);
}
int HookDot(int depthTest, const DzVector* point, DzColor color) {
  gImage.depthTest = depthTest;
  return DzImageDot(point, color);
}
int HookSphere(int depthTest, const DzVector* centre, float radius, DzColor color) {
  gImage.depthTest = depthTest;
  return DzImageSphere(centre, radius, color);
}
// A new frame: the light as the new eye sees it, and an empty depth buffer.
void HookFrameStarted() {
  // The light is refreshed before the depth clear, which relies on the new eye already being set.
  DzImageUpdateLight();
  DzImageClearDepth();
}

// The 2D family's counterparts; the family calls without one (clear, marker, text,
// ellipse outline) draw nothing here.
const DzMirror2 kMirror = {
    nullptr, DzImageLine2, DzImageDot2, DzImageDisc2,           DzImagePolygon2,  DzImageBox2, nullptr,
    nullptr, nullptr,      DzImageOutlineBox2, DzImageClosedPolyline2, DzImagePolyline2, nullptr,
};

// Installed while the image-render mode is on: it is the mode's switch.
const DzImageHooks kHooks = {
    &kMirror,   HookPolygon, HookPolygonFacing, DzImagePolygonSmooth, HookPolygonSmoothFacing, HookLine,
    HookDot,    HookSphere,  DzImageSetLighting, DzImageAttach,       DzImageUpdateLight,      HookFrameStarted,
};

}  // namespace

ImageState* ImageGetState() { return &gImage; }

// Any nonzero result from the poll callback is reduced to 1.
int ImagePolled() { return gImage.poll() != 0; }

// This is a perspective divide by z scaled by focal, with y flipped about cy. For example, with
// focal 64 and centre (320, 240), the point (10, 5, 20) gives x = 64 * 0.5 + 320 = 352 and y = 240
// - 0.25 * 64 = 224.
DzPoint2 ImageProject(const DzVector& p) {
  return {DzTruncInt(gImage.focal * (p.x / p.z) + float(gImage.cx)), DzTruncInt(float(gImage.cy) - p.y / p.z * gImage.focal)};
}

// The polygon's bounding box is clipped to the window, then every pixel in it is tested with
// DzSpanInside. The result is 0 only when polling interrupts the fill; an off-window box or a
// failed span setup still returns 1. count must be at least 1 because points[0] is read.
int ImageFillPolygon(int count, const DzPoint2* points, bool poll, void (*put)(int x, int y, void* user), void* user) {
  int minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
  for (int i = 1; i < count; ++i) {
    minX = points[i].x < minX ? points[i].x : minX;
    maxX = points[i].x > maxX ? points[i].x : maxX;
    minY = points[i].y < minY ? points[i].y : minY;
    maxY = points[i].y > maxY ? points[i].y : maxY;
  }
  if (maxX < gImage.x0 || minX > gImage.x1 || maxY < gImage.y0 || minY > gImage.y1) return 1;
  if (minX < gImage.x0) minX = gImage.x0;
  if (maxX > gImage.x1) maxX = gImage.x1;
  if (minY < gImage.y0) minY = gImage.y0;
  if (maxY > gImage.y1) maxY = gImage.y1;
  if (!DzSpanSetup(count, points)) return 1;
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      // Polling happens once per pixel, and only when the caller asks for it.
      if (poll && ImagePolled()) return 0;
      if (DzSpanInside(x, y)) put(x, y, user);
    }
  return 1;
}

DzVector ImageToCamera(const DzVector& p) {
  // The camera position is subtracted before rotating, which makes this a point transform;
  // ImageTurnToCamera skips the subtraction for directions.
  const DzVector offset = {p.x - gImage.camera.position.x, p.y - gImage.camera.position.y, p.z - gImage.camera.position.z};
  DzVector out;
  DzWorldToBody(&out, &gImage.camera, &offset);
  return out;
}

DzVector ImageTurnToCamera(const DzVector& direction) {
  DzVector out;
  DzWorldToBody(&out, &gImage.camera, &direction);
  return out;
}

// The world light position is carried into camera space, like any point.
DzVector ImageCameraLight() { return ImageToCamera(gImage.light); }

// The work buffers are fixed arrays in the primitives' files, so nothing here can fail.
// An image-render mode still on is ended first, without a file.
int DzImageInit() {
  gImage.format = -1;
  DzImageEnd();
  // DzImageEnd frees nothing when the hooks are off, so a buffer left from a failed DzImageBegin
  // is dropped here.
  FreeBuffer();
  // Defaults also restores the no-op callbacks, so pixel, plain and poll callbacks set earlier are
  // discarded.
  gImage = Defaults();
  return 1;
}

int DzImageSetCamera(const DzPosAtt* pose) {
  DzFrameFromPose(&gImage.camera, pose);
  return 1;
}

int DzImageSetProjection(float focal, float nearDistance) {
  gImage.focal = focal;
  gImage.nearDistance = nearDistance;
  return 1;
}

int DzImageGetProjection(float* focal, float* nearDistance) {
  if (focal) *focal = gImage.focal;
  if (nearDistance) *nearDistance = gImage.nearDistance;
  return 1;
}

int DzImageSetWindow(int x0, int y0, int x1, int y1, int cx, int cy) {
  gImage.x0 = x0;
  gImage.y0 = y0;
  gImage.x1 = x1;
  gImage.y1 = y1;
  gImage.cx = cx;
  gImage.cy = cy;
  return 1;
}

int DzImageGetWindow(int* x0, int* y0, int* x1, int* y1, int* cx, int* cy) {
  if (x0) *x0 = gImage.x0;
  if (y0) *y0 = gImage.y0;
  if (x1) *x1 = gImage.x1;
  if (y1) *y1 = gImage.y1;
  if (cx) *cx = gImage.cx;
  if (cy) *cy = gImage.cy;
  return 1;
}

int DzImageSetShading(float ambient, float diffuse, float specular, float exponent) {
  gImage.ambient = ambient;
  gImage.diffuse = diffuse;
  gImage.specular = specular;
  gImage.exponent = exponent;
  return 1;
}

int DzImageGetShading(float* ambient, float* diffuse, float* specular, float* exponent) {
  if (ambient) *ambient = gImage.ambient;
  if (diffuse) *diffuse = gImage.diffuse;
  if (specular) *specular = gImage.specular;
  if (exponent) *exponent = gImage.exponent;
  return 1;
}

int DzImageSetLight(const DzVector* position) {
  gImage.light = *position;
  return 1;
}

int DzImageSetLighting(int on) {
  // Values other than 0 and 1 leave lighting unchanged, yet the call still returns 1.
  if (on == 0 || on == 1) gImage.lighting = on;
  return 1;
}

int DzImageGetLighting(int* on) {
  if (on) *on = gImage.lighting;
  return 1;
}

int DzImageSetDepthTest(int mode) {
  gImage.depthTest = mode;
  return 1;
}

int DzImageSetContext(int context) {
  gImage.context = context;
  return 1;
}

int DzImageSetPixelCallback(DzImagePixelFunc callback) {
  // A null callback restores the no-op default, so gImage.pixel is never null.
  gImage.pixel = callback ? callback : NoPixel;
  return 1;
}

int DzImageSetPlainCallback(DzImagePlainFunc callback) {
  gImage.plain = callback ? callback : NoPlain;
  return 1;
}

int DzImageSetPollCallback(DzImagePollFunc callback) {
  gImage.poll = callback ? callback : NoPoll;
  return 1;
}

// --- the image-render mode -----------------------------------------------------------------------------------
int DzImageBegin(const char* fileName, int format, int width, int height) {
  // The format is set to -1 first so that a mode already running ends without writing its file. If
  // a later check fails, that earlier mode is still ended.
  gImage.format = -1;
  DzImageEnd();
  // The name must fit in fileName together with its terminator.
  if (!fileName || strlen(fileName) >= sizeof gImage.fileName || width < 1 || height < 1) return 0;
  if (!AllocBuffer(width, height, DzGetProjection()->farZ)) return 0;
  // Attaching installs the depth and plain writers and scales the window, centre and focal length
  // to the buffer size, before the hooks switch the mode on.
  DzImageAttach(DzGetProjection());
  DzImageUpdateLight();
  strcpy(gImage.fileName, fileName);
  gImage.format = format;
  // Installing the hooks is what makes DzImageHooksOn true, which DzImageEnd and DzImageGetBuffer
  // rely on.
  DzSetImageHooks(&kHooks);
  return 1;
}

int DzImageEnd() {
  // Outside the mode, the call returns 0 without touching the buffer or the writers.
  if (!DzImageHooksOn()) return 0;
  int written = 0;
  if (gImage.format == DZ_IMAGE_TIFF) written = DzWriteTiffImage(gImage.fileName, &gImage.buffer);
  else if (gImage.format == DZ_IMAGE_BMP) written = DzWriteBmpImage(gImage.fileName, &gImage.buffer);
  else if (gImage.format == DZ_IMAGE_PPM) written = DzWritePpmImage(gImage.fileName, &gImage.buffer);
  // With an unknown format, written stays 0, but the buffer is still freed and the mode ends.
  FreeBuffer();
  DzSetImageHooks(nullptr);
  // The writers go back to the no-ops, so drawing after the mode ends reaches no buffer.
  gImage.pixel = NoPixel;
  gImage.plain = NoPlain;
  return written;
}

const DzImageBuffer* DzImageGetBuffer() { return DzImageHooksOn() ? &gImage.buffer : nullptr; }

void DzImageAttach(const DzProjection* projection) {
  const int width = gImage.buffer.width, height = gImage.buffer.height;
  int screenWidth, screenHeight;
  DzGetScreenSize(&screenWidth, &screenHeight);
  if (screenWidth < 1 || screenHeight < 1) {
    screenWidth = projection->width;
    screenHeight = projection->height;
  }
  // Without a usable screen or projection size, the window, focal length and writers are left as
  // they were.
  if (screenWidth < 1 || screenHeight < 1) return;
  gImage.x0 = 0;
  gImage.y0 = 0;
  gImage.x1 = width - 1;
  gImage.y1 = height - 1;
  // The 64-bit product keeps centerX * width from overflowing int. For example, a screen 640 wide,
  // a buffer 320 wide and centerX 320 give cx = 320 * 320 / 640 = 160.
  gImage.cx = int(int64_t(projection->centerX) * width / screenWidth);
  gImage.cy = int(int64_t(projection->centerY) * height / screenHeight);
  // The wider screen axis chooses the magnification. With a 640 x 480 screen and a buffer 320
  // wide, magX 400 gives 400 / 640 * 320 = 200.
  const float focal = screenHeight < screenWidth ? projection->magX / float(screenWidth) * float(width)
                                                 : projection->magY / float(screenHeight) * float(height);
  gImage.focal = float(DzTruncInt(focal));
  gImage.nearDistance = projection->nearZ;
  gImage.pixel = WriteDepthPixel;
  gImage.plain = WritePlainPixel;
}

void DzImageClearDepth() {
  if (!gImage.buffer.rows) return;
  const float farZ = DzGetProjection()->farZ;
  // Only the width x height cells are reset; the spare row and column keep their values.
  for (int y = 0; y < gImage.buffer.height; ++y)
    for (int x = 0; x < gImage.buffer.width; ++x) gImage.buffer.rows[y].depths[x] = farZ;
}

// Right after DzSetEye the model-to-eye frame is the world-to-eye transform.
void DzImageUpdateLight() { gImage.light = DzEyePoint(DzGetLightPosition()); }
