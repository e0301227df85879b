// The mesh registry and its display lists.
#pragma once
#include <cstdint>

void buildDisplayLists();
void deleteAllMeshes();
