#include "render/meshes.h"

void buildDisplayLists() {}
void deleteAllMeshes() {}
void drawMesh(int32_t /*slot*/, float /*scale*/) {}
void drawMeshCulled(int32_t /*slot*/, float /*scale*/, float /*x*/, float /*y*/, float /*z*/) {}
