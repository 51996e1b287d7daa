// A placed field: every entry's world pose is its own pose composed with the field's
// (nested fields compose once more), and from it the two drawing layers, the accessors
// and the three queries that find the region, terrain patch or model at a point.
#include <cstring>

#include "field/field_internal.h"
#include "render/render.h"

namespace {

// Laying a ground picture flat: its own y axis turns down into the ground plane.
constexpr int kLayFlatPitch = -16384;

// Builds the frame of a pose once, so that every entry of a field is composed against the same
// frame rather than converting the field's pose again for each entry.
DzFrame FrameOf(const DzPosAtt* pose) {
  DzFrame frame;
  DzFrameFromPose(&frame, pose);
  return frame;
}

// Null outputs are skipped, so callers may ask for only the id or only the tag.
void ClearTag(int* id, char* tag) {
  if (id) *id = 0;
  if (tag) tag[0] = '\0';
}

// The tag is copied with strcpy, so the caller's buffer must hold DZ_FIELD_NAME bytes, the size of
// every entry's tag array.
void CopyTag(int* id, char* tag, int entryId, const char* entryTag) {
  if (id) *id = entryId;
  if (tag) strcpy(tag, entryTag);
}

// Draws this field's ground pictures, then recurses into nested fields. A nested field's frame is
// its own pose composed onto this frame, so its entries end up composed twice.
void DrawGround(const DzField* field, const DzFrame& frame) {
  for (int i = 0; i < field->groundPictureCount; i++) {
    const DzFieldPicture& e = field->groundPictures[i];
    DzPosAtt flat = e.pose;
    // Only the attitude is turned, about the picture's own axes, which lays it flat as the header
    // describes; the position stays the entry's own before composing.
    DzTurnAttitude(&flat.attitude, &e.pose.attitude, kLayFlatPitch, 0);
    const DzPosAtt world = ArComposeFieldPose(&flat, &frame);
    DzDrawPict3(&e.picture, &world);
  }
  for (int i = 0; i < field->nestedCount; i++) {
    const DzPosAtt placed = ArComposeFieldPose(&field->nested[i].pose, &frame);
    DrawGround(&field->nested[i].field, FrameOf(&placed));
  }
}

// Queued primitives that the work areas cannot hold are dropped; the frame goes on.
void DrawScenery(const DzField* field, const DzFrame& frame) {
  // Models, then terrain patches, then standing pictures, then nested fields. Each entry is placed
  // by composing its pose onto the field frame.
  for (int i = 0; i < field->modelCount; i++) {
    const DzPosAtt world = ArComposeFieldPose(&field->models[i].pose, &frame);
    DzQueueSurf(&field->models[i].model, &world);
  }
  for (int i = 0; i < field->terrainCount; i++) {
    const DzPosAtt world = ArComposeFieldPose(&field->terrains[i].pose, &frame);
    DzDrawTerrain(&field->terrains[i].terrain, &world);
  }
  for (int i = 0; i < field->standingPictureCount; i++) {
    const DzPosAtt world = ArComposeFieldPose(&field->standingPictures[i].pose, &frame);
    DzQueuePict3(&field->standingPictures[i].picture, &world);
  }
  for (int i = 0; i < field->nestedCount; i++) {
    const DzPosAtt placed = ArComposeFieldPose(&field->nested[i].pose, &frame);
    DrawScenery(&field->nested[i].field, FrameOf(&placed));
  }
}

// Moves the point into each region's own axes: subtract the region's world position, then rotate
// by its world attitude. Only x and z are tested against the area. For example, area {-5, -5, 5,
// 5} with the region unrotated at (10, 0, 0) and point (12, 3, 4) gives local (2, 3, 4), which is
// inside. The first match in this field wins before any nested field is searched.
bool RegionAt(int* id, char* tag, const DzField* field, const DzFrame& frame, const DzVector* point) {
  for (int i = 0; i < field->regionCount; i++) {
    const DzFieldRegion& r = field->regions[i];
    const DzPosAtt world = ArComposeFieldPose(&r.pose, &frame);
    const DzFrame axes = FrameOf(&world);
    const DzVector offset = {point->x - world.position.x, point->y - world.position.y, point->z - world.position.z};
    DzVector local;
    DzWorldToBody(&local, &axes, &offset);
    if (local.x >= r.area[0] && local.x <= r.area[2] && local.z >= r.area[1] && local.z <= r.area[3]) {
      CopyTag(id, tag, r.id, r.tag);
      return true;
    }
  }
  for (int i = 0; i < field->nestedCount; i++) {
    const DzPosAtt placed = ArComposeFieldPose(&field->nested[i].pose, &frame);
    if (RegionAt(id, tag, &field->nested[i].field, FrameOf(&placed), point)) return true;
  }
  return false;
}

// Gathers the five outputs so the recursion passes one reference; any member may be null.
struct TerrainAnswer {
  int* id;
  char* tag;
  float* height;
  DzVector* forward;
  DzVector* up;
};

bool TerrainAt(const TerrainAnswer& out, const DzField* field, const DzFrame& frame, const DzVector* point,
               int heading) {
  for (int i = 0; i < field->terrainCount; i++) {
    const DzFieldTerrain& t = field->terrains[i];
    const DzPosAtt world = ArComposeFieldPose(&t.pose, &frame);
    float height;
    // A false result means the point lies outside this patch, so the search moves on to the next
    // one.
    if (!DzTerrainHeightAt(&height, point->x, point->z, &t.terrain, &world)) continue;
    CopyTag(out.id, out.tag, t.id, t.tag);
    if (out.height) *out.height = height;
    // The orientation is computed only when at least one vector was asked for.
    if (out.forward || out.up) {
      DzVector forward, up;
      DzTerrainOrientAt(&forward, &up, point->x, point->z, heading, &t.terrain, &world);
      if (out.forward) *out.forward = forward;
      if (out.up) *out.up = up;
    }
    return true;
  }
  for (int i = 0; i < field->nestedCount; i++) {
    const DzPosAtt placed = ArComposeFieldPose(&field->nested[i].pose, &frame);
    if (TerrainAt(out, &field->nested[i].field, FrameOf(&placed), point, heading)) return true;
  }
  return false;
}

// The first model whose box, grown by margin, holds the point wins. Then nested fields are
// searched in order.
bool ModelAt(int* id, char* tag, const DzField* field, const DzFrame& frame, const DzVector* point, float margin) {
  for (int i = 0; i < field->modelCount; i++) {
    const DzFieldModel& m = field->models[i];
    const DzPosAtt world = ArComposeFieldPose(&m.pose, &frame);
    if (DzPointInSurfBox(&m.model, &world, point, margin)) {
      CopyTag(id, tag, m.id, m.tag);
      return true;
    }
  }
  for (int i = 0; i < field->nestedCount; i++) {
    const DzPosAtt placed = ArComposeFieldPose(&field->nested[i].pose, &frame);
    if (ModelAt(id, tag, &field->nested[i].field, FrameOf(&placed), point, margin)) return true;
  }
  return false;
}

// The pose of entry index of the type, or null for a bad type or index.
const DzPosAtt* EntryPose(const DzField* field, int type, int index) {
  int count;
  if (!DzFieldCount(&count, field, type) || index < 0 || index >= count) return nullptr;
  switch (type) {
    case DZ_FIELD_GROUND_PICTURE:
      return &field->groundPictures[index].pose;
    case DZ_FIELD_MODEL:
      return &field->models[index].pose;
    case DZ_FIELD_STANDING_PICTURE:
      return &field->standingPictures[index].pose;
    case DZ_FIELD_TERRAIN:
      return &field->terrains[index].pose;
    case DZ_FIELD_REGION:
      return &field->regions[index].pose;
    default:
      return &field->nested[index].pose;
  }
}

}  // namespace

