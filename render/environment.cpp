#include "render/environment.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/game_state.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/layout.h"
#include "render/models/scenery_models.h"
#include "render/shaders.h"
#include "render/textures.h"

float scrollSpeed = 1.0f;
EnvironmentRecord environmentRecord;

void resetScrolling() {
  scrollSpeed = 1.0f;
  environmentRecord.scrollTarget = 1.0f;
  environmentRecord.scrollRate = 0.0f;
  environmentRecord.scrollRampTime = 0.0f;
}

namespace {

float farPlane() { return static_cast<float>(viewDistance) * 100.0f; }

// The terrain tile scaled once on the CPU and compiled into a display list.
void compileTerrainList(EnvironmentRecord& record) {
  const MeshDesc& mesh = record.terrainMesh;
  deleteMesh(record.terrainList);
  if (!mesh.vertices || mesh.cornerCount <= 0) return;
  int32_t highest = 0;
  for (int32_t c = 0; c < mesh.cornerCount; ++c) highest = std::max(highest, mesh.vertexIndices[c]);
  std::vector<double> scaled(static_cast<size_t>(highest + 1) * 3, 0.0);
  for (int32_t c = 0; c < mesh.cornerCount; ++c) {
    const size_t v = static_cast<size_t>(mesh.vertexIndices[c]) * 3;
    scaled[v] = mesh.vertices[v] * record.scaleX;
    scaled[v + 1] = mesh.vertices[v + 1] * record.scaleY;
    scaled[v + 2] = mesh.vertices[v + 2] * record.scaleZ;
  }
  compileMesh(mesh.vertexIndices, scaled.data(), record.terrainList, mesh.normals, mesh.texcoords,
              mesh.normalIndices, mesh.cornerCount);
}

void compileSkyList(EnvironmentRecord& record) {
  const MeshDesc& mesh = record.skyMesh;
  deleteMesh(record.skyList);
  if (!mesh.vertices) return;
  compileScaledMesh(record.skyList, static_cast<float>(viewDistance), mesh.vertices, mesh.vertexIndices, mesh.normals,
                    mesh.normalIndices, mesh.texcoords, mesh.cornerCount);
}

// Menus look along the landscape, which then comes towards the viewer; play
// looks across it while it passes from right to left.
void placeLandscape(const EnvironmentRecord& record) {
  if (isMenuLikeState(gameState)) {
    glTranslatef(0.0f, kBackdropDepth, -record.tileLengthZ);
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    glTranslatef(record.scrollOffset, 0.0f, 0.0f);
  } else {
    glTranslatef(record.scrollOffset, kBackdropDepth, 0.0f);
  }
  const float start = tileGridStart(viewDistance);
  glTranslatef(start, 0.0f, start);
}

// Calls `drawTile` once per tile, row by row from the far corner.
template <typename DrawTile>
void drawTileGrid(const EnvironmentRecord& record, DrawTile drawTile) {
  for (int32_t row = 0; row < record.tileRows; ++row) {
    for (int32_t column = 0; column < record.tileColumns; ++column) {
      drawTile();
      glTranslatef(record.tileLengthX, 0.0f, 0.0f);
    }
    glTranslatef(-static_cast<float>(record.tileColumns) * record.tileLengthX, 0.0f, record.tileLengthZ);
  }
}

void setFogRange(float start, float end) {
  glFogf(GL_FOG_START, start);
  glFogf(GL_FOG_END, end);
}

// Without its shader the water is the cloud texture twice, the second layer
// sliding over the first, added to the lake bed like the shaded water: a blue
// body where both layers are dark, paler ripples where either is bright. (The
// cloud texture is mostly dark: the two layers multiplied, at a quarter of
// their brightness, added nothing that showed, and the lakes were not there.)
constexpr GLfloat kWaterBody[4] = {0.08f, 0.2f, 0.5f, 1.0f};
constexpr GLfloat kWaterRipples[4] = {0.4f, 0.48f, 0.66f, 1.0f};
constexpr GLfloat kNoConstant[4] = {0.0f, 0.0f, 0.0f, 0.0f};

// This unit's colour: the ripple colour where its texture is bright, `towards`'s where it is dark.
void blendTowardsRipples(GLint towards) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_CONSTANT);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, towards);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kWaterRipples);
}

void beginFixedWater() {
  glEnable(GL_FOG);
  const GLfloat black[] = {0.0f, 0.0f, 0.0f, 1.0f};
  glFogfv(GL_FOG_COLOR, black);  // far water adds nothing
  glColor4fv(kWaterBody);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_CLOUDS]);
  blendTowardsRipples(GL_PRIMARY_COLOR);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_CLOUDS]);
  glEnable(GL_TEXTURE_2D);
  blendTowardsRipples(GL_PREVIOUS);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glActiveTexture(GL_TEXTURE0);
}

// The unit's combiner as a context starts with it, in the given mode.
void resetCombiner(GLint mode) {
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
  glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kNoConstant);
}

