// The DYNAMODEL loader: a header line, node definitions (SRF, PLG, LIN blocks), packages,
// and END, which links the definitions into a tree and builds the model. Definitions live
// in heap scratch until the build: FIL loads nested SURF files, whose loader resets the
// block pool. A failed load leaves an empty model and releases every SURF part it loaded.
#include <cstdio>
#include <cstring>

#include "cache/cache.h"
#include "dynamodel/dynamodel_internal.h"
#include "files/files.h"
#include "memory/memory.h"

enum { kLineSize = 160, kMaxWords = 15, kNameSize = 80, kPathSize = 256 };

static const char* const kTopKeywords[] = {"END", "SRF", "PLG", "LIN", "PCK", nullptr};
enum { tEND, tSRF, tPLG, tLIN, tPCK };

// Keywords 0-9 are every kind's; 10 and 11 the kind's own geometry statements.
static const char* const kSurfKeywords[] = {"END", "CNT", "NCH", "CLD", "COL", "REL",
                                            "NST", "STA", "POS", "CLA", "FIL", nullptr};
static const char* const kPolygonKeywords[] = {"END", "CNT", "NCH", "CLD", "COL", "REL", "NST",
                                               "STA", "POS", "CLA", "NVT", "VTX", nullptr};
static const char* const kLineKeywords[] = {"END", "CNT", "NCH", "CLD", "COL", "REL",
                                            "NST", "STA", "POS", "CLA", "VTX", nullptr};
enum { dEND, dCNT, dNCH, dCLD, dCOL, dREL, dNST, dSTA, dPOS, dCLA, dGEOMETRY, dVTX };
// The words (keyword included) each statement needs; a shorter line is passed over.
static const int kWordsNeeded[] = {1, 4, 2, 2, 4, 2, 1, 7, 7, 2};

static const char* const kRelations[] = {"DEP", "IND", "TOP", nullptr};

// One node definition as read, until the build turns it into a node.
struct NodeDef {
  NodeDef* next;  // file order
  char name[kNameSize];
  int kind;
  int childDeclared, childAllocated, childCount;  // NCH's count, room, CLD lines read
  char (*children)[kNameSize];
  DzPosAtt basePose;
  int visible;
  int relation;
  DzColor colour;
  int nodeClass;
  DzVector pivot;
  int stateCount;
  ArDynState states[AR_DYN_MAX_STATES];
  int hasGeometry;  // FIL, NVT or VTX read; the geometry below is the definition's until built
  DzSurfModel surf;
  int vertexDeclared, vertexAllocated, vertexCount;  // NVT's count, room, VTX lines read
  DzVector* vertices;
  DzVector line[2];
  NodeDef* parent;
  int index;  // the node's index once built, -1 before
};

using Statement = DzStatement<kLineSize, kMaxWords>;

enum { kEndOfText = -1, kUnknown = 0, kMatched = 1 };

// The next line with words: kMatched (*key set), kUnknown or kEndOfText.
static int NextStatement(Statement* st, int* key, const char* const* table) {
  if (!st->Read()) return kEndOfText;
  return DzMatchKeyword(key, st->Word(0), table) ? kMatched : kUnknown;
}

// --- numbers ---------------------------------------------------------------------------------------
// x y z from word first on; false when one is not a coordinate (beyond +-1e9, or nan).
static bool WordVector(DzVector* out, const Statement& st, int first) {
  return DzWordCoordinate(&out->x, st.Word(first)) && DzWordCoordinate(&out->y, st.Word(first + 1)) &&
         DzWordCoordinate(&out->z, st.Word(first + 2));
}

// x y z h p b [v], from word 1 on: a state or the base pose. Angles wrap as binary angles do.
static bool WordPose(DzPosAtt* pose, int* visible, const Statement& st) {
  if (!WordVector(&pose->position, st, 1)) return false;
  pose->attitude = {DzWordInt(st.Word(4)), DzWordInt(st.Word(5)), DzWordInt(st.Word(6))};
  *visible = st.count >= 8 ? DzWordInt(st.Word(7)) : 1;
  return true;
}

// --- definitions -------------------------------------------------------------------------------------
// Releases what the definition still holds (geometry not yet handed to a node) and frees it.
static void FreeDef(NodeDef* def) {
  if (def->kind == AR_DYN_SURF && def->hasGeometry) ArShareFreeSurf(&def->surf);
  DzFree(def->vertices);
  DzFree(def->children);
  DzFree(def);
}

