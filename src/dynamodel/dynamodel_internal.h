// What the files of dynamodel/ share: freeing node trees and geometry, copying a tree
// without touching the registry, and the directory that line lists resolve names in.
#pragma once

#include "dynamodel/dynamodel.h"

// Frees the nodes and the node table and clears the header; the geometry stays.
void ArDynFreeTree(ArDynModel* model);
// Frees the tree and its geometry: SURF parts released through the registry, polygon
// vertex arrays freed. Only for the one record that owns the geometry.
void ArDynFreeAll(ArDynModel* model);
// A node-by-node copy of source into destination (cleared first), sharing the geometry;
// the registry is not told. 0 when memory runs out (destination then empty).
int ArDynCopyTree(ArDynModel* destination, const ArDynModel* source);
// The node at index, or null when the index is outside the model.
ArDynNode* ArDynNodeAt(const ArDynModel* model, int index);
