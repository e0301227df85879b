// The low-detail models drawn with "Models=Simple": small hand-built shapes
// run once into display lists at GL start-up.
#pragma once
#include <cstdint>
#include <vector>

extern int32_t models;  // 0 Simple, 1 Detailed

// One face of a low-detail model: its normal and three or four corners (x, y, z, u, v).
struct SimpleCorner {
  float x, y, z, u, v;
};
struct SimpleFace {
  float normal[3];
  int32_t cornerCount;  // 3 or 4
  SimpleCorner corners[4];
};
// A run of faces of one kind; texture is the TextureSlot bound before it, or -1 to keep the last one.
struct SimpleGroup {
  int32_t texture;
  int32_t cornersPerFace;  // 4 quads, 3 triangles
  std::vector<SimpleFace> faces;
};
using SimpleModel = std::vector<SimpleGroup>;

// The models' data, in model space (x right, y up, z out of the screen).
const SimpleModel& simpleShipModel();
const SimpleModel& simpleEnemyAModel();
const SimpleModel& simpleEnemyBModel();
const SimpleModel& simpleEnemyCModel();
const SimpleModel& simpleBossModel();

// Draw a model with the current matrix: lighting on, its textures bound, lighting off at the end.
void drawSimpleShipModel();
void drawSimpleEnemyAModel();
void drawSimpleEnemyBModel();
void drawSimpleEnemyCModel();
void drawSimpleBossModel();

// A new display list holding what `draw` draws.
unsigned int compileSimpleModel(void (*draw)());
