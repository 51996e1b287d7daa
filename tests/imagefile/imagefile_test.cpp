// Image files byte for byte: a 3 x 2 image whose six cells expose channel swaps, row
// order and the low-byte rule, written as PPM, BMP (with row padding) and TIFF; sizes of
// larger files; names and places that cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "imagefile/imagefile.h"
#include "support/support.h"

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes FileBytes(const std::string& path) {
  const std::string file = ReadFile(path);
  return Bytes(file.begin(), file.end());
}

std::string Hex(const Bytes& b) {
  std::string s;
  char two[4];
  for (unsigned char c : b) {
    snprintf(two, sizeof two, "%02X ", c);
    s += two;
  }
  return s;
}

// An image buffer over caller-owned cells (height + 1 rows, as the renderer makes them).
struct TestImage {
  std::vector<std::vector<DzColor>> cells;
  std::vector<DzImageRow> rows;
  DzImageBuffer buffer;
  TestImage(int width, int height, std::vector<DzColor> pixels) {
    cells.resize(size_t(height) + 1, std::vector<DzColor>(size_t(width) + 1, DzColor{0, 0, 0}));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width && size_t(y * width + x) < pixels.size(); ++x) cells[y][x] = pixels[y * width + x];
    for (auto& row : cells) rows.push_back({nullptr, row.data()});
    buffer = {width, height, rows.data()};
  }
};

// Cells in DzColor order (green, red, blue). Row 0: red, green, blue; row 1: white,
// black, and red 0x10 green 0x20 blue 0x30 with a green of 0x120 (its low byte is 0x20).
TestImage ThreeByTwo() {
  return TestImage(3, 2, {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}, {255, 255, 255}, {0, 0, 0}, {0x120, 0x10, 0x30}});
}

std::string Path(const char* name) { return testing::TempDir() + name; }

TEST(ImageFile, PpmBytes) {
  TestImage image = ThreeByTwo();
  ASSERT_EQ(DzWritePpmImage(Path("three.ppm").c_str(), &image.buffer), 1);
  Bytes want = {'P', '6', '\n', '3', ' ', '2', '\n', '2', '5', '5', '\n'};
  Bytes pixels = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x10, 0x20, 0x30};
  want.insert(want.end(), pixels.begin(), pixels.end());
  EXPECT_EQ(Hex(FileBytes(Path("three.ppm"))), Hex(want));

  // The 2 x 1 red-and-green image of the format's description.
  TestImage two(2, 1, {{0, 255, 0}, {255, 0, 0}});
  ASSERT_EQ(DzWritePpmImage(Path("two.ppm").c_str(), &two.buffer), 1);
  EXPECT_EQ(Hex(FileBytes(Path("two.ppm"))), Hex({'P', '6', '\n', '2', ' ', '1', '\n', '2', '5', '5', '\n', 0xFF, 0, 0, 0, 0xFF, 0}));
}

