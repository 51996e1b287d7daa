// The X11 backend's seam services. Every thread that calls them talks to the server on a
// connection of its own (opened at its first call, closed when the thread ends), so the
// render thread never touches the window thread's connection and its event loop. The blit
// converts the 8- or 16-bit surface through lookup tables into an image of the window's
// true-colour visual and puts it, through shared memory where the server allows.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

#include "platform/backend.h"
#include "platform/scale.h"
#include "platform/text.h"
#include "platform/x11.h"

namespace {

// How one colour channel sits in a pixel of the visual.
struct Channel {
  int shift = 0, bits = 0;
};

Channel ChannelOf(unsigned long mask) {
  Channel channel;
  if (!mask) return channel;
  while (!(mask & 1)) {
    mask >>= 1;
    channel.shift++;
  }
  while (mask & 1) {
    mask >>= 1;
    channel.bits++;
  }
  return channel;
}

unsigned long Place(const Channel& channel, unsigned value8) {
  unsigned long value = channel.bits <= 8 ? value8 >> (8 - channel.bits)
                                          : static_cast<unsigned long>(value8) << (channel.bits - 8);
  return value << channel.shift;
}

bool ClientIsLsbFirst() {
  const unsigned one = 1;
  return *reinterpret_cast<const unsigned char*>(&one) == 1;
}

// --- per-thread connection ------------------------------------------------------------------
// One per thread that uses the seam; released when the thread ends.
struct Connection {
  Display* display = nullptr;
  bool failed = false;      // the open failed: the seam does nothing on this thread
  Window window = 0;        // the window the fields below were made for
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  Channel red, green, blue;
  std::vector<unsigned long> table16;  // 5:5:5 pixel -> visual pixel, built on first use
  // A scaled blit: the picture in visual pixels, scaled by the scaler into the image.
  PfScaler scaler;
  std::vector<uint32_t> picture;
  XImage* image = nullptr;
  bool imageShared = false;
  bool shmBroken = false;  // attaching failed once (remote display): no further tries
  XShmSegmentInfo shm{};

  void DropImage() {
    if (!image) return;
    if (imageShared) {
      XShmDetach(display, &shm);
      XSync(display, False);
      PfX11TakeError();
      image->data = nullptr;
      XDestroyImage(image);
      shmdt(shm.shmaddr);
    } else {
      XDestroyImage(image);  // frees the malloc'd pixels too
    }
    image = nullptr;
    imageShared = false;
  }

  void DropWindow() {
    DropImage();
    if (gc) XFreeGC(display, gc);
    gc = nullptr;
    window = 0;
    visual = nullptr;
    table16.clear();
  }

  ~Connection() {
    if (!display) return;
    DropWindow();
    XCloseDisplay(display);
  }
};

thread_local Connection connection;

// The calling thread's connection, set up for the current window; null when the server
// cannot be reached or the window is gone.
Connection* Current() {
  Connection& c = connection;
  if (!c.display) {
    if (c.failed) return nullptr;
    c.display = XOpenDisplay(PfX11DisplayName());
    if (!c.display) {
      c.failed = true;
      return nullptr;
    }
  }
  Window window = static_cast<Window>(PfX11WindowId());
  if (!window) return nullptr;
  if (c.window != window) {
    c.DropWindow();
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(c.display, window, &attributes)) {
      PfX11TakeError();
      return nullptr;
    }
    c.window = window;
    c.visual = attributes.visual;
    c.depth = attributes.depth;
    c.red = ChannelOf(c.visual->red_mask);
    c.green = ChannelOf(c.visual->green_mask);
    c.blue = ChannelOf(c.visual->blue_mask);
    c.gc = XCreateGC(c.display, window, 0, nullptr);
  }
  return &c;
}

unsigned long PixelOf(const Connection& c, unsigned red, unsigned green, unsigned blue) {
  return Place(c.red, red) | Place(c.green, green) | Place(c.blue, blue);
}

