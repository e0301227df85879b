#include "render/meshes.h"

void buildDisplayLists() {}
void deleteAllMeshes() {}
void compileQuadMesh(int32_t& slotOut, float, float, float, float, float, float, float) { slotOut = 0; }
void drawMesh(int32_t /*slot*/, float /*scale*/) {}
bool isMeshSlotUsable(int32_t /*slot*/) { return false; }
