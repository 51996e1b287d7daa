// Reading SURF model text into a model record: the bar splitter that cuts physical lines
// into logical lines, the header, the model- and face-level statements, the building of
// the model's four heap arrays from the parse lists kept in the block pool, and the
// processing done once per load (face and vertex normals, orientation, colour grouping).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/files.h"
#include "memory/memory.h"
#include "surf/surf.h"

namespace {

enum {
  PHYSICAL_LINE = 256,  // DzReadLine buffer: at most 255 characters a piece
  LOGICAL_LINE = 79,    // characters of one logical line; the rest continues as the next
  MAX_WORDS = 127,
};

const char* const kModelKeywords[] = {"BLK", "EBK", "R", "V", "F", "B", "E", nullptr};
enum { MODEL_BLK, MODEL_EBK, MODEL_REM, MODEL_VERTEX, MODEL_FACE, MODEL_UNSHADED, MODEL_END };

const char* const kFaceKeywords[] = {"BLK", "EBK", "C", "N", "V", "B", "E", nullptr};
enum { FACE_BLK, FACE_EBK, FACE_COLOUR, FACE_NORMAL, FACE_INDICES, FACE_UNSHADED, FACE_END };

// --- bar splitter ---------------------------------------------------------------------------------
// The physical line being cut into logical lines and where the next one starts. pending is
// 1 while the line still owes a logical line (an empty physical line gives one empty
// logical line). Reset at the start of every load; render thread only.
struct BarSplitter {
  char physical[PHYSICAL_LINE];
  int position;
  int pending;
};

BarSplitter bars;

void ResetBars() {
  bars.physical[0] = '\0';
  bars.position = 0;
  bars.pending = 0;
}

// Copies the next logical line into out (LOGICAL_LINE + 1 bytes); false at the end of the
// text. A '|' ends a logical line and is dropped; a logical line also ends after its 79th
// character, and the rest of the physical line continues as the next one.
bool NextLogicalLine(char* out) {
  if (!bars.pending) {
    if (!DzReadLine(bars.physical, PHYSICAL_LINE)) return false;
    bars.position = 0;
    bars.pending = 1;
  }
  const char* in = bars.physical + bars.position;
  int length = 0;
  while (length < LOGICAL_LINE && in[length] != '\0' && in[length] != '|') length++;
  memcpy(out, in, size_t(length));
  out[length] = '\0';
  bars.position += length;
  if (bars.physical[bars.position] == '|') {
    bars.position++;
  } else if (bars.physical[bars.position] == '\0') {
    bars.pending = 0;
  }
  return true;
}

// One statement: the logical line split into words in place.
struct Statement {
  char text[LOGICAL_LINE + 1];
  char* words[MAX_WORDS + 1];
  int count;
};

// The next logical line that holds a statement: lines without words and lines whose very
// first character is '#' are skipped. False at the end of the text.
bool NextStatement(Statement* statement) {
  for (;;) {
    if (!NextLogicalLine(statement->text)) return false;
    if (statement->text[0] == '#') continue;
    DzSplitWords(&statement->count, statement->words, MAX_WORDS, statement->text);
    if (statement->count > 0) return true;
  }
}

// --- numbers -------------------------------------------------------------------------------------
// A vertex index: anything outside 0..INT_MAX can never name a vertex.
bool ReadIndex(const char* word, int* out) {
  long value = strtol(word, nullptr, 10);
  if (value < 0 || value > long(INT32_MAX)) return false;
  *out = int(value);
  return true;
}

// The 15-bit colour number: green in the high five bits, red in the middle, blue low.
DzColor ColourFromNumber(const char* word) {
  long value = strtol(word, nullptr, 10);
  if (value > long(INT32_MAX)) value = INT32_MAX;
  if (value < long(INT32_MIN)) value = INT32_MIN;
  int n = int(value);
  return DzColor{((n >> 10) & 31) * 255 / 31, ((n >> 5) & 31) * 255 / 31, (n & 31) * 255 / 31};
}

// --- parse lists (block pool) ---------------------------------------------------------------------
struct VertexNode {
  DzVector position;
  int smooth;
  VertexNode* next;
};

struct IndexNode {
  int index;
  IndexNode* next;
};

// face.indices points at a pool array of face.vertexCount indices until the model is built.
struct FaceNode {
  DzSurfFace face;
  FaceNode* next;
};

struct ParsedModel {
  VertexNode* firstVertex;
  VertexNode* lastVertex;
  int vertexCount;
  FaceNode* firstFace;
  FaceNode* lastFace;
  int faceCount;
  int indexCount;  // over all faces
};

enum ParseResult { PARSE_FAILED, PARSE_COMPLETE, PARSE_NO_END };

// The parse lists live in the block pool, whose size bounds the model a file can hold.
bool PoolFull() {
  DzLoadFailure("the model is larger than the parse pool (%d MB) holds", DZ_POOL_BLOCKS * DZ_POOL_BLOCK_SIZE >> 20);
  return false;
}

// The coordinates in words first to first + count - 1; false, reported, when one is no
// coordinate.
bool ReadCoordinates(float* out, const Statement& statement, int first, int count) {
  for (int i = 0; i < count; i++) {
    if (!DzWordCoordinate(&out[i], statement.words[first + i])) {
      DzLoadFailure("%s: %s is no coordinate (a number within 1e9)", statement.words[0], statement.words[first + i]);
      return false;
    }
  }
  return true;
}

bool ParseVertex(ParsedModel* parsed, const Statement& statement) {
  if (statement.count < 4) {
    DzLoadFailure("V needs three coordinates");
    return false;
  }
  if (parsed->vertexCount >= INT32_MAX - 1) return PoolFull();
  VertexNode* node = static_cast<VertexNode*>(DzPoolAlloc(1, sizeof(VertexNode)));
  if (!node) return PoolFull();
  float position[3];
  if (!ReadCoordinates(position, statement, 1, 3)) return false;
  node->position = DzVector{position[0], position[1], position[2]};
  node->smooth = statement.count >= 5 && statement.words[4][0] == 'R';
  node->next = nullptr;
  if (parsed->lastVertex)
    parsed->lastVertex->next = node;
  else
    parsed->firstVertex = node;
  parsed->lastVertex = node;
  parsed->vertexCount++;
  return true;
}

// The N line: a reference point and a normal, which counts as given when one of its
// components exceeds 0.0001 in magnitude.
bool ParseNormal(DzSurfFace* face, const Statement& statement) {
  if (statement.count < 7) {
    DzLoadFailure("N needs a point and a normal, six numbers");
    return false;
  }
  float v[6];
  if (!ReadCoordinates(v, statement, 1, 6)) return false;
  face->point = DzVector{v[0], v[1], v[2]};
  DzVector raw = {v[3], v[4], v[5]};
  if (raw.x > DzEpsilon || raw.x < -DzEpsilon || raw.y > DzEpsilon || raw.y < -DzEpsilon ||
      raw.z > DzEpsilon || raw.z < -DzEpsilon) {
    face->normal = raw;
    DzNormalize(&face->normal, &raw);
    face->normalGiven = 1;
  } else {
    face->normal = DzVector{0, 0, 0};
    face->normalGiven = 0;
  }
  return true;
}

// A face block, from the line after F to its E line. Indices collect in a pool list and
// become one pool array, in file order, at the E line.
bool ParseFace(ParsedModel* parsed, Statement* statement) {
  DzSurfFace face = {};
  IndexNode* first = nullptr;
  IndexNode* last = nullptr;
  int count = 0;
  for (;;) {
    if (!NextStatement(statement)) {
      DzLoadFailure("the text ends inside a face");
      return false;
    }
    int keyword;
    if (!DzMatchKeyword(&keyword, statement->words[0], kFaceKeywords)) {
      DzLoadFailure("%s is no statement of a face", statement->words[0]);
      return false;
    }
    switch (keyword) {
      case FACE_BLK:
      case FACE_EBK:
        break;
      case FACE_COLOUR:
        if (statement->count < 2) {
          DzLoadFailure("C needs a colour number");
          return false;
        }
        face.colour = ColourFromNumber(statement->words[1]);
        break;
      case FACE_NORMAL:
        if (!ParseNormal(&face, *statement)) return false;
        break;
      case FACE_INDICES:
        for (int w = 1; w < statement->count; w++) {
          IndexNode* node = static_cast<IndexNode*>(DzPoolAlloc(1, sizeof(IndexNode)));
          if (!node || count == INT32_MAX || parsed->indexCount > INT32_MAX - count - 1) return PoolFull();
          if (!ReadIndex(statement->words[w], &node->index)) {
            DzLoadFailure("V: %s is no vertex number", statement->words[w]);
            return false;
          }
          node->next = nullptr;
          if (last)
            last->next = node;
          else
            first = node;
          last = node;
          count++;
        }
        break;
      case FACE_UNSHADED:
        face.unshaded = 1;
        break;
      case FACE_END: {
        if (count == 0) {
          DzLoadFailure("a face without vertices");
          return false;
        }
        int* indices = static_cast<int*>(DzPoolAlloc(count, sizeof(int)));
        FaceNode* node = static_cast<FaceNode*>(DzPoolAlloc(1, sizeof(FaceNode)));
        if (!indices || !node || parsed->faceCount == INT32_MAX) return PoolFull();
        int i = 0;
        for (IndexNode* n = first; n; n = n->next) indices[i++] = n->index;
        // A closing repeat of the first vertex is not stored; a lone index is its own
        // first and last and stays.
        if (count > 1 && indices[0] == indices[count - 1]) count--;
        face.vertexCount = count;
        face.indices = indices;
        node->face = face;
        node->next = nullptr;
        if (parsed->lastFace)
          parsed->lastFace->next = node;
        else
          parsed->firstFace = node;
        parsed->lastFace = node;
        parsed->faceCount++;
        parsed->indexCount += count;
        return true;
      }
    }
  }
}

// The header and the model-level statements up to E.
ParseResult ParseModel(ParsedModel* parsed) {
  Statement statement;
  const bool read = NextLogicalLine(statement.text);
  if (read) DzUpperCase(statement.text);
  if (!read || strncmp(statement.text, "SURF", 4) != 0) {
    DzLoadFailure("not a SURF model: the first line is not SURF");
    return PARSE_FAILED;
  }
  for (;;) {
    if (!NextStatement(&statement)) return PARSE_NO_END;
    int keyword;
    if (!DzMatchKeyword(&keyword, statement.words[0], kModelKeywords)) {
      DzLoadFailure("%s is no statement of a SURF model", statement.words[0]);
      return PARSE_FAILED;
    }
    switch (keyword) {
      case MODEL_VERTEX:
        if (!ParseVertex(parsed, statement)) return PARSE_FAILED;
        break;
      case MODEL_FACE:
        if (!ParseFace(parsed, &statement)) return PARSE_FAILED;
        break;
      case MODEL_END:
        return PARSE_COMPLETE;
      default:  // BLK, EBK, REM and B lines are accepted and ignored
        break;
    }
  }
}

// --- building the model ---------------------------------------------------------------------------
// count entries of size bytes from the heap; no block for a count of 0. False when the
// size would overflow or memory runs out.
bool AllocArray(void** out, int count, size_t size) {
  *out = nullptr;
  if (count <= 0) return count == 0;
  if (size_t(count) > SIZE_MAX / size) return false;
  *out = DzAlloc(size_t(count) * size);
  return *out != nullptr;
}

void FreeArrays(DzSurfModel* model) {
  if (model->indices) DzFree(model->indices);
  if (model->work) DzFree(model->work);
  if (model->vertices) DzFree(model->vertices);
  if (model->faces) DzFree(model->faces);
}

// Box corner k: x from the maximum when bit 0 of k is set, y when bit 1, z when bit 2.
// A model without vertices has all corners at the origin.
void SetBox(DzSurfModel* model) {
  DzVector lo = {0, 0, 0}, hi = {0, 0, 0};
  for (int i = 0; i < model->vertexCount; i++) {
    const DzVector& p = model->vertices[i].position;
    if (i == 0) {
      lo = hi = p;
      continue;
    }
    if (p.x < lo.x) lo.x = p.x;
    if (p.y < lo.y) lo.y = p.y;
    if (p.z < lo.z) lo.z = p.z;
    if (p.x > hi.x) hi.x = p.x;
    if (p.y > hi.y) hi.y = p.y;
    if (p.z > hi.z) hi.z = p.z;
  }
  for (int k = 0; k < 8; k++)
    model->corners[k] = DzVector{(k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z};
}

// The four heap arrays from the parse lists. Fails, freeing what it allocated, when memory
// runs out or a face names a vertex the model does not have.
bool BuildModel(DzSurfModel* model, const ParsedModel& parsed) {
  *model = DzSurfModel{};
  model->vertexCount = parsed.vertexCount;
  model->faceCount = parsed.faceCount;
  void* vertices;
  void* work;
  void* faces;
  void* indices;
  bool ok = AllocArray(&vertices, parsed.vertexCount, sizeof(DzSurfVertex));
  model->vertices = static_cast<DzSurfVertex*>(vertices);
  ok = AllocArray(&work, parsed.vertexCount, sizeof(DzSurfVertex)) && ok;
  model->work = static_cast<DzSurfVertex*>(work);
  ok = AllocArray(&faces, parsed.faceCount, sizeof(DzSurfFace)) && ok;
  model->faces = static_cast<DzSurfFace*>(faces);
  ok = AllocArray(&indices, parsed.indexCount, sizeof(int)) && ok;
  model->indices = static_cast<int*>(indices);
  if (!ok) {
    DzLoadFailure("no memory for a model of %d vertices and %d faces", parsed.vertexCount, parsed.faceCount);
    FreeArrays(model);
    return false;
  }

  int v = 0;
  for (const VertexNode* node = parsed.firstVertex; node; node = node->next, v++) {
    model->vertices[v].position = node->position;
    model->vertices[v].normal = DzVector{0, 0, 0};
    model->vertices[v].smooth = node->smooth;
    model->work[v] = model->vertices[v];
  }
  int f = 0;
  int* next = model->indices;
  for (const FaceNode* node = parsed.firstFace; node; node = node->next, f++) {
    DzSurfFace& face = model->faces[f];
    face = node->face;
    for (int i = 0; i < face.vertexCount; i++) {
      if (face.indices[i] >= parsed.vertexCount) {
        DzLoadFailure("face %d names vertex %d of a model of %d vertices, numbered from 0", f + 1, face.indices[i], parsed.vertexCount);
        FreeArrays(model);
        return false;
      }
      next[i] = face.indices[i];
    }
    face.indices = next;
    next += face.vertexCount;
  }
  SetBox(model);
  return true;
}

// --- load-time processing --------------------------------------------------------------------------
// Scratch arrays come from the block pool under a mark and go back at once; when the pool
// is exhausted the step is skipped for that face or vertex and the load still succeeds.

// Normals collected per vertex. A real vertex joins a handful of faces; the cap bounds the
// pairwise comparisons for a vertex that a hostile file shares among thousands of faces.
enum { MAX_COLLECTED = 64 };

// The face's vertex positions in index order, from the pool under the mark stored in
// block and used. Null when the pool is exhausted.
DzVector* GatherPoints(const DzSurfModel* model, const DzSurfFace& face, int* block, int* used) {
  DzVector* points = static_cast<DzVector*>(DzPoolAllocMark(block, used, face.vertexCount, sizeof(DzVector)));
  if (!points) return nullptr;
  for (int i = 0; i < face.vertexCount; i++) points[i] = model->vertices[face.indices[i]].position;
  return points;
}

// Faces without a given normal get the normalised DzPolygonNormal of their vertices; a
// face that has none (under three vertices, all corners degenerate) keeps a zero normal.
void ComputeFaceNormals(DzSurfModel* model) {
  for (int f = 0; f < model->faceCount; f++) {
    DzSurfFace& face = model->faces[f];
    if (face.normalGiven) continue;
    face.normal = DzVector{0, 0, 0};
    if (face.vertexCount < 3) continue;
    int block, used;
    DzVector* points = GatherPoints(model, face, &block, &used);
    if (!points) continue;
    DzVector raw;
    if (DzPolygonNormal(&raw, face.vertexCount, points)) DzNormalize(&face.normal, &raw);
    DzPoolRelease(block, used);
  }
}

bool Differs(const DzVector& a, const DzVector& b) {
  return std::fabs(a.x - b.x) > DzEpsilon || std::fabs(a.y - b.y) > DzEpsilon || std::fabs(a.z - b.z) > DzEpsilon;
}

// A vertex normal sums the given normals of the faces around the vertex, in face order,
// leaving out a normal that repeats one already taken (within 0.0001 per component) or
// turns away from one (negative dot product). The faces of each vertex are listed once,
// in face order, so that the work is linear in the index count rather than in vertices
// times faces.
void ComputeVertexNormals(DzSurfModel* model) {
  int vertexCount = model->vertexCount;
  int listed = 0;
  for (int f = 0; f < model->faceCount; f++)
    if (model->faces[f].normalGiven) listed += model->faces[f].vertexCount;
  if (vertexCount == 0 || listed == 0) return;

  int block, used;
  int* start = static_cast<int*>(DzPoolAllocMark(&block, &used, vertexCount + 1, sizeof(int)));
  int* end = static_cast<int*>(DzPoolAlloc(vertexCount, sizeof(int)));
  int* faceOf = static_cast<int*>(DzPoolAlloc(listed, sizeof(int)));
  if (!start || !end || !faceOf) {
    DzPoolRelease(block, used);
    return;
  }
  for (int v = 0; v <= vertexCount; v++) start[v] = 0;
  for (int f = 0; f < model->faceCount; f++) {
    const DzSurfFace& face = model->faces[f];
    if (!face.normalGiven) continue;
    for (int i = 0; i < face.vertexCount; i++) start[face.indices[i] + 1]++;
  }
  for (int v = 1; v <= vertexCount; v++) start[v] += start[v - 1];
  for (int v = 0; v < vertexCount; v++) end[v] = start[v];
  for (int f = 0; f < model->faceCount; f++) {
    const DzSurfFace& face = model->faces[f];
    if (!face.normalGiven) continue;
    for (int i = 0; i < face.vertexCount; i++) {
      int v = face.indices[i];
      // Faces arrive in order, so a face naming the vertex twice is the list's last entry.
      if (end[v] > start[v] && faceOf[end[v] - 1] == f) continue;
      faceOf[end[v]++] = f;
    }
  }

  for (int v = 0; v < vertexCount; v++) {
    DzVector collected[MAX_COLLECTED];
    int taken = 0;
    DzVector sum = {0, 0, 0};
    for (int k = start[v]; k < end[v] && taken < MAX_COLLECTED; k++) {
      const DzVector& normal = model->faces[faceOf[k]].normal;
      bool take = true;
      for (int c = 0; take && c < taken; c++)
        take = Differs(normal, collected[c]) && DzDot(&normal, &collected[c]) >= 0;
      if (!take) continue;
      collected[taken++] = normal;
      sum = DzVector{sum.x + normal.x, sum.y + normal.y, sum.z + normal.z};
    }
    model->vertices[v].normal = DzVector{0, 0, 0};
    DzNormalize(&model->vertices[v].normal, &sum);
  }
  DzPoolRelease(block, used);
}

// Faces with a given normal are turned to run counter-clockwise about it.
void OrientFaces(DzSurfModel* model) {
  for (int f = 0; f < model->faceCount; f++) {
    DzSurfFace& face = model->faces[f];
    if (!face.normalGiven) continue;
    int block, used;
    DzVector* points = GatherPoints(model, face, &block, &used);
    if (!points) continue;
    if (DzPolygonWinding(face.vertexCount, points, &face.normal) == 1)
      std::reverse(face.indices, face.indices + face.vertexCount);
    DzPoolRelease(block, used);
  }
}

bool SameColour(const DzColor& a, const DzColor& b) {
  return a.green == b.green && a.red == b.red && a.blue == b.blue;
}

bool ColourBefore(const DzColor& a, const DzColor& b) {
  if (a.green != b.green) return a.green < b.green;
  if (a.red != b.red) return a.red < b.red;
  return a.blue < b.blue;
}

// A leftist max-heap of face positions, nodes linked by index (-1 for none).
struct HeapNode {
  int position;
  int rank;  // length of the right spine
  int left, right;
};

int Rank(const HeapNode* nodes, int n) { return n < 0 ? 0 : nodes[n].rank; }

// Right spines are logarithmic in the heap size, and so is the recursion.
int MergeHeaps(HeapNode* nodes, int a, int b) {
  if (a < 0) return b;
  if (b < 0) return a;
  if (nodes[a].position < nodes[b].position) std::swap(a, b);
  nodes[a].right = MergeHeaps(nodes, nodes[a].right, b);
  if (Rank(nodes, nodes[a].left) < Rank(nodes, nodes[a].right)) std::swap(nodes[a].left, nodes[a].right);
  nodes[a].rank = Rank(nodes, nodes[a].right) + 1;
  return a;
}

// Colour grouping: for i from 0 to faceCount - 2, when face i+1 lacks the colour of face
// i, the last face from i+2 on that has it is swapped (whole records) into place i+1.
// Searching backwards for every i would be quadratic; instead each colour keeps a heap of
// the positions that held it, stale entries (positions that since lost the colour, or
// that lie at or before i+1) being dropped when they surface, so the top is the face the
// backward search would find. Skipped when the pool cannot hold the heaps.
void GroupColours(DzSurfModel* model) {
  int count = model->faceCount;
  if (count < 3) return;  // no face lies beyond i + 1
  DzSurfFace* faces = model->faces;
  int block, used;
  int* order = static_cast<int*>(DzPoolAllocMark(&block, &used, count, sizeof(int)));
  int* group = static_cast<int*>(DzPoolAlloc(count, sizeof(int)));  // colour group per position
  int* roots = static_cast<int*>(DzPoolAlloc(count, sizeof(int)));
  // One node per position plus one per swap (at most count - 1).
  HeapNode* nodes = static_cast<HeapNode*>(DzPoolAlloc(count, 2 * sizeof(HeapNode)));
  if (!order || !group || !roots || !nodes) {
    DzPoolRelease(block, used);
    return;
  }
  for (int i = 0; i < count; i++) order[i] = i;
  std::sort(order, order + count, [faces](int a, int b) { return ColourBefore(faces[a].colour, faces[b].colour); });
  int groups = 0;
  for (int k = 0; k < count; k++) {
    if (k == 0 || !SameColour(faces[order[k]].colour, faces[order[k - 1]].colour)) roots[groups++] = -1;
    group[order[k]] = groups - 1;
  }
  for (int p = 0; p < count; p++) {
    nodes[p] = HeapNode{p, 1, -1, -1};
    roots[group[p]] = MergeHeaps(nodes, roots[group[p]], p);
  }
  int nextNode = count;
  for (int i = 0; i + 1 < count; i++) {
    int colour = group[i];
    if (group[i + 1] == colour) continue;
    int top = roots[colour];
    while (top >= 0 && nodes[top].position > i + 1 && group[nodes[top].position] != colour)
      top = MergeHeaps(nodes, nodes[top].left, nodes[top].right);
    roots[colour] = top;
    if (top < 0 || nodes[top].position <= i + 1) continue;
    int j = nodes[top].position;
    int displaced = group[i + 1];
    std::swap(faces[i + 1], faces[j]);
    group[i + 1] = colour;
    group[j] = displaced;
    roots[colour] = MergeHeaps(nodes, nodes[top].left, nodes[top].right);
    nodes[nextNode] = HeapNode{j, 1, -1, -1};
    roots[displaced] = MergeHeaps(nodes, roots[displaced], nextNode++);
  }
  DzPoolRelease(block, used);
}

// Once per successful parse. Grouping comes last: it moves whole face records.
void ProcessModel(DzSurfModel* model) {
  ComputeFaceNormals(model);
  ComputeVertexNormals(model);
  OrientFaces(model);
  GroupColours(model);
}

// Parses the text of the source on top of the stack and, on success, fills the record.
// The block pool lives for this call only.
int LoadFromSource(DzSurfModel* model) {
  ResetBars();
  DzPoolInit();
  ParsedModel parsed = {};
  int result = 0;
  switch (ParseModel(&parsed)) {
    case PARSE_COMPLETE: {
      DzSurfModel built;
      if (BuildModel(&built, parsed)) {
        ProcessModel(&built);
        *model = built;
        result = 1;
      }
      break;
    }
    case PARSE_NO_END:
      fputs("Warning : Missing END Directive\n", stderr);
      *model = DzSurfModel{};
      result = 1;
      break;
    case PARSE_FAILED:
      break;
  }
  DzPoolFreeAll();
  ResetBars();
  return result;
}

}  // namespace

int DzLoadSurfFile(DzSurfModel* model, const char* name) { return DzParseFile(model, name, LoadFromSource); }

int DzLoadSurfLines(DzSurfModel* model, const char* const* lines) { return DzParseLines(model, lines, LoadFromSource); }

void DzFreeSurf(DzSurfModel* model) {
  if (!model) return;
  FreeArrays(model);
  *model = DzSurfModel{};
}