static void FreeDefs(NodeDef* first) {
  while (first) {
    NodeDef* next = first->next;
    FreeDef(first);
    first = next;
  }
}

// Names longer than 79 characters are refused rather than cut: two cut names could meet.
static bool CopyName(char* out, const char* name) {
  if (strlen(name) >= kNameSize) return false;
  strcpy(out, name);
  return true;
}

static NodeDef* NewDef(int kind, const char* name) {
  NodeDef* def = static_cast<NodeDef*>(DzAlloc(sizeof(NodeDef)));
  if (!def) {
    DzLoadFailure("no memory for a node");
    return nullptr;
  }
  memset(def, 0, sizeof *def);
  if (!CopyName(def->name, name)) {
    DzLoadFailure("a node name of %d characters or more", int(kNameSize));
    DzFree(def);
    return nullptr;
  }
  def->kind = kind;
  def->visible = 1;
  def->relation = AR_DYN_DEP;
  def->colour = {255, 255, 255};
  def->index = -1;
  return def;
}

// The definition's SURF model: the package of that name when there is one and it builds,
// else the file beside the file being read (the DYNAMODEL file, or the file that carries
// this text as a package), through the registry.
static bool LoadPart(NodeDef* def, const char* name) {
  if (def->hasGeometry) ArShareFreeSurf(&def->surf);
  def->hasGeometry = 0;
  if (ArPackageSurf(&def->surf, name)) {
    def->hasGeometry = 1;
    return true;
  }
  char directory[kPathSize], path[kPathSize];
  DzSourceDirectory(directory);
  if (snprintf(path, sizeof path, "%s%s", directory, name) >= int(sizeof path)) return false;
  if (!ArShareLoadSurf(&def->surf, path)) return false;
  def->hasGeometry = 1;
  return true;
}

// Arrays grow as VTX and CLD lines arrive, up to what NVT or NCH declared, so that memory
// follows the text actually read and never a count written in it.
static bool Grow(void** array, int* allocated, int needed, size_t elementSize) {
  if (needed <= *allocated) return true;
  int size = *allocated > 0 ? *allocated : 4;
  while (size < needed) size = size > 0x3fffffff ? needed : size * 2;
  void* grown = DzAlloc(size_t(size) * elementSize);
  if (!grown) return false;
  if (*allocated > 0) memcpy(grown, *array, size_t(*allocated) * elementSize);
  DzFree(*array);
  *array = grown;
  *allocated = size;
  return true;
}

// NVT n: n vertices to come, none read yet. A repeated NVT replaces the earlier one.
static bool DeclareVertices(NodeDef* def, int count) {
  if (count < 0) return false;
  def->vertexDeclared = count;
  def->vertexCount = 0;
  def->hasGeometry = 1;
  return true;
}

static bool AddVertex(NodeDef* def, const Statement& st) {
  if (def->vertexCount >= def->vertexDeclared) return false;
  void* array = def->vertices;
  bool grown = Grow(&array, &def->vertexAllocated, def->vertexCount + 1, sizeof(DzVector));
  def->vertices = static_cast<DzVector*>(array);
  return grown && WordVector(&def->vertices[def->vertexCount++], st, 1);
}

// NCH n: n child names to come, the list emptied. A repeated NCH replaces the earlier one.
static bool DeclareChildren(NodeDef* def, int count) {
  if (count < 0) return false;
  def->childDeclared = count;
  def->childCount = 0;
  return true;
}

static bool AddChild(NodeDef* def, const char* name) {
  if (def->childCount >= def->childDeclared) return false;
  void* array = def->children;
  bool grown = Grow(&array, &def->childAllocated, def->childCount + 1, kNameSize);
  def->children = static_cast<char(*)[kNameSize]>(array);
  return grown && CopyName(def->children[def->childCount++], name);
}

