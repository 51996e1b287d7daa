// The PNG writer, checked by reading the file back: signature, chunk CRCs, the header and
// the inflated pixel rows.
#include <gtest/gtest.h>
#include <string.h>
#include <stdio.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "platform/headless.h"
#include "support/support.h"

namespace {

// PNG stores chunk lengths, sizes and CRCs big-endian.
uint32_t Big32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

TEST(PngWriter, WritesAFileThatReadsBackPixelForPixel) {
  // 3 x 2, every component different, so that a swapped channel or row shows.
  const unsigned char rgb[] = {
      255, 0,  0,  0,  255, 0,   0,   0,   255,  // red, green, blue
      1,   2,  3,  40, 50,  60,  200, 201, 202,
  };
  std::string path = testing::TempDir() + "/contrail_png_test.png";
  ASSERT_EQ(PfWritePng(path.c_str(), rgb, 3, 2), 1);
  // The file's bytes are copied into a vector so that chunks can be read by offset.
  const std::string bytes = ReadFile(path);
  const std::vector<unsigned char> file(bytes.begin(), bytes.end());
  ASSERT_GT(file.size(), 8u);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_EQ(memcmp(file.data(), signature, 8), 0);

  std::vector<unsigned char> idat;
  std::vector<std::string> types;
  // Chunks begin after the 8-byte signature. Each is 4 bytes of length, 4 of type, the data and a
  // 4-byte CRC, so it takes 12 + length bytes.
  size_t at = 8;
  while (at + 12 <= file.size()) {
    uint32_t length = Big32(&file[at]);
    ASSERT_LE(at + 12 + length, file.size());
    std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    types.push_back(type);
    // The CRC covers the type and the data, not the length.
    uLong crc = crc32(0L, &file[at + 4], 4 + length);
    EXPECT_EQ(crc, Big32(&file[at + 8 + length])) << "CRC of " << type;
    const unsigned char* data = &file[at + 8];
    if (type == "IHDR") {
      // IHDR carries width, height, bit depth, colour type, compression, filter and interlace,
      // with interlace at offset 12.
      ASSERT_EQ(length, 13u);
      EXPECT_EQ(Big32(data), 3u);
      EXPECT_EQ(Big32(data + 4), 2u);
      EXPECT_EQ(data[8], 8);   // bit depth
      EXPECT_EQ(data[9], 2);   // RGB
      EXPECT_EQ(data[12], 0);  // not interlaced
    } else if (type == "IDAT") {
      // Image data may be split over several IDAT chunks and is joined before inflating.
      idat.insert(idat.end(), data, data + length);
    }
    at += 12 + length;
  }
  EXPECT_EQ(at, file.size());
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types.front(), "IHDR");
  EXPECT_EQ(types.back(), "IEND");

  // Each row is one filter byte plus three pixels of three bytes, so 10 bytes; two rows make 20.
  unsigned char raw[2 * (1 + 9)];
  uLongf rawSize = sizeof raw;
  ASSERT_EQ(uncompress(raw, &rawSize, idat.data(), idat.size()), Z_OK);
  ASSERT_EQ(rawSize, sizeof raw);
  for (int y = 0; y < 2; y++) {
    // Filter 0 means none, so the row's bytes must equal the input as given.
    EXPECT_EQ(raw[y * 10], 0) << "filter of row " << y;
    EXPECT_EQ(memcmp(&raw[y * 10 + 1], &rgb[y * 9], 9), 0) << "pixels of row " << y;
  }
  remove(path.c_str());
}

// An unwritable path, a zero width and null pixels each return 0.
TEST(PngWriter, RefusesWhatItCannotWrite) {
  const unsigned char rgb[3] = {1, 2, 3};
  EXPECT_EQ(PfWritePng("/nonexistent-dir/x.png", rgb, 1, 1), 0);
  std::string path = testing::TempDir() + "/contrail_png_empty.png";
  EXPECT_EQ(PfWritePng(path.c_str(), rgb, 0, 1), 0);
  EXPECT_EQ(PfWritePng(path.c_str(), nullptr, 1, 1), 0);
}

}  // namespace