bool MakeSharedImage(Connection& c, int width, int height) {
  if (c.shmBroken || !XShmQueryExtension(c.display)) return false;
  c.image = XShmCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap,
                            nullptr, &c.shm, static_cast<unsigned>(width),
                            static_cast<unsigned>(height));
  if (!c.image) return false;
  c.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(c.image->bytes_per_line) * height,
                       IPC_CREAT | 0600);
  if (c.shm.shmid < 0) {
    XDestroyImage(c.image);
    c.image = nullptr;
    return false;
  }
  c.shm.shmaddr = c.image->data = static_cast<char*>(shmat(c.shm.shmid, nullptr, 0));
  c.shm.readOnly = False;
  bool attached = c.shm.shmaddr != reinterpret_cast<char*>(-1) &&
                  XShmAttach(c.display, &c.shm);
  XSync(c.display, False);
  // A server on another machine answers the attach with an error.
  if (PfX11TakeError()) attached = false;
  // Marked for removal now, the segment goes when both sides have detached.
  shmctl(c.shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    if (c.shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(c.shm.shmaddr);
    c.image->data = nullptr;
    XDestroyImage(c.image);
    c.image = nullptr;
    c.shmBroken = true;
    return false;
  }
  c.imageShared = true;
  return true;
}

bool EnsureImage(Connection& c, int width, int height) {
  if (c.image && c.image->width == width && c.image->height == height) return true;
  c.DropImage();
  if (MakeSharedImage(c, width, height)) return true;
  c.image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0,
                         nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height),
                         32, 0);
  if (!c.image) return false;
  c.image->data = static_cast<char*>(malloc(static_cast<size_t>(c.image->bytes_per_line) * height));
  if (!c.image->data) {
    XDestroyImage(c.image);
    c.image = nullptr;
    return false;
  }
  return true;
}

// One row of the blit: `width` surface pixels looked up in the table and stored into row y
// of the image. Chosen once per blit from the surface's depth and the image's format.
typedef void (*RowConverter)(const unsigned char* source, int width, const unsigned long* table, XImage* image,
                             int y);

// Surface pixel to table index: 8-bit pixels are palette indices, 16-bit ones 5:5:5 words.
inline unsigned IndexOf(unsigned char pixel) { return pixel; }
inline unsigned IndexOf(unsigned short pixel) { return pixel & 0x7FFFu; }

// An image in the client's byte order with Out-sized pixels: plain stores.
template <typename Source, typename Out>
void NativeRow(const unsigned char* source, int width, const unsigned long* table, XImage* image, int y) {
  const Source* in = reinterpret_cast<const Source*>(source);
  Out* out = reinterpret_cast<Out*>(image->data + static_cast<long>(y) * image->bytes_per_line);
  for (int x = 0; x < width; x++) out[x] = static_cast<Out>(table[IndexOf(in[x])]);
}

// Any other format: Xlib places each pixel.
template <typename Source>
void AnyRow(const unsigned char* source, int width, const unsigned long* table, XImage* image, int y) {
  const Source* in = reinterpret_cast<const Source*>(source);
  for (int x = 0; x < width; x++) XPutPixel(image, x, y, table[IndexOf(in[x])]);
}

template <typename Source>
RowConverter ChooseFor(const XImage* image) {
  const bool native = (image->byte_order == LSBFirst) == ClientIsLsbFirst();
  if (native && image->bits_per_pixel == 32) return NativeRow<Source, uint32_t>;
  if (native && image->bits_per_pixel == 16) return NativeRow<Source, uint16_t>;
  return AnyRow<Source>;
}