static int Clamp255(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// One statement of a definition; false fails the definition. CLD or VTX lines beyond what
// NCH or NVT declared, or before them, fail it too: the file does not say what it means.
static bool ApplyStatement(NodeDef* def, const Statement& st, int key) {
  if (key < dGEOMETRY && st.count < kWordsNeeded[key]) return true;  // passed over
  switch (key) {
    case dCNT: return WordVector(&def->pivot, st, 1);
    case dNCH: return DeclareChildren(def, DzWordInt(st.Word(1)));
    case dCLD: return AddChild(def, st.Word(1));
    case dCOL:  // written red, green, blue
      def->colour = {Clamp255(DzWordInt(st.Word(2))), Clamp255(DzWordInt(st.Word(1))),
                     Clamp255(DzWordInt(st.Word(3)))};
      return true;
    case dREL: {
      int relation;
      if (!DzMatchKeyword(&relation, st.Word(1), kRelations)) return false;
      def->relation = AR_DYN_DEP + relation;
      return true;
    }
    case dNST: return true;
    case dSTA: {
      ArDynState state;
      if (!WordPose(&state.pose, &state.visible, st)) return false;
      if (def->stateCount < AR_DYN_MAX_STATES) def->states[def->stateCount++] = state;
      return true;
    }
    case dPOS: return WordPose(&def->basePose, &def->visible, st);
    case dCLA: def->nodeClass = DzWordInt(st.Word(1)); return true;
  }
  // The kind's geometry statements.
  if (def->kind == AR_DYN_SURF) {
    return st.count < 2 || LoadPart(def, st.Word(1));
  }
  if (def->kind == AR_DYN_POLYGON && key == dGEOMETRY) {
    return st.count < 2 || DeclareVertices(def, DzWordInt(st.Word(1)));
  }
  if (def->kind == AR_DYN_POLYGON) return st.count < 4 || AddVertex(def, st);  // VTX
  if (st.count < 7) return true;  // a line's VTX
  if (!WordVector(&def->line[0], st, 1) || !WordVector(&def->line[1], st, 4)) return false;
  def->hasGeometry = 1;
  return true;
}

// ApplyStatement, with the reason of a failure reported.
static bool DefinitionStatement(NodeDef* def, const Statement& st, int key) {
  if (ApplyStatement(def, st, key)) return true;
  const bool surfPart = def->kind == AR_DYN_SURF && key >= dGEOMETRY;
  const bool vertexCount = def->kind == AR_DYN_POLYGON && key == dGEOMETRY;
  const bool extraVertex = def->kind == AR_DYN_POLYGON && key == dVTX && def->vertexCount >= def->vertexDeclared;
  if (key == dNCH || vertexCount)
    DzLoadFailure("%s: %s is no count", st.Word(0), st.Word(1));
  else if (key == dCLD)
    DzLoadFailure("CLD beyond the %d children NCH declared, or a name of %d characters or more", def->childDeclared,
                  int(kNameSize));
  else if (key == dREL)
    DzLoadFailure("REL %s: the relation is DEP, IND or TOP", st.Word(1));
  else if (surfPart)
    DzLoadFailure("FIL %s: the part does not load", st.Word(1));
  else if (extraVertex)
    DzLoadFailure("VTX beyond the %d vertices NVT declared", def->vertexDeclared);
  else
    DzLoadFailure("%s: a number that is no coordinate (within 1e9)", st.Word(0));
  return false;
}

// Reads a definition up to its END. Null when it fails, when the text ends inside it, or
// when it has no geometry statement (nothing to draw).
static NodeDef* ReadDefinition(int kind, const char* name) {
  NodeDef* def = NewDef(kind, name);
  if (!def) return nullptr;
  const char* const* table =
      kind == AR_DYN_SURF ? kSurfKeywords : kind == AR_DYN_POLYGON ? kPolygonKeywords : kLineKeywords;
  Statement st;
  int key;
  for (;;) {
    int read = NextStatement(&st, &key, table);
    if (read == kEndOfText) {
      DzLoadFailure("the text ends inside node %s", def->name);
      break;
    }
    if (read == kUnknown) continue;
    if (key == dEND) {
      if (def->hasGeometry) return def;
      DzLoadFailure("node %s has no geometry", def->name);
      break;
    }
    if (!DefinitionStatement(def, st, key)) break;
  }
  FreeDef(def);
  return nullptr;
}

// --- build -----------------------------------------------------------------------------------------------
// The last definition called name, or null.
static NodeDef* FindDef(NodeDef* first, const char* name) {
  NodeDef* found = nullptr;
  for (NodeDef* def = first; def; def = def->next)
    if (strcmp(def->name, name) == 0) found = def;
  return found;
}

// Hands the definition's geometry to a new node; the definition no longer holds it.
static bool CreateNode(ArDynModel* model, NodeDef* def) {
  int parent = def->parent && def->parent->index >= 0 ? def->parent->index : 0;
  int ok = 0;
  switch (def->kind) {
    case AR_DYN_SURF:
      ok = ArDynAddSurf(model, &def->index, &def->surf, parent, &def->basePose, &def->pivot);
      if (ok) def->hasGeometry = 0;
      break;
    case AR_DYN_POLYGON:
      ok = ArDynAddPolygon(model, &def->index, def->vertexCount, def->vertices, def->colour, parent,
                           &def->basePose, &def->pivot);
      if (ok) def->vertices = nullptr;
      break;
    case AR_DYN_LINE:
      ok = ArDynAddLine(model, &def->index, def->line, def->colour, parent, &def->basePose, &def->pivot);
      break;
  }
  if (!ok) return false;
  ArDynNode* node = model->nodes[def->index];
  node->relation = def->relation;
  node->visible = def->visible;
  node->nodeClass = def->nodeClass;
  node->colour = def->colour;
  for (int s = 0; s < def->stateCount; s++) ArDynAddState(model, def->index, def->states[s].visible, &def->states[s].pose);
  return true;
}

// Links children to parents and creates the nodes in file order. A definition that names
// itself gets no parent from that; a parent defined later leaves its child under the root.
static bool Build(ArDynModel* model, NodeDef* first) {
  if (!first) {  // no nodes: nothing to draw
    DzLoadFailure("a model without nodes");
    return false;
  }
  for (NodeDef* def = first; def; def = def->next) {
    for (int c = 0; c < def->childCount; c++) {
      NodeDef* child = FindDef(first, def->children[c]);
      if (!child) {
        DzLoadFailure("node %s names child %s, which is not defined", def->name, def->children[c]);
        return false;
      }
      if (child != def) child->parent = def;
    }
  }
  ArDynModel built = {-1, 0, nullptr, nullptr};
  for (NodeDef* def = first; def; def = def->next) {
    if (!CreateNode(&built, def)) {
      DzLoadFailure("node %s cannot be built (no memory)", def->name);
      ArDynFreeAll(&built);
      return false;
    }
  }
  *model = built;
  return true;
}

// --- the file ------------------------------------------------------------------------------------------
// Reads the header and the top level from the current text source.
static int Parse(ArDynModel* model) {
  char header[kLineSize];
  const bool read = DzReadLine(header, kLineSize) != nullptr;
  if (read) DzUpperCase(header);
  if (!read || strncmp(header, "DYNAMODEL", 9) != 0) {
    DzLoadFailure("not an articulated model: the first line is not DYNAMODEL");
    return 0;
  }

  NodeDef* first = nullptr;
  NodeDef** last = &first;
  bool built = false;
  Statement st;
  int key;
  for (;;) {
    int read = NextStatement(&st, &key, kTopKeywords);
    if (read == kEndOfText) {
      DzLoadFailure("the text ends before END");
      break;
    }
    if (read == kUnknown) continue;
    if (key == tEND) {
      built = Build(model, first);
      break;
    }
    if (key == tPCK) {
      if (st.count < 3) DzLoadFailure("PCK needs a name and a count");
      if (st.count < 3 || !ArDefinePackage(st.Word(1), DzWordInt(st.Word(2)))) break;
      continue;
    }
    int kind = key == tSRF ? AR_DYN_SURF : key == tPLG ? AR_DYN_POLYGON : AR_DYN_LINE;
    NodeDef* def = ReadDefinition(kind, st.Word(1));
    if (!def) break;
    *last = def;
    last = &def->next;
  }
  FreeDefs(first);
  return built ? 1 : 0;
}

// Reads one model from the current text source, in a package scope of its own: a scope
// that cannot be had fails the load before anything is read.
static int ParseSource(ArDynModel* model) {
  if (!ArPushPackageScope()) return 0;
  int result = Parse(model);
  ArPopPackageScope();
  return result;
}

static void Empty(ArDynModel* model) {
  memset(model, 0, sizeof *model);
  model->id = -1;
}

int ArLoadDynModel(ArDynModel* model, const char* path) {
  if (!model) return 0;
  Empty(model);
  return DzParseFile(model, path, ParseSource);
}

int ArLoadDynModelLines(ArDynModel* model, const char* const* lines) {
  if (!model) return 0;
  Empty(model);
  return DzParseLines(model, lines, ParseSource);
}
