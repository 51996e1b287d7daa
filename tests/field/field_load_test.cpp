// FIELD loading: a fixture with an entry of every kind (no ENDF), shared resources and
// their registry counts, nested blocks, the rejected header, self-nesting directly and
// through a second file, failing blocks that leave the field empty and the registry as it
// was, packages, names resolved beside the file that carries the lines, the direct loader
// and fields shared through the registry.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "cache/cache.h"
#include "field/field.h"
#include "files/files.h"

namespace {

std::string Data(const char* name) { return std::string(CONTRAIL_TEST_DATA) + "/field/" + name; }

int Count(const char* name, int kind) { return ArShareRefCount(kind, Data(name).c_str()); }

bool IsEmptyDefault(const DzField& f) {
  const DzField d = ArDefaultField();
  return f.modelCount == 0 && f.models == nullptr && f.terrainCount == 0 && f.terrains == nullptr &&
         f.groundPictureCount == 0 && f.groundPictures == nullptr && f.regionCount == 0 && f.regions == nullptr &&
         f.standingPictureCount == 0 && f.standingPictures == nullptr && f.nestedCount == 0 && f.nested == nullptr &&
         f.sky.green == d.sky.green && f.sky.red == d.sky.red && f.sky.blue == d.sky.blue &&
         f.ground.green == d.ground.green && f.ground.red == d.ground.red && f.ground.blue == d.ground.blue;
}

int LoadLines(DzField* field, std::vector<const char*> lines) {
  lines.push_back(nullptr);
  return ArLoadFieldLines(field, lines.data());
}

TEST(FieldLoad, EveryKindOfEntryWithoutEndf) {
  DzField f;
  ASSERT_EQ(ArLoadField(&f, Data("main.fld").c_str()), 1);
  // Written red, green, blue.
  EXPECT_EQ(f.sky.red, 10);
  EXPECT_EQ(f.sky.green, 20);
  EXPECT_EQ(f.sky.blue, 30);
  EXPECT_EQ(f.ground.red, 40);
  EXPECT_EQ(f.ground.blue, 60);
  ASSERT_EQ(f.groundPictureCount, 1);
  ASSERT_EQ(f.modelCount, 2);
  ASSERT_EQ(f.terrainCount, 1);
  ASSERT_EQ(f.regionCount, 1);
  ASSERT_EQ(f.standingPictureCount, 1);
  ASSERT_EQ(f.nestedCount, 1);

  EXPECT_STREQ(f.models[0].fileName, "box.srf");
  EXPECT_EQ(f.models[0].id, 7);
  EXPECT_STREQ(f.models[0].tag, "hangar");
  EXPECT_EQ(f.models[1].id, 8);
  EXPECT_STREQ(f.models[1].tag, "second hangar");
  EXPECT_EQ(f.models[1].pose.attitude.heading, 16384);
  EXPECT_FLOAT_EQ(f.models[1].pose.position.x, -10);
  EXPECT_EQ(f.terrains[0].id, 3);
  EXPECT_FLOAT_EQ(f.terrains[0].terrain.sx, 10);
  EXPECT_EQ(f.regions[0].id, 4);
  EXPECT_FLOAT_EQ(f.regions[0].area[2], 5);
  EXPECT_FLOAT_EQ(f.regions[0].pose.position.z, 100);
  EXPECT_EQ(f.groundPictures[0].picture.count, 3);

  // Two SRF entries with one file name share one parse and one registry count; the
  // nested field's own SRF entry of that file counts the second.
  EXPECT_EQ(f.models[0].model.faces, f.models[1].model.faces);
  EXPECT_EQ(Count("box.srf", AR_SHARE_SURF), 2);
  // The sharing between entries is per list: the standing picture loads through the
  // registry again.
  EXPECT_EQ(f.standingPictures[0].picture.elements, f.groundPictures[0].picture.elements);
  EXPECT_EQ(Count("mark.pct", AR_SHARE_PICT), 2);
  EXPECT_EQ(Count("hill.ter", AR_SHARE_TERRMESH), 1);

  // The nested block ended at its END line; its ID and TAG were not the nested field's.
  const DzField& sub = f.nested[0].field;
  EXPECT_EQ(f.nested[0].pose.attitude.heading, 16384);
  ASSERT_EQ(sub.modelCount, 1);
  EXPECT_EQ(sub.models[0].id, 21);
  EXPECT_STREQ(sub.models[0].tag, "tower");
  int id = -1;
  char tag[DZ_FIELD_NAME] = "x";
  EXPECT_EQ(DzFieldEntryTag(&id, tag, &f, DZ_FIELD_NESTED, 0), 1);
  EXPECT_EQ(id, 0);
  EXPECT_STREQ(tag, "");
  EXPECT_EQ(Count("sub.fld", AR_SHARE_FIELD), 1);

  ArFreeField(&f);
  EXPECT_TRUE(IsEmptyDefault(f));
  EXPECT_EQ(Count("box.srf", AR_SHARE_SURF), 0);
  EXPECT_EQ(Count("mark.pct", AR_SHARE_PICT), 0);
  EXPECT_EQ(Count("hill.ter", AR_SHARE_TERRMESH), 0);
  EXPECT_EQ(Count("sub.fld", AR_SHARE_FIELD), 0);
}

TEST(FieldLoad, RejectedFilesLeaveAnEmptyFieldAndNothingRegistered) {
  struct Case {
    const char* name;
    const char* file;
  };
  const Case cases[] = {
      {"header in lower case", "lower.fld"},
      {"a field that names itself", "self.fld"},
      {"a circle through a second file", "loop_a.fld"},
      {"itself as ./self_dot.fld, a new spelling each time", "self_dot.fld"},
      {"no such file", "none.fld"},
  };
  for (const Case& c : cases) {
    DzField f;
    memset(&f, 0x5a, sizeof f);  // whatever the caller's record held
    EXPECT_EQ(ArLoadField(&f, Data(c.file).c_str()), 0) << c.name;
    EXPECT_TRUE(IsEmptyDefault(f)) << c.name;
    EXPECT_EQ(Count("box.srf", AR_SHARE_SURF), 0) << c.name << ": loop_b's model is released";
    EXPECT_EQ(Count(c.file, AR_SHARE_FIELD), 0) << c.name;
  }
}

TEST(FieldLoad, FailingBlocksAndStatements) {
  struct Case {
    const char* name;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"entry block without FIL", {"FIELD", "SRF", "POS 1 2 3 0 0 0", "END"}},
      {"text ends inside a block", {"FIELD", "PLT", "FIL x.pct"}},
      {"resource not loadable", {"FIELD", "TER", "FIL no_such.ter", "END"}},
      {"two FIL lines", {"FIELD", "PCK a.pct 2", "PICT2", "ENDPICT", "PC2", "FIL a.pct", "FIL a.pct", "END"}},
      {"file name of 80 characters",
       {"FIELD", "SRF", "FIL 12345678901234567890123456789012345678901234567890123456789012345678901234567890",
        "END"}},
      {"position not a number", {"FIELD", "RGN", "POS nan 0 0 0 0 0", "END"}},
      {"PCK with a negative count", {"FIELD", "PCK a.pct -1"}},
      {"a good entry, then a failing one",
       {"FIELD", "SKY 1 2 3", "PCK a.pct 2", "PICT2", "ENDPICT", "PC2", "FIL a.pct", "END", "PLT", "FIL b.pct", "END"}},
  };
  for (const Case& c : cases) {
    DzField f;
    EXPECT_EQ(LoadLines(&f, c.lines), 0) << c.name;
    EXPECT_TRUE(IsEmptyDefault(f)) << c.name;
    EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, "*##SHARED##*"), 0) << c.name;
  }
}

