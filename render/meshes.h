// The mesh registry and its display lists.
#pragma once
#include <cstdint>

void buildDisplayLists();
void deleteAllMeshes();
void compileQuadMesh(int32_t& slotOut, float x0, float y0, float x1, float y1, float z0, float t0, float t1);
// True when the slot names a compiled mesh.
bool isMeshSlotUsable(int32_t slot);
void drawMesh(int32_t slot, float scale);