// Unit 1 back to the plain combiner and off, unit 0 to modulating, as the other drawers expect them.
void endFixedWater() {
  glActiveTexture(GL_TEXTURE1);
  resetCombiner(GL_COMBINE);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  resetCombiner(GL_MODULATE);
}

bool waterShaderReady() { return shadersEnabled && shaderPrograms[SH_WATER] != 0; }

void drawWater() {
  EnvironmentRecord& record = environmentRecord;
  const float distance = static_cast<float>(viewDistance);
  const float fogEnd = distance * 60.0f;
  setFogRange(distance * 40.0f, fogEnd);
  // Beyond the fog's end the water is black and adds nothing. (Its fog runs
  // on the distance from the eye, never less than the depth clipped on.)
  beginFarClip(fogEnd);
  const bool shaded = waterShaderReady();
  if (shaded) {
    glUseProgram(static_cast<GLuint>(shaderPrograms[SH_WATER]));
    glBindTexture(GL_TEXTURE_2D, textures[TEX_WATER_NORM]);
    const GLfloat specular[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 15.0f);
  } else {
    beginFixedWater();
  }
  const BackdropVertex* strip = record.waterStrip.get();
  glVertexPointer(3, GL_FLOAT, sizeof(BackdropVertex), &strip[0].x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(BackdropVertex), &strip[0].s0);
  glClientActiveTexture(GL_TEXTURE1);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glTexCoordPointer(2, GL_FLOAT, sizeof(BackdropVertex), &strip[0].s1);
  glClientActiveTexture(GL_TEXTURE0);
  glEnable(GL_MULTISAMPLE);
  glEnable(GL_BLEND);

  glPushMatrix();
  applyCamera();
  placeLandscape(record);
  glNormal3f(0.0f, 1.0f, 0.0f);
  drawTileGrid(record, [&record] { glDrawArrays(GL_TRIANGLE_STRIP, 0, record.waterVertexCount); });
  glPopMatrix();
  endFarClip();

  glClientActiveTexture(GL_TEXTURE1);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glClientActiveTexture(GL_TEXTURE0);
  if (!shaded) endFixedWater();
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_FOG);
  glDisable(GL_BLEND);
  glDisable(GL_MULTISAMPLE);
  if (shaded) {
    const GLfloat none[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    glUseProgram(0);
  }
}

// The far-plane quad: it covers whatever the dome leaves open.
void drawFarQuad(const GLfloat* colors) {
  const float distance = static_cast<float>(viewDistance);
  const float w = distance * 75.0f, h = distance * 45.0f;
  const GLfloat corners[] = {-w, h, 0.0f, -w, -h, 0.0f, w, h, 0.0f, w, -h, 0.0f};
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, 0.01f - farPlane());
  glVertexPointer(3, GL_FLOAT, 0, corners);
  if (colors) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_FLOAT, 0, colors);
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  if (colors) glDisableClientState(GL_COLOR_ARRAY);
  glPopMatrix();
}

}  // namespace

void initTerrainMeshTables() {
  environmentRecord.terrainMesh = terrainTileMesh();
  environmentRecord.skyMesh = skyDomeMesh();
}

void initEnvironment() {
  EnvironmentRecord& record = environmentRecord;
  initTerrainMeshTables();
  scrollSpeed = 1.0f;
  record.scrollTarget = 1.0f;
  record.rebuildRequested = 0;
  record.tileColumns = 0;
  record.tileRows = 0;
  record.scrollRate = 0.0f;
  record.scrollRampTime = 0.0f;
  if (!record.waterStrip) record.waterStrip = std::make_unique<BackdropVertex[]>(kWaterVertexCount);
  record.waterVertexCount = 0;
}

void countTiles(float far, float tileLength, int32_t& columns, int32_t& rows) {
  columns = 0;
  for (float edge = -far; edge < far + tileLength; edge += tileLength) ++columns;
  rows = 0;
  for (float edge = -far; edge < far; edge += tileLength) ++rows;
}

float tileGridStart(int32_t distance) { return -static_cast<float>(distance) * 100.0f; }

bool backdropNeedsRebuild(const EnvironmentRecord& record, int32_t state) {
  return record.rebuildRequested != 0 || isMenuLikeState(record.builtForState) != isMenuLikeState(state);
}

