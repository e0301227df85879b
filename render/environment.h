// The scenery backdrop: rolling hills tiled to the horizon, a water plane in
// the valleys and a sky dome, all in fog. In play the landscape scrolls to the
// left; in the menus and on the stage-clear screen it turns to come towards
// the viewer.
#pragma once
#include <cstdint>
#include <memory>

#include "render/meshes.h"

// The world scroll factor, 1.0 normally, ramped by cutscenes: it scales the
// backdrop scroll, the cloud drift, the streaks and the explosion drift.
extern float scrollSpeed;

// One vertex of the water strip and of the cloud square, handed to GL with a
// stride of 16 floats: position, a spare, two texture-coordinate pairs, spares.
struct BackdropVertex {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
  float s0 = 0.0f, t0 = 0.0f;  // texture unit 0
  float s1 = 0.0f, t1 = 0.0f;  // texture unit 1
  float spare[8] = {};
};
static_assert(sizeof(BackdropVertex) == 16 * sizeof(float), "the vertex stride GL is given");

// The water tile: an 11 x 11 grid walked as one triangle strip.
constexpr int kWaterGridPoints = 11;
constexpr int kWaterVertexCount = 211;

enum BackdropType { BT_PLANET = 1 };

struct EnvironmentRecord {
  MeshDesc terrainMesh{};
  float scrollTarget = 1.0f;    // target of a cutscene's scroll ramp
  float scrollRate = 0.0f;      // change of scrollSpeed per frame unit while ramping
  float scrollRampTime = 0.0f;  // time left in the ramp
  int32_t backdropType = BT_PLANET;
  uint8_t rebuildRequested = 0;  // 1: the next draw rebuilds the lists
  MeshDesc skyMesh{};
  int32_t skyList = 0;
  std::unique_ptr<BackdropVertex[]> waterStrip;  // kWaterVertexCount, allocated once
  int32_t waterVertexCount = 0;
  int32_t tileColumns = 0;  // tiles drawn along x
  int32_t tileRows = 0;     // tiles drawn along z
  float scrollOffset = 0.0f;  // between -tileLengthX and 0
  float scaleZ = kTerrainScale, scaleX = kTerrainScale;
  float tileLengthX = kTileLength, tileLengthZ = kTileLength;
  float scaleY = kTerrainScale;
  int32_t terrainList = 0;
  int32_t builtForState = 0;  // gameState when the lists were last built

  static constexpr float kTerrainScale = 1.6666f;
  static constexpr float kTileLength = 298.3214f;
};
extern EnvironmentRecord environmentRecord;

// The backdrop scrolls at its plain speed again, no cutscene ramp running.
void resetScrolling();

// Where the backdrop is drawn from, and how it scrolls.
constexpr float kBackdropDepth = -25.0f;  // the landscape's height below the eye
constexpr float kMenuScrollRate = 0.8f;
constexpr float kPlayScrollRate = 0.4f;
constexpr float kWaterCameraCeiling = 36.0f;  // above it the water is neither drawn nor slid

void initTerrainMeshTables();
void initEnvironment();
// Rebuilds the terrain and sky lists, the tile counts, the water tile and the
// scroll offset, all together, for the current view distance and state.
void rebuildTerrain();
// The part of a rebuild that needs no GL context.
void layOutBackdrop(EnvironmentRecord& record);
// Tiles needed along x (columns) and z (rows) to cover the view from -far.
void countTiles(float far, float tileLength, int32_t& columns, int32_t& rows);
// Where the first tile sits along x and z: at minus the far plane.
float tileGridStart(int32_t viewDistance);
// True when the lists must be rebuilt before drawing in `state`: a request, or
// a change between a menu-like state and a play state since the last build.
bool backdropNeedsRebuild(const EnvironmentRecord& record, int32_t state);
// Fills `out` with the water strip over one tile centred on the origin; the
// number of vertices written, never more than kWaterVertexCount.
int32_t buildWaterStrip(BackdropVertex* out, float tileLengthX, float tileLengthZ);
void scrollEnvironment(float dt);
void drawEnvironment();
void drawTerrain();
void drawSky();