// The entry's frame is composed onto the field's frame, and only the resulting position and
// attitude are returned.
DzPosAtt ArComposeFieldPose(const DzPosAtt* entry, const DzFrame* field) {
  DzFrame child, world;
  DzFrameFromPose(&child, entry);
  DzFrameCompose(&world, &child, field);
  return DzPosAtt{world.position, world.attitude};
}

void DzDrawFieldGround(const DzField* field, const DzPosAtt* pose) {
  if (field && pose) DrawGround(field, FrameOf(pose));
}

void DzDrawFieldScenery(const DzField* field, const DzPosAtt* pose) {
  if (field && pose) DrawScenery(field, FrameOf(pose));
}

int DzFieldColours(DzColor* ground, DzColor* sky, const DzField* field) {
  if (!field) return 0;
  if (ground) *ground = field->ground;
  if (sky) *sky = field->sky;
  return 1;
}

// The type is checked even when count is null, so callers can use this to test a type alone.
int DzFieldCount(int* count, const DzField* field, int type) {
  if (!field) return 0;
  int n;
  switch (type) {
    case DZ_FIELD_GROUND_PICTURE:
      n = field->groundPictureCount;
      break;
    case DZ_FIELD_MODEL:
      n = field->modelCount;
      break;
    case DZ_FIELD_STANDING_PICTURE:
      n = field->standingPictureCount;
      break;
    case DZ_FIELD_TERRAIN:
      n = field->terrainCount;
      break;
    case DZ_FIELD_REGION:
      n = field->regionCount;
      break;
    case DZ_FIELD_NESTED:
      n = field->nestedCount;
      break;
    default:
      return 0;
  }
  if (count) *count = n;
  return 1;
}