int32_t buildWaterStrip(BackdropVertex* out, float tileLengthX, float tileLengthZ) {
  constexpr int kLast = kWaterGridPoints - 1;
  int32_t count = 0;
  auto emit = [&](int column, int row) {
    if (count >= kWaterVertexCount) return;
    BackdropVertex& v = out[count++];
    v = BackdropVertex();
    v.x = -tileLengthX * 0.5f + static_cast<float>(column) * tileLengthX * 0.1f;
    v.z = -tileLengthZ * 0.5f + static_cast<float>(row) * tileLengthZ * 0.1f;
    v.s0 = v.s1 = 5.0f * static_cast<float>(column);
    v.t0 = v.t1 = 5.0f * static_cast<float>(row);
  };
  // Band k lies between grid rows k and k + 1, walked in alternate directions.
  // Between two bands one point turns the strip: the column where the last
  // band ended, on the new band's far row. It already closes the new band's
  // first column, so the band goes on from the column after it: 22 points for
  // the first band, 21 for each further one, 211 in all.
  for (int band = 0; band < kLast; ++band) {
    const bool forward = band % 2 == 0;
    int column = forward ? 0 : kLast;
    if (band > 0) {
      emit(column, band + 1);
      column += forward ? 1 : -1;
    }
    for (; column >= 0 && column <= kLast; column += forward ? 1 : -1) {
      emit(column, band);
      emit(column, band + 1);
    }
  }
  return count;
}

void layOutBackdrop(EnvironmentRecord& record) {
  record.scaleX = record.scaleY = record.scaleZ = EnvironmentRecord::kTerrainScale;
  record.builtForState = gameState;
  record.rebuildRequested = 0;
  record.tileLengthX = record.tileLengthZ = EnvironmentRecord::kTileLength;
  countTiles(farPlane(), record.tileLengthX, record.tileColumns, record.tileRows);
  record.scrollOffset = 0.0f;
  if (!record.waterStrip) record.waterStrip = std::make_unique<BackdropVertex[]>(kWaterVertexCount);
  record.waterVertexCount = buildWaterStrip(record.waterStrip.get(), record.tileLengthX, record.tileLengthZ);
  if (record.waterVertexCount != kWaterVertexCount)
    std::fprintf(stderr, "nyxarion2: the water tile has %d vertices, not %d\n", record.waterVertexCount,
                 kWaterVertexCount);
}

void rebuildTerrain() {
  EnvironmentRecord& record = environmentRecord;
  layOutBackdrop(record);
  compileTerrainList(record);
  compileSkyList(record);
}

void scrollEnvironment(float dt) {
  EnvironmentRecord& record = environmentRecord;
  record.backdropType = BT_PLANET;
  if (gameState != GS_PAUSED) {
    record.scrollOffset -= isMenuLikeState(gameState) ? dt * kMenuScrollRate : dt * kPlayScrollRate * scrollSpeed;
    if (cameraPose.y < kWaterCameraCeiling) {
      for (int32_t i = 0; i < record.waterVertexCount; ++i) {
        record.waterStrip[i].s1 += 0.011f * dt;
        record.waterStrip[i].t1 += 0.0082f * dt;
      }
    }
  }
  while (record.scrollOffset < -record.tileLengthX) record.scrollOffset += record.tileLengthX;
}

void drawEnvironment() {
  EnvironmentRecord& record = environmentRecord;
  if (backdropNeedsRebuild(record, gameState)) rebuildTerrain();
  drawTerrain();
  drawSky();
  if (cameraPose.y <= kWaterCameraCeiling) drawWater();
}

void drawTerrain() {
  const EnvironmentRecord& record = environmentRecord;
  const float distance = static_cast<float>(viewDistance);
  const GLfloat haze[] = {0.475f, 0.596f, 0.78f, 1.0f};
  glFogfv(GL_FOG_COLOR, haze);
  glPushMatrix();
  applyCamera();
  setFogRange(distance * 50.0f, distance * 100.0f);
  glEnable(GL_FOG);
  glEnable(GL_CULL_FACE);
  glEnable(GL_MULTISAMPLE);
  glColor4ub(255, 255, 255, 255);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_HILLS]);
  placeLandscape(record);
  drawTileGrid(record, [&record] { drawMesh(record.terrainList, 1.0f); });
  glPopMatrix();
  glDisable(GL_FOG);
  glDisable(GL_CULL_FACE);
  glDisable(GL_MULTISAMPLE);
}

void drawSky() {
  glPushMatrix();
  if (clouds == CL_OFF) {
    static const GLfloat gradient[] = {0.4f,   0.4f,    1.0f,    1.0f, 0.546f, 0.6095f, 0.7459f, 1.0f,
                                       0.4f,   0.4f,    1.0f,    1.0f, 0.546f, 0.6095f, 0.7459f, 1.0f};
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    drawFarQuad(gradient);
  } else {
    glBindTexture(GL_TEXTURE_2D, textures[TEX_SKY1]);
    glColor4ub(255, 255, 255, 255);
    glRotatef(cameraPose.rotZ, 0.0f, 0.0f, 1.0f);
    glRotatef(cameraPose.rotY, 0.0f, 1.0f, 0.0f);
    glRotatef(cameraPose.rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    glEnable(GL_CULL_FACE);
    drawMesh(environmentRecord.skyList, 1.0f);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glColor4ub(121, 152, 199, 255);
    drawFarQuad(nullptr);
  }
  glEnable(GL_TEXTURE_2D);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glColor4ub(255, 255, 255, 255);
  glPopMatrix();
}
