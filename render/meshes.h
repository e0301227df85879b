// The mesh registry and its display lists.
#pragma once
#include <cstdint>

void buildDisplayLists();
void deleteAllMeshes();
// Draws a registered mesh; the culled form skips one outside the view.
void drawMesh(int32_t slot, float scale);
void drawMeshCulled(int32_t slot, float scale, float x, float y, float z);