TEST(FieldLoad, GrammarDefaultsAndPackages) {
  DzField f;
  ASSERT_EQ(LoadLines(&f, {"FIELD", "UNKNOWN lines are skipped", "PCK dot.pct 5", "PICT2", "PST", "VER 1 1", "ENDO",
                           "ENDPICT", "PC2", "FIL dot.pct", "END", "RGN", "TAG", "END", "GND 300 -1 7", "ENDF",
                           "SKY 1 1 1"}),
            1);
  ASSERT_EQ(f.groundPictureCount, 1);
  EXPECT_EQ(f.groundPictures[0].picture.count, 1) << "built from the package";
  EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, "*##SHARED##*"), 1);
  // A region without ARE, POS or ID: zero area, zero pose, id 0, and TAG alone empties.
  ASSERT_EQ(f.regionCount, 1);
  EXPECT_EQ(f.regions[0].area[2], 0);
  EXPECT_EQ(f.regions[0].id, 0);
  EXPECT_STREQ(f.regions[0].tag, "");
  // Colour components held to 0-255; nothing after ENDF is read.
  EXPECT_EQ(f.ground.red, 255);
  EXPECT_EQ(f.ground.green, 0);
  EXPECT_EQ(f.ground.blue, 7);
  EXPECT_EQ(f.sky.red, ArDefaultField().sky.red);
  ArShareFreeField(&f);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, "*##SHARED##*"), 0);
}

