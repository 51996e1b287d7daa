// The two writers of the capture's mesh. VRML: one coordinate and one normal list for the
// whole scene (z negated: the file is right-handed with the viewer looking along -z), then
// a separator per face and a material before each line. SURF: the vertices with their
// smooth flag, then one block per face with its colour, reference point and normal;
// lines have no place in a model and are left out.
#include <cmath>
#include <cstdio>

#include "capture/capture.h"
#include "export/export.h"
#include "files/files.h"
#include "render/render.h"

namespace {

// Indices as "%4d,", a line end after positions 0, 12, 24 and so on, then -1 and "]".
void WriteIndices(FILE* file, int count, const int* indices) {
  for (int i = 0; i < count; ++i) {
    fprintf(file, "%4d,", indices[i]);
    if (i % 12 == 0) fputs("\n", file);
  }
  fputs("-1\n]\n", file);
}

void WriteMaterial(FILE* file, DzColor c) {
  fprintf(file, "Material { diffuseColor %4.2f %4.2f %4.2f }\n", c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

void WritePoints(FILE* file, const char* node, const char* field, const DzCaptureEntry* entries) {
  if (!entries) return;
  fprintf(file, "%s {\n%s [\n", node, field);
  for (const DzCaptureEntry* e = entries; e; e = e->next) fprintf(file, "%.3f %.3f %.3f,\n", e->x, e->y, -e->z);
  fputs("] }\n", file);
}

void WriteVrmlText(FILE* file, const DzCaptureState& capture) {
  fputs("#VRML V1.0 ascii\nSeparator {\nShapeHints {\nvertexOrdering UNKNOWN_ORDERING faceType UNKNOWN_FACE_TYPE\n}\n",
        file);
  WritePoints(file, "Coordinate3", "point", capture.vertices);
  WritePoints(file, "Normal", "vector", capture.normals);
  for (const DzCaptureFace* f = capture.faces; f; f = f->next) {
    if (f->kind == DZ_CAPTURE_LINE) {
      WriteMaterial(file, f->colour);
      fputs("IndexedLineSet {\ncoordIndex [\n", file);
      WriteIndices(file, f->vertexCount, f->vertices);
      fputs("}\n", file);
      continue;
    }
    fputs("Separator {\n", file);
    fputs(f->ordering ? "ShapeHints { vertexOrdering UNKNOWN_ORDERING shapeType UNKNOWN_SHAPE_TYPE }\n"
                      : "ShapeHints { vertexOrdering COUNTERCLOCKWISE shapeType SOLID }\n",
          file);
    fputs(f->normalCount < 2 ? "NormalBinding { value PER_FACE }\n" : "NormalBinding { value PER_VERTEX }\n", file);
    WriteMaterial(file, f->colour);
    fputs("IndexedFaceSet {\n", file);
    if (f->vertexCount > 0) {
      fputs("coordIndex [\n", file);
      WriteIndices(file, f->vertexCount, f->vertices);
    }
    if (f->normalCount > 0) {
      fputs("normalIndex [\n", file);
      WriteIndices(file, f->normalCount, f->normals);
    }
    fputs("}\n}\n", file);
  }
  fputs("}\n", file);
}

// Entries of a list by index, for the faces' lookups: one walk, then direct access.
const DzCaptureEntry** IndexList(const DzCaptureEntry* head, int count) {
  const DzCaptureEntry** table =
      static_cast<const DzCaptureEntry**>(DzAlloc(size_t(count > 0 ? count : 1) * sizeof(DzCaptureEntry*)));
  if (!table) return nullptr;
  int i = 0;
  for (const DzCaptureEntry* e = head; e && i < count; e = e->next) table[i++] = e;
  return table;
}

// The loader's colour layout: green, red and blue in 5 bits each, green highest.
int PackColour(DzColor c) { return ((c.green >> 3) << 10) + ((c.red >> 3) << 5) + (c.blue >> 3); }

bool WriteSurfText(FILE* file, const DzCaptureState& capture) {
  const DzCaptureEntry** vertices = IndexList(capture.vertices, capture.vertexCount);
  const DzCaptureEntry** normals = IndexList(capture.normals, capture.normalCount);
  const bool tables = vertices && normals;
  if (tables) {
    fputs("SURF\n", file);
    for (const DzCaptureEntry* e = capture.vertices; e; e = e->next)
      fprintf(file, "VER %.3f %.3f %.3f%s\n", e->x, e->y, e->z, e->tag == DZ_CAPTURE_SMOOTH ? " R" : "");
    for (const DzCaptureFace* f = capture.faces; f; f = f->next) {
      if (f->kind != DZ_CAPTURE_POLYGON || f->vertexCount <= 0) continue;
      DzVector point = {0, 0, 0}, normal = {0, 0, 0};
      for (int i = 0; i < f->vertexCount; ++i) {
        const DzCaptureEntry* v = vertices[f->vertices[i]];
        point = {point.x + v->x, point.y + v->y, point.z + v->z};
      }
      point = {point.x / f->vertexCount, point.y / f->vertexCount, point.z / f->vertexCount};
      for (int i = 0; i < f->normalCount; ++i) {
        const DzCaptureEntry* n = normals[f->normals[i]];
        normal = {normal.x + n->x, normal.y + n->y, normal.z + n->z};
      }
      // A sum of zero length (no normals) stays zero: the loader then computes its own.
      const float length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
      if (length > 0) normal = {normal.x / length, normal.y / length, normal.z / length};
      fprintf(file, "FAC\nCOL %d\nNOR %.3f %.3f %.3f ", PackColour(f->colour), point.x, point.y, point.z);
      if (f->ordering) fputs("0 0 0\n", file);
      else fprintf(file, "%.3f %.3f %.3f\n", normal.x, normal.y, normal.z);
      for (int i = 0; i < f->vertexCount; ++i) {
        fprintf(file, "%s %d", i % 8 == 0 ? "VER" : "", f->vertices[i]);
        if (i % 8 == 7 || i == f->vertexCount - 1) fputs("\n", file);
      }
      fputs("END\n", file);
    }
    fputs("END\n", file);
  }
  DzFree(vertices);
  DzFree(normals);
  return tables;
}

// Switches the capture off, writes the file and frees the lists once it is whole; a
// file that could not be finished is removed and the lists stay.
int Write(int format, bool (*write)(FILE*, const DzCaptureState&)) {
  if (!DzCaptureIsOn() || DzGetCapture()->format != format) return 0;
  DzStopCapture();
  const DzCaptureState& capture = *DzGetCapture();
  char path[256];
  DzNormalizePath(path, capture.fileName);
  FILE* file = fopen(path, "w");
  if (!file) return 0;
  const bool written = write(file, capture) && !ferror(file);
  if (fclose(file) != 0 || !written) {
    remove(path);
    return 0;
  }
  DzFreeCapture();
  return 1;
}

bool WriteVrml(FILE* file, const DzCaptureState& capture) {
  WriteVrmlText(file, capture);
  return true;
}

}  // namespace

int DzWriteVrml() { return Write(DZ_CAPTURE_VRML, WriteVrml); }

int DzWriteSurf() { return Write(DZ_CAPTURE_SURF, WriteSurfText); }