// Fills the image's width x height pixels from the surface, one table look-up a pixel.
void Convert(Connection& c, const PfSurfaceRec* surface, int width, int height) {
  unsigned long lookup8[256];
  const unsigned long* table = lookup8;
  if (surface->bits == 8) {
    for (int i = 0; i < 256; i++) {
      const PfPaletteEntry& e = surface->colors[i];
      lookup8[i] = PixelOf(c, e.red, e.green, e.blue);
    }
  } else {
    if (c.table16.empty()) {
      c.table16.resize(32768);
      for (unsigned pixel = 0; pixel < 32768; pixel++) {
        unsigned r = (pixel >> 10) & 31, g = (pixel >> 5) & 31, b = pixel & 31;
        c.table16[pixel] = PixelOf(c, (r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
      }
    }
    table = c.table16.data();
  }
  const RowConverter row =
      surface->bits == 8 ? ChooseFor<unsigned char>(c.image) : ChooseFor<unsigned short>(c.image);
  for (int y = 0; y < height; y++)
    row(surface->pixels + static_cast<long>(y) * surface->stride, width, table, c.image, y);
}

// --- backend functions ------------------------------------------------------------------------
// From the window thread's record, kept by its resize events: no round trip per frame.
int X11GetWindowRect(PfWindow, PfRect* rect) { return rect ? PfX11WindowRect(rect) : 0; }

int X11DisplayBits(PfWindow) {
  int override = PfX11DisplayBitsOverride();
  if (override) return override;
  Connection* c = Current();
  int depth = c ? c->depth : 24;
  if (depth <= 8) return 8;
  if (depth <= 16) return 16;
  return depth <= 24 ? 24 : 32;
}

void X11FillWindowBlack(PfWindow) {
  Connection* c = Current();
  if (!c) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(c->display, c->window, &attributes)) {
    PfX11TakeError();
    return;
  }
  XSetForeground(c->display, c->gc, PixelOf(*c, 0, 0, 0));
  XFillRectangle(c->display, c->window, c->gc, 0, 0, static_cast<unsigned>(attributes.width),
                 static_cast<unsigned>(attributes.height));
  XSync(c->display, False);
  PfX11TakeError();
}

int X11HalftonePalette(PfWindow, PfPaletteEntry entries[256]) {
  if (entries) memcpy(entries, PfHalftoneTable(), sizeof(PfPaletteEntry) * 256);
  return 256;
}

// Whether scaled blits can blend the visual's pixels directly: 32-bit pixels in the
// client's byte order whose three channels are whole bytes.
bool BlendsPixels(const Connection& c, const XImage* image) {
  const bool native = (image->byte_order == LSBFirst) == ClientIsLsbFirst();
  auto byteChannel = [](const Channel& ch) { return ch.bits == 8 && ch.shift % 8 == 0 && ch.shift <= 16; };
  return native && image->bits_per_pixel == 32 && byteChannel(c.red) && byteChannel(c.green) && byteChannel(c.blue);
}

// The picture converted at its own size into c.picture, then scaled into the image.
void ConvertScaled(Connection& c, const PfSurfaceRec* surface, int width, int height, int outWidth, int outHeight) {
  XImage* target = c.image;
  c.picture.resize(static_cast<size_t>(width) * height);
  // Converted through a temporary image header over c.picture: the same row converters.
  XImage picture = *target;
  picture.width = width;
  picture.height = height;
  picture.bytes_per_line = width * 4;
  picture.data = reinterpret_cast<char*>(c.picture.data());
  c.image = &picture;
  Convert(c, surface, width, height);
  c.image = target;
  PfScalePixels(&c.scaler, c.picture.data(), width, height, width, reinterpret_cast<uint32_t*>(target->data),
                outWidth, outHeight, target->bytes_per_line / 4);
}

// Fills the window outside the picture's rectangle black (the letterbox of a scaled blit).
void FillAround(Connection& c, int x, int y, int width, int height) {
  PfRect rect;
  if (!PfX11WindowRect(&rect)) return;
  const int windowWidth = rect.right - rect.left, windowHeight = rect.bottom - rect.top;
  XSetForeground(c.display, c.gc, PixelOf(c, 0, 0, 0));
  XRectangle bands[4] = {
      {0, 0, static_cast<unsigned short>(windowWidth), static_cast<unsigned short>(y > 0 ? y : 0)},
      {0, static_cast<short>(y + height), static_cast<unsigned short>(windowWidth),
       static_cast<unsigned short>(windowHeight > y + height ? windowHeight - y - height : 0)},
      {0, static_cast<short>(y), static_cast<unsigned short>(x > 0 ? x : 0), static_cast<unsigned short>(height)},
      {static_cast<short>(x + width), static_cast<short>(y),
       static_cast<unsigned short>(windowWidth > x + width ? windowWidth - x - width : 0),
       static_cast<unsigned short>(height)},
  };
  XFillRectangles(c.display, c.window, c.gc, bands, 4);
}

void X11Blit(PfWindow, PfSurface surface, int width, int height, int x, int y, int outWidth, int outHeight) {
  PfX11CountFrame();
  Connection* c = Current();
  if (!c || !surface || !surface->pixels || (surface->bits != 8 && surface->bits != 16)) return;
  bool scaled = outWidth > width && outHeight > height && outWidth <= 16384 && outHeight <= 16384;
  if (width > surface->width) width = surface->width;
  if (height > surface->height) height = surface->height;
  if (width <= 0 || height <= 0) return;
  if (scaled && !(EnsureImage(*c, outWidth, outHeight) && BlendsPixels(*c, c->image))) {
    // A visual whose pixels cannot be blended (16-bit, odd masks): the picture centred at
    // its own size.
    scaled = false;
    x += (outWidth - width) / 2, y += (outHeight - height) / 2;
  }
  if (!scaled) outWidth = width, outHeight = height;
  if (!EnsureImage(*c, outWidth, outHeight)) return;
  if (scaled) {
    ConvertScaled(*c, surface, width, height, outWidth, outHeight);
    FillAround(*c, x, y, outWidth, outHeight);
  } else {
    Convert(*c, surface, width, height);
  }
  if (c->imageShared) {
    XShmPutImage(c->display, c->window, c->gc, c->image, 0, 0, x, y,
                 static_cast<unsigned>(outWidth), static_cast<unsigned>(outHeight), False);
  } else {
    XPutImage(c->display, c->window, c->gc, c->image, 0, 0, x, y,
              static_cast<unsigned>(outWidth), static_cast<unsigned>(outHeight));
  }
  // The next frame rewrites the shared pixels: the server must be done with these. A
  // window that went away meanwhile only leaves an error behind.
  XSync(c->display, False);
  PfX11TakeError();
}

// A thread without windows of its own has no messages and no keys down.
int X11PeekMessage(PfMessage*) { return 0; }

void X11GetKeyboardState(unsigned char state[256]) {
  if (state) memset(state, 0, 256);
}

void X11GetCursorPos(PfWindow, int* x, int* y) {
  if (x) *x = 0;
  if (y) *y = 0;
  Connection* c = Current();
  if (!c) return;
  Window root, child;
  int rootX, rootY, windowX, windowY;
  unsigned mask;
  if (XQueryPointer(c->display, c->window, &root, &child, &rootX, &rootY, &windowX, &windowY,
                    &mask)) {
    if (x) *x = windowX;
    if (y) *y = windowY;
  }
  PfX11TakeError();
}

unsigned TakeChannel(const Channel& channel, unsigned long pixel) {
  if (channel.bits == 0) return 0;
  unsigned long value = (pixel >> channel.shift) & ((1UL << channel.bits) - 1);
  return static_cast<unsigned>(channel.bits >= 8 ? value >> (channel.bits - 8)
                                                 : value * 255 / ((1UL << channel.bits) - 1));
}

const PfBackend kX11Backend = {
    X11GetWindowRect,    X11DisplayBits, X11FillWindowBlack, X11HalftonePalette,
    X11Blit,             X11PeekMessage, X11GetKeyboardState, X11GetCursorPos,
    PfWallMillis,        PfWallSleep,    PfWallSpin,
};

}  // namespace

const PfBackend* PfX11Backend() { return &kX11Backend; }

int PfX11ReadPixel(int x, int y, int* red, int* green, int* blue) {
  Connection* c = Current();
  if (!c) return 0;
  XImage* image = XGetImage(c->display, c->window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) {
    PfX11TakeError();
    return 0;
  }
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  *red = static_cast<int>(TakeChannel(c->red, pixel));
  *green = static_cast<int>(TakeChannel(c->green, pixel));
  *blue = static_cast<int>(TakeChannel(c->blue, pixel));
  return 1;
}
