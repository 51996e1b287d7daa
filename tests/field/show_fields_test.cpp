// The show's scenery files: every animation's field loads, nests the one airfield (loaded
// once through the registry) and places the three terrain patches.
#include <gtest/gtest.h>

#include <string>

#include "cache/cache.h"
#include "field/field.h"

namespace {

TEST(ShowFields, EveryAnimationFieldLoadsWithTheAirfieldAndTheHills) {
  const char* const names[] = {"zero_a1", "zero_a2", "zero_a3", "zero_a4", "zero_a5", "zero_a6", "zero_a7",
                               "zero_a8", "zero_a9", "zero_aa", "zero_ab", "zero_ac", "zero_ad"};
  DzField fields[13];
  for (int k = 0; k < 13; k++) {
    const std::string path = std::string(CONTRAIL_SHOW_DATA) + "/" + names[k] + ".fld";
    ASSERT_EQ(ArShareLoadField(&fields[k], path.c_str()), 1) << path;
    EXPECT_EQ(fields[k].terrainCount, 3) << path;
    ASSERT_EQ(fields[k].nestedCount, 1) << path;
    const DzField& airfield = fields[k].nested[0].field;
    EXPECT_EQ(airfield.groundPictureCount, 2) << path;
    EXPECT_EQ(airfield.modelCount, 4) << path;
    EXPECT_GT(airfield.standingPictureCount, 20) << path;
  }
  const std::string airfield = std::string(CONTRAIL_SHOW_DATA) + "/airfield.fld";
  EXPECT_EQ(ArShareRefCount(AR_SHARE_FIELD, airfield.c_str()), 13);
  for (DzField& f : fields) ArShareFreeField(&f);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_FIELD, airfield.c_str()), 0);
}

}  // namespace
