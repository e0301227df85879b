// The backdrop's models: one tile of hills and the sky dome.
#pragma once
#include "render/meshes.h"

// The hills tile spans 0 to kTerrainTileSize in x and z (model units) and repeats seamlessly
// at that spacing; drawn at kTerrainScale it is 298.3214 units wide.
constexpr double kTerrainTileSize = 179.0;
constexpr double kTerrainScale = 1.6666;
constexpr double kTerrainLowest = -3.3, kTerrainHighest = 11.9;
// Cells along each side: the tile has 2 x kTerrainCells^2 triangles.
constexpr int kTerrainCells = 28;
// The sky dome: radius 100 about the eye, from y -19.5 up to the zenith, seen from inside.
constexpr double kSkyRadius = 100.0, kSkyLowest = -19.5;

// Built on first use and kept for the run.
const MeshDesc& terrainTileMesh();
const MeshDesc& skyDomeMesh();
// The hills' height at a point of the tile (model units), periodic in x and z.
double terrainHeight(double x, double z);
