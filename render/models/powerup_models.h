// The power-ups' models, each about unit radius before the compile scale of its use.
#pragma once
#include "render/meshes.h"

constexpr int kPowerUpModelCount = 11;

// Model 0 to 10 of the power-up descriptors; built on first use and kept for the run.
const MeshDesc& powerUpModelMesh(int index);