TEST(FieldLoad, EveryResourceFromAPackage) {
  DzField f;
  ASSERT_EQ(ArLoadField(&f, Data("packaged.fld").c_str()), 1);
  EXPECT_EQ(f.groundPictureCount, 1);
  EXPECT_EQ(f.standingPictureCount, 1);
  EXPECT_EQ(f.groundPictures[0].picture.elements, f.standingPictures[0].picture.elements) << "one build";
  EXPECT_EQ(f.modelCount, 1);
  EXPECT_EQ(f.models[0].model.faceCount, 1);
  EXPECT_EQ(f.terrainCount, 1);
  EXPECT_FLOAT_EQ(f.terrains[0].terrain.points[3].height, 12);
  EXPECT_EQ(f.regionCount, 1);
  ArFreeField(&f);
  EXPECT_EQ(ArShareRefCount(AR_SHARE_PICT, "*##SHARED##*"), 0);
}

TEST(FieldLoad, LineListNamesResolveBesideTheFileThatCarriesThem) {
  DzField f;
  // On its own, a line list resolves in the current directory, where hill.ter is not.
  EXPECT_EQ(LoadLines(&f, {"FIELD", "TER", "FIL hill.ter", "END"}), 0);
  // Read while a file of the field folder is being read (as a package of that file is).
  FILE* carrier = DzOpenSource(Data("main.fld").c_str());
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(LoadLines(&f, {"FIELD", "TER", "FIL hill.ter", "END"}), 1);
  DzCloseSource(carrier);
  EXPECT_EQ(f.terrainCount, 1);
  EXPECT_EQ(Count("hill.ter", AR_SHARE_TERRMESH), 1);
  ArFreeField(&f);
  EXPECT_EQ(Count("hill.ter", AR_SHARE_TERRMESH), 0);
}

TEST(FieldLoad, DirectLoaderUsesNeitherPackagesNorTheRegistry) {
  DzField f;
  ASSERT_EQ(DzLoadField(&f, Data("main.fld").c_str()), 1);
  EXPECT_EQ(f.modelCount, 2);
  EXPECT_EQ(f.models[0].model.faces, f.models[1].model.faces) << "earlier entries are still shared";
  EXPECT_EQ(f.nested[0].field.modelCount, 1);
  EXPECT_EQ(Count("box.srf", AR_SHARE_SURF), 0);
  EXPECT_EQ(Count("sub.fld", AR_SHARE_FIELD), 0);
  ArFreeField(&f);
  EXPECT_EQ(DzLoadField(&f, Data("self.fld").c_str()), 0);

  // A PCK line is skipped and its lines read as statements: here a picture that is no
  // statement of a field, so the SKY line after it is the one that counts.
  std::string text = "FIELD\nPCK a.pct 1\nSKY 9 9 9\n";
  mkdir(CONTRAIL_OUT_DIR, 0755);
  FILE* file = fopen((std::string(CONTRAIL_OUT_DIR) + "/direct.fld").c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs(text.c_str(), file);
  fclose(file);
  ASSERT_EQ(DzLoadField(&f, (std::string(CONTRAIL_OUT_DIR) + "/direct.fld").c_str()), 1);
  EXPECT_EQ(f.sky.red, 9);
  ASSERT_EQ(ArLoadField(&f, (std::string(CONTRAIL_OUT_DIR) + "/direct.fld").c_str()), 1);
  EXPECT_EQ(f.sky.red, ArDefaultField().sky.red) << "the shared loader takes the line into the package";
}

TEST(FieldLoad, FieldsSharedThroughTheRegistry) {
  DzField a, b;
  ASSERT_EQ(ArShareLoadField(&a, Data("sub.fld").c_str()), 1);
  ASSERT_EQ(ArShareLoadField(&b, Data("sub.fld").c_str()), 1);
  EXPECT_EQ(a.models, b.models);
  EXPECT_EQ(Count("sub.fld", AR_SHARE_FIELD), 2);
  EXPECT_EQ(Count("box.srf", AR_SHARE_SURF), 1) << "parsed once";
  ArShareFreeField(&a);
  EXPECT_EQ(Count("box.srf", AR_SHARE_SURF), 1);
  EXPECT_EQ(b.models[0].id, 21) << "the other user's entries stay";
  ArShareFreeField(&b);
  EXPECT_EQ(Count("sub.fld", AR_SHARE_FIELD), 0);
  EXPECT_EQ(Count("box.srf", AR_SHARE_SURF), 0) << "the last release gives back the entries' resources";
}

}  // namespace