int DzFieldEntryPose(DzPosAtt* out, const DzField* field, const DzPosAtt* pose, int type, int index) {
  // A null field or pose is treated like a bad type or index: 0, and out is left untouched.
  const DzPosAtt* entry = field && pose ? EntryPose(field, type, index) : nullptr;
  if (!entry) return 0;
  const DzFrame frame = FrameOf(pose);
  if (out) *out = ArComposeFieldPose(entry, &frame);
  return 1;
}

int DzFieldEntryTag(int* id, char* tag, const DzField* field, int type, int index) {
  // EntryPose serves here only to check the type and index; for ground pictures, standing pictures
  // and nested fields, the id and tag are cleared.
  if (!field || !EntryPose(field, type, index)) return 0;
  switch (type) {
    case DZ_FIELD_MODEL:
      CopyTag(id, tag, field->models[index].id, field->models[index].tag);
      break;
    case DZ_FIELD_TERRAIN:
      CopyTag(id, tag, field->terrains[index].id, field->terrains[index].tag);
      break;
    case DZ_FIELD_REGION:
      CopyTag(id, tag, field->regions[index].id, field->regions[index].tag);
      break;
    default:
      ClearTag(id, tag);
      break;
  }
  return 1;
}

int DzFieldRegionAt(int* id, char* tag, const DzField* field, const DzPosAtt* pose, const DzVector* point) {
  // The outputs are cleared first, so a miss or null input leaves id 0 and an empty tag.
  ClearTag(id, tag);
  return field && pose && point && RegionAt(id, tag, field, FrameOf(pose), point) ? 1 : 0;
}

int DzFieldTerrainAt(int* id, char* tag, float* height, DzVector* forward, DzVector* up, const DzField* field,
                     const DzPosAtt* pose, const DzVector* point, int heading) {
  // Id, tag and height start at their "not found" values; a successful TerrainAt overwrites
  // whichever outputs it was given.
  ClearTag(id, tag);
  if (height) *height = 0;
  const TerrainAnswer out = {id, tag, height, forward, up};
  if (field && pose && point && TerrainAt(out, field, FrameOf(pose), point, heading)) return 1;
  // On a miss, the vectors are those of a level attitude with the given heading, so callers still
  // get a usable orientation.
  DzVector level, straightUp;
  const DzAttitude attitude = {heading, 0, 0};
  DzAttitudeToVectors(&level, &straightUp, &attitude);
  if (forward) *forward = level;
  if (up) *up = straightUp;
  return 0;
}

int DzFieldModelAt(int* id, char* tag, const DzField* field, const DzPosAtt* pose, const DzVector* point,
                   float margin) {
  // The outputs are cleared before the search, so a miss or null input leaves id 0 and an empty
  // tag.
  ClearTag(id, tag);
  return field && pose && point && ModelAt(id, tag, field, FrameOf(pose), point, margin) ? 1 : 0;
}
