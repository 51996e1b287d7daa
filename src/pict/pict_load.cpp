// Reading PICT2 text into a picture record: the header, the picture- and element-level
// statements collected as lists in the block pool, and the one heap block that the
// finished picture owns (elements first, then every element's points).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "files/files.h"
#include "memory/memory.h"
#include "pict/pict.h"

namespace {

enum {
  LINE_BUFFER = 78,  // DzReadLine buffer: at most 77 characters a piece
  MAX_WORDS = 15,
};

const char* const kPictureKeywords[] = {"PST", "PLL", "LSQ", "PLG", "ENDPICT", "REM", nullptr};
enum { PICT_DOTS, PICT_POLYLINE, PICT_PAIRS, PICT_POLYGON, PICT_END, PICT_REM };

const char* const kElementKeywords[] = {"COL", "VER", "DST", "ENDO", nullptr};
enum { ELEMENT_COLOUR, ELEMENT_VERTEX, ELEMENT_DISTANCE, ELEMENT_END };

using Statement = DzStatement<LINE_BUFFER, MAX_WORDS>;

// --- parse lists (block pool) -------------------------------------------------------------------------
struct PointNode {
  DzPictPoint point;
  PointNode* next;
};

struct ElementNode {
  DzPictElement element;  // pointCount counts the list; points is set when the block is built
  PointNode* firstPoint;
  PointNode* lastPoint;
  ElementNode* next;
};

struct ParsedPicture {
  ElementNode* first;
  ElementNode* last;
  int elementCount;
  int64_t pointCount;  // over all elements
};

// The parse lists live in the block pool, whose size bounds the picture a file can hold.
bool PoolFull() {
  DzLoadFailure("the picture is larger than the parse pool (%d MB) holds", DZ_POOL_BLOCKS * DZ_POOL_BLOCK_SIZE >> 20);
  return false;
}

bool AddPoint(ParsedPicture* parsed, ElementNode* element, const Statement& statement) {
  if (statement.count < 3) {
    DzLoadFailure("VER needs two coordinates");
    return false;
  }
  PointNode* node = static_cast<PointNode*>(DzPoolAlloc(1, sizeof(PointNode)));
  if (!node || element->element.pointCount == INT32_MAX) return PoolFull();
  for (int i = 1; i <= 2; i++) {
    if (!DzWordCoordinate(i == 1 ? &node->point.x : &node->point.y, statement.words[i])) {
      DzLoadFailure("VER: %s is no coordinate (a number within 1e9)", statement.words[i]);
      return false;
    }
  }
  node->next = nullptr;
  if (element->lastPoint)
    element->lastPoint->next = node;
  else
    element->firstPoint = node;
  element->lastPoint = node;
  element->element.pointCount++;
  parsed->pointCount++;
  return true;
}

// One element block, from the line after its keyword to its ENDO line.
bool ParseElement(ParsedPicture* parsed, int kind, Statement* statement) {
  ElementNode* node = static_cast<ElementNode*>(DzPoolAlloc(1, sizeof(ElementNode)));
  if (!node || parsed->elementCount == INT32_MAX) return PoolFull();
  memset(node, 0, sizeof *node);
  node->element.kind = kind;
  node->element.distance = DZ_PICT_DEFAULT_DISTANCE;
  node->element.colour = DzColor{255, 255, 255};
  for (;;) {
    if (!statement->Read()) {
      DzLoadFailure("the text ends inside an element");
      return false;
    }
    int keyword;
    if (!DzMatchKeyword(&keyword, statement->words[0], kElementKeywords)) {
      DzLoadFailure("%s is no statement of an element", statement->words[0]);
      return false;
    }
    switch (keyword) {
      case ELEMENT_COLOUR:
        if (statement->count < 4) {
          DzLoadFailure("COL needs red, green and blue");
          return false;
        }
        node->element.colour =
            DzColorRgb(DzWordInt(statement->words[1]), DzWordInt(statement->words[2]), DzWordInt(statement->words[3]));
        break;
      case ELEMENT_VERTEX:
        if (!AddPoint(parsed, node, *statement)) return false;
        break;
      case ELEMENT_DISTANCE:
        if (statement->count < 2) {
          DzLoadFailure("DST needs a distance");
          return false;
        }
        node->element.distance = float(DzWordFloat(statement->words[1]));
        break;
      case ELEMENT_END:
        if (parsed->last)
          parsed->last->next = node;
        else
          parsed->first = node;
        parsed->last = node;
        parsed->elementCount++;
        return true;
    }
  }
}

// The header and the picture-level statements up to ENDPICT.
bool ParsePicture(ParsedPicture* parsed) {
  Statement statement;
  const bool read = DzReadLine(statement.text, LINE_BUFFER) != nullptr;
  if (read) DzUpperCase(statement.text);
  if (!read || strncmp(statement.text, "PICT2", 5) != 0) {
    DzLoadFailure("not a picture: the first line is not PICT2");
    return false;
  }
  for (;;) {
    if (!statement.Read()) {
      DzLoadFailure("the text ends before ENDPICT");
      return false;
    }
    int keyword;
    if (!DzMatchKeyword(&keyword, statement.words[0], kPictureKeywords)) {
      DzLoadFailure("%s is no statement of a picture", statement.words[0]);
      return false;
    }
    switch (keyword) {
      case PICT_END:
        return true;
      case PICT_REM:
        break;
      default:  // the four element keywords, whose indices are the element kinds
        if (!ParseElement(parsed, keyword, &statement)) return false;
        break;
    }
  }
}

// --- building the picture ------------------------------------------------------------------------------
// The block and the bounding rectangle. A picture without points has a zero rectangle, and
// an element without points is centred on its origin.
bool BuildPicture(DzPicture* picture, const ParsedPicture& parsed) {
  const size_t elementBytes = size_t(parsed.elementCount) * sizeof(DzPictElement);
  const size_t bytes = elementBytes + size_t(parsed.pointCount) * sizeof(DzPictPoint);
  *picture = DzPicture{};
  if (bytes > 0) {
    picture->elements = static_cast<DzPictElement*>(DzAlloc(bytes));
    if (!picture->elements) {
      DzLoadFailure("no memory for a picture of %d elements", parsed.elementCount);
      return false;
    }
  }
  picture->count = parsed.elementCount;
  DzPictPoint* points = reinterpret_cast<DzPictPoint*>(reinterpret_cast<char*>(picture->elements) + elementBytes);
  float minX = 2147483648.0f, minY = 2147483648.0f, maxX = -2147483648.0f, maxY = -2147483648.0f;
  int e = 0;
  for (const ElementNode* node = parsed.first; node; node = node->next, e++) {
    DzPictElement& element = picture->elements[e];
    element = node->element;
    element.points = points;
    double sumX = 0, sumY = 0;
    for (const PointNode* p = node->firstPoint; p; p = p->next) {
      *points++ = p->point;
      sumX += p->point.x;
      sumY += p->point.y;
      if (p->point.x < minX) minX = p->point.x;
      if (p->point.y < minY) minY = p->point.y;
      if (p->point.x > maxX) maxX = p->point.x;
      if (p->point.y > maxY) maxY = p->point.y;
    }
    element.centreX = element.pointCount > 0 ? float(sumX / element.pointCount) : 0.0f;
    element.centreY = element.pointCount > 0 ? float(sumY / element.pointCount) : 0.0f;
  }
  if (parsed.pointCount > 0) {
    picture->minX = minX;
    picture->minY = minY;
    picture->maxX = maxX;
    picture->maxY = maxY;
    picture->width = maxX - minX;
    picture->height = maxY - minY;
  }
  return true;
}

// Parses the text of the source on top of the stack and, on success, fills the record.
// The block pool lives for this call only.
int LoadFromSource(DzPicture* picture) {
  DzPoolInit();
  ParsedPicture parsed = {};
  int result = 0;
  DzPicture built;
  if (ParsePicture(&parsed) && BuildPicture(&built, parsed)) {
    *picture = built;
    result = 1;
  }
  DzPoolFreeAll();
  return result;
}

}  // namespace

int DzLoadPictFile(DzPicture* picture, const char* name) { return DzParseFile(picture, name, LoadFromSource); }

int DzLoadPictLines(DzPicture* picture, const char* const* lines) {
  return DzParseLines(picture, lines, LoadFromSource);
}

void DzFreePict(DzPicture* picture) {
  if (!picture) return;
  if (picture->elements) DzFree(picture->elements);
  *picture = DzPicture{};
}
