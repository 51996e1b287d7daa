// The project's 256-entry halftone palette, offered where the platform has none:
//   0-19    the 20 classic static colours (the first ten dark, the last ten light);
//   20-39   20 grey levels strictly between black and white, (255 * k + 10) / 21 for
//           k = 1..20, none of them on the cube's levels, so shading gets its own greys;
//   40-255  a 6 x 6 x 6 colour cube, entry 40 + 36 r + 6 g + b with levels 0, 51, ...,
//           255 (red slowest, blue fastest).
// A consumer that keeps the first 40 entries thus has static colours and greys.
#include "platform/text.h"

namespace {

struct HalftoneTable {
  PfPaletteEntry entries[256];
};

constexpr PfPaletteEntry kStatic[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

constexpr HalftoneTable BuildTable() {
  HalftoneTable table{};
  for (int i = 0; i < 20; i++) table.entries[i] = kStatic[i];
  for (int k = 1; k <= 20; k++) {
    unsigned char level = static_cast<unsigned char>((255 * k + 10) / 21);
    table.entries[19 + k] = {level, level, level, 0};
  }
  for (int r = 0; r < 6; r++) {
    for (int g = 0; g < 6; g++) {
      for (int b = 0; b < 6; b++) {
        table.entries[40 + 36 * r + 6 * g + b] = {static_cast<unsigned char>(51 * r),
                                                  static_cast<unsigned char>(51 * g),
                                                  static_cast<unsigned char>(51 * b), 0};
      }
    }
  }
  return table;
}

constexpr HalftoneTable kHalftone = BuildTable();

}  // namespace

const PfPaletteEntry* PfHalftoneTable() { return kHalftone.entries; }
