#include "render/meshes.h"

void buildDisplayLists() {}
void deleteAllMeshes() {}
