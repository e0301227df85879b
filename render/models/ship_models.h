// The player's fighter of class A3: hull and cockpit, nose along +x.
#pragma once
#include "render/meshes.h"

// The arrays are built on first use and kept for the run.
const MeshDesc& shipHullMesh();
const MeshDesc& shipCockpitMesh();