TEST(ImageFile, BmpBytesBottomUpWithPadding) {
  TestImage image = ThreeByTwo();
  ASSERT_EQ(DzWriteBmpImage(Path("three.bmp").c_str(), &image.buffer), 1);
  // Row size 12 (9 bytes and 3 of padding); 54 + 2 x 12 = 78 bytes.
  Bytes want = {'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
  want.resize(54, 0);
  Bytes pixels = {0xFF, 0xFF, 0xFF, 0, 0, 0, 0x30, 0x20, 0x10, 0, 0, 0,   // row 1 first, blue green red
                  0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0};
  want.insert(want.end(), pixels.begin(), pixels.end());
  EXPECT_EQ(Hex(FileBytes(Path("three.bmp"))), Hex(want));

  const struct {
    int width, height;
    size_t size;  // 54 + row size x height
  } sizes[] = {{2, 1, 62}, {4, 1, 54 + 12}, {5, 3, 54 + 16 * 3}, {1, 1, 58}};
  for (const auto& s : sizes) {
    TestImage plain(s.width, s.height, {});
    ASSERT_EQ(DzWriteBmpImage(Path("size.bmp").c_str(), &plain.buffer), 1);
    const Bytes bytes = FileBytes(Path("size.bmp"));
    EXPECT_EQ(bytes.size(), s.size) << s.width << " x " << s.height;
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(bytes[2] | bytes[3] << 8 | bytes[4] << 16 | bytes[5] << 24, int(s.size)) << "size field";
  }
}

void Put16(Bytes& b, int v) {
  b.push_back(static_cast<unsigned char>(v >> 8));
  b.push_back(static_cast<unsigned char>(v));
}
void Put32(Bytes& b, unsigned v) {
  Put16(b, int(v >> 16));
  Put16(b, int(v & 0xFFFF));
}

TEST(ImageFile, TiffBytes) {
  TestImage image = ThreeByTwo();
  ASSERT_EQ(DzWriteTiffImage(Path("three.tif").c_str(), &image.buffer), 1);
  Bytes want = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 15};
  // tag, type, count, value; a single SHORT is left-justified in the value field.
  const struct {
    int tag, type;
    unsigned count, value;
  } entries[] = {{254, 4, 1, 0},       {256, 3, 1, 3u << 16},  {257, 3, 1, 2u << 16}, {258, 3, 3, 484},
                 {259, 3, 1, 1u << 16}, {262, 3, 1, 2u << 16}, {266, 3, 1, 1u << 16}, {273, 4, 1, 512},
                 {277, 3, 1, 3u << 16}, {278, 4, 1, 2},        {279, 4, 1, 18},       {281, 3, 3, 490},
                 {282, 5, 1, 496},      {283, 5, 1, 504},      {284, 3, 1, 1u << 16}};
  for (const auto& e : entries) {
    Put16(want, e.tag);
    Put16(want, e.type);
    Put32(want, e.count);
    Put32(want, e.value);
  }
  ASSERT_EQ(want.size(), 190u);
  want.resize(484, 0);  // no next directory, then zero fill
  for (int v : {8, 8, 8, 255, 255, 255}) Put16(want, v);
  for (unsigned v : {75u, 1u, 75u, 1u}) Put32(want, v);
  ASSERT_EQ(want.size(), 512u);
  Bytes pixels = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0x10, 0x20, 0x30};
  want.insert(want.end(), pixels.begin(), pixels.end());
  EXPECT_EQ(Hex(FileBytes(Path("three.tif"))), Hex(want));

  TestImage vga(640, 480, {});
  ASSERT_EQ(DzWriteTiffImage(Path("vga.tif").c_str(), &vga.buffer), 1);
  EXPECT_EQ(FileBytes(Path("vga.tif")).size(), 922112u);
}

TEST(ImageFile, UnwritableNamesFail) {
  TestImage image = ThreeByTwo();
  const std::string missingDir = Path("no-such-folder/out.ppm");
  const std::string tooLong = Path(std::string(300, 'x').c_str());
  for (const std::string& name : {missingDir, tooLong}) {
    EXPECT_EQ(DzWritePpmImage(name.c_str(), &image.buffer), 0) << name;
    EXPECT_EQ(DzWriteBmpImage(name.c_str(), &image.buffer), 0) << name;
    EXPECT_EQ(DzWriteTiffImage(name.c_str(), &image.buffer), 0) << name;
  }
  EXPECT_EQ(DzPpmRow(image.rows[0].colours), 0) << "a row after a failed open writes nothing";
  EXPECT_EQ(DzPpmClose(), 0);
  // A TIFF side of more than 65535 cannot be stored.
  EXPECT_EQ(DzTiffOpen(Path("wide.tif").c_str(), 70000, 1), 0);
  EXPECT_TRUE(FileBytes(Path("wide.tif")).empty());
}

TEST(ImageFile, ByteHelpers) {
  unsigned char b[4];
  DzPutU32BE(b, 0x01020304);
  EXPECT_EQ(Hex(Bytes(b, b + 4)), "01 02 03 04 ");
  DzPutU32LE(b, 0x01020304);
  EXPECT_EQ(Hex(Bytes(b, b + 4)), "04 03 02 01 ");
  DzPutU16BE(b, 0xABCD);
  DzPutU16LE(b + 2, 0xABCD);
  EXPECT_EQ(Hex(Bytes(b, b + 4)), "AB CD CD AB ");
}

}  // namespace
