// Shared by the picture drawing tests: a picture loaded from inline lines for the scope,
// and the lit pixels of a frame.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "pict/pict.h"
#include "render/pipeline_fixture.h"

struct Picture {
  DzPicture picture = {};
  explicit Picture(std::vector<const char*> lines) {
    lines.push_back(nullptr);
    EXPECT_EQ(DzLoadPictLines(&picture, lines.data()), 1);
  }
  ~Picture() { DzFreePict(&picture); }
};

using Pixels = std::vector<std::pair<int, int>>;

// Every pixel of the width x height area that is not black, row by row.
class PictureTest : public PipelineTest {
 protected:
  Pixels Lit(int width, int height) const {
    Pixels lit;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        if (!Black(x, y)) lit.push_back({x, y});
    return lit;
  }
};
