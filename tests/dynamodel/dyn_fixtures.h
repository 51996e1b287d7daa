// Helpers shared by the articulated-model tests: fixture paths, a model from inline lines,
// and the parent index of a node (-1 for the root) to compare trees as tables.
#pragma once

#include <string>
#include <vector>

#include "dynamodel/dynamodel.h"

inline std::string DynData(const char* name) { return std::string(CONTRAIL_TEST_DATA) + "/dynamodel/" + name; }

// The lines as a null-terminated list for the line-list loader.
struct LineList {
  std::vector<const char*> pointers;
  LineList(std::initializer_list<const char*> lines) : pointers(lines) { pointers.push_back(nullptr); }
  const char* const* Get() const { return pointers.data(); }
};

inline int ParentOf(const ArDynModel& model, int index) {
  const ArDynNode* parent = model.nodes[index]->parent;
  return parent ? parent->index : -1;
}

// The indices of a node's children in sibling order.
inline std::vector<int> ChildrenOf(const ArDynModel& model, int index) {
  std::vector<int> children;
  for (const ArDynNode* c = model.nodes[index]->firstChild; c; c = c->nextSibling) children.push_back(c->index);
  return children;
}
