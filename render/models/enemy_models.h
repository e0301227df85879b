// The enemies' and bosses' detailed models, noses towards -x (they fly left).
#pragma once
#include "render/meshes.h"

constexpr int kEnemyModelCount = 13;

// Model 0 to 12 of the enemy mesh table; built on first use and kept for the run.
const MeshDesc& enemyModelMesh(int index);
