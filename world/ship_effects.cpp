/*
 * Animates and draws what surrounds the ships: exhaust trails, player markers, hit sparks and the
 * engine flames of the stage-clear screen. A trail is a doubly linked list owned by its ship; an
 * update ages its points, cuts dead ones off the old end and feeds new ones at the other, and
 * drawing then just reads it. Markers, sparks and flames instead advance their timers and phases
 * while being drawn, so those calls belong once in a frame. Each drawing pass leaves blending off
 * and the colour white for whatever follows.
 */
#include "world/ship_effects.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/game_state.h"
#include "core/random.h"
#include "render/environment.h"
#include "render/meshes.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "world/bolts.h"
#include "world/cutscenes.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/shake.h"

int32_t showPlayerMarkers = 0;
float flameSpin = 0.0f;
float flameRoll = 0.0f;

namespace {

// The factor 2/3 in trailScale and drawTrailNode is 1 / 1.5, so it must change together with this
// value.
constexpr float kTrailLife = 1.5f;

void bindTexture(int32_t slot) { glBindTexture(GL_TEXTURE_2D, textures[slot]); }

// The age between two points fed in one frame; infinite with particles off.
float trailSpacing() {
  // The negated test also catches a NaN setting. An infinite spacing makes feedTrail stop after at
  // most one point.
  if (!(particles > 0.0f)) return std::numeric_limits<float>::infinity();
  return 0.075f / particles;
}

void ageTrail(PlayerObj& ship) {
  for (TrailNode* node = ship.trailNewest; node; node = node->older) {
    // At this rate a point lives about 3.3 frame units.
    node->age += 0.45f * ship.dt;
    if (node->age > kTrailLife) node->alive = 0;
  }
}

// Unlinks the dead points at the old end onto `spare`.
void trimTrail(PlayerObj& ship, TrailNode*& spare) {
  // Ages rise from the newest point to the oldest, so the dead ones form a run at the old end and
  // the loop can stop at the first live point.
  while (ship.trailOldest && !ship.trailOldest->alive) {
    TrailNode* const node = ship.trailOldest;
    ship.trailOldest = node->newer;
    if (ship.trailOldest)
      ship.trailOldest->older = nullptr;
    else
      ship.trailNewest = nullptr;
    // The spare list is linked through newer alone, the link that feedTrail and freeNodes follow.
    node->newer = spare;
    node->older = nullptr;
    spare = node;
  }
}

// Fills the ages between the newest point and 0 at even spacing: with spacing 0.075 and the newest
// at 0.2, the new points get 0.125 and 0.05. They share the ship's present position, and drawing
// spreads them out by age. An empty trail is filled from kTrailLife down in one call.
void feedTrail(PlayerObj& ship, TrailNode*& spare) {
  const float s = trailSpacing();
  float a = ship.trailNewest ? ship.trailNewest->age - s : kTrailLife;
  a = std::min(a, kTrailLife);
  while (a > 0.0f) {
    TrailNode* node = spare;
    if (node)
      spare = node->newer;
    else
      node = new TrailNode;
    *node = TrailNode{};
    node->age = a;
    node->x = ship.x;
    node->y = ship.y;
    node->z = ship.z;
    node->older = ship.trailNewest;
    if (ship.trailNewest)
      ship.trailNewest->newer = node;
    else
      ship.trailOldest = node;
    ship.trailNewest = node;
    a -= s;
  }
}

// Walks towards the newer end, so a trail must be passed by its oldest point or the rest would
// leak.
void freeNodes(TrailNode* node) {
  while (node) {
    TrailNode* const following = node->newer;
    delete node;
    node = following;
  }
}

// Shrinks evenly with age: at 0.75 the scale is half of scrollSpeed.
float trailScale(float age) {
  if (age <= 0.0f) return 1.0f;
  if (age < kTrailLife) return (1.0f - age * 2.0f / 3.0f) * scrollSpeed;
  return 0.0f;
}

void drawTrailNode(const PlayerObj& ship, const TrailNode& node, float yNewest, float yOldest) {
  const float fade = node.age * 2.0f / 3.0f;
  // The height ignores the point's own y. It lies on a straight line between the two ends of the
  // trail, placed by age: at 0.75 it is halfway.
  const float yn = yNewest - fade * (yNewest - yOldest);
  glPushMatrix();
  glTranslatef(node.x, yn, node.z - 20.0f);
  glRotatef(ship.rotZ, 0.0f, 0.0f, 1.0f);
  glRotatef(ship.rotY, 0.0f, 1.0f, 0.0f);
  glRotatef(ship.rotX, 1.0f, 0.0f, 0.0f);
  glTranslatef(-1.2f, 0.0f, 0.0f);
  if (models) glTranslatef(ship.shipClass == SC_B1 ? -0.1f : -0.4f, 0.0f, 0.0f);
  // The colour goes from red for ship 0, or blue for the other, towards grey as c rises to 128,
  // while alpha falls to 0.
  const GLubyte c = static_cast<GLubyte>(static_cast<int>(fade * 128.0f));
  const GLubyte alpha = static_cast<GLubyte>(static_cast<int>(255.0f - fade * 255.0f));
  if (alpha == 0)
    glColor4ub(0, 0, 0, 0);
  else if (ship.index == 0)
    glColor4ub(static_cast<GLubyte>(255 - c), c, c, alpha);
  else
    glColor4ub(c, c, static_cast<GLubyte>(255 - c), alpha);
  if (isShipFlying(ship) || ship.state == PS_FLY_IN) {
    // The point is set back along the ship's own axis by its age. The rotations are then undone in
    // reverse order, so the quad keeps that place but not the ship's tilt.
    glTranslatef(-node.age, 0.0f, 0.0f);
    glRotatef(-ship.rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(-ship.rotY, 0.0f, 1.0f, 0.0f);
    glRotatef(-ship.rotZ, 0.0f, 0.0f, 1.0f);
    drawMesh(playerMng.particleQuad, trailScale(node.age));
  }
  glPopMatrix();
}

void drawTrail(const PlayerObj& ship) {
  if (!ship.trailNewest) return;
  const float yNewest = ship.trailNewest->y, yOldest = ship.trailOldest->y;
  if (trailDrawnFromNewest(ship.rotY)) {
    for (const TrailNode* node = ship.trailNewest; node; node = node->older)
      if (node->alive) drawTrailNode(ship, *node, yNewest, yOldest);
  } else {
    for (const TrailNode* node = ship.trailOldest; node; node = node->newer)
      if (node->alive) drawTrailNode(ship, *node, yNewest, yOldest);
  }
}

// Positions are drawn afresh on each call and not stored, so the burst flickers. It fills a
// flattened ball reaching about 1.87 across and 0.62 in height.
void drawSparkBurst(const PlayerObj& ship) {
  const int count = static_cast<int>(particles * 12.0f);
  glPushMatrix();
  glTranslatef(ship.x, ship.y, -20.0f);
  for (int n = 0; n < count; ++n) {
    const float o = static_cast<float>(randomValue() % 750) * 0.001f + 0.5f;
    const float theta = static_cast<float>(randomValue() % 628) * 0.01f;
    const float phi = static_cast<float>(randomValue() % 628) * 0.01f;
    glPushMatrix();
    glTranslatef(std::cos(phi) * 1.5f * o * std::sin(theta), std::sin(phi) * 0.5f * o * std::sin(theta),
                 std::cos(theta) * o);
    drawMesh(playerMng.particleQuad, 0.5f);
    glPopMatrix();
  }
  glPopMatrix();
}

// ---- the exit flames of the stage-clear screen ----

float classMeshScale(int32_t shipClass) {
  switch (shipClass) {
    case SC_B2: return 0.8f;
    case SC_AB1: return 0.85f;
    case SC_AB2: return 0.9f;
    default: return 1.0f;
  }
}

// Where the engine sits on each class's model (before the mesh scale), and its depth.
void enginePosition(int32_t shipClass, float& l, float& m) {
  static const float kEngines[kShipClassCount][2] = {{-3.7f, -0.6f},  {-3.75f, -0.35f}, {-4.0f, -0.35f},
                                                     {-3.15f, -0.35f}, {-4.75f, -0.35f}, {-4.5f, -0.35f},
                                                     {-4.4f, -0.35f}};
  // Rows are picked by class number, so they must follow the order of the class values; a number
  // outside the table uses the row of SC_A3.
  const int32_t c = shipClass >= 0 && shipClass < kShipClassCount ? shipClass : SC_A3;
  l = kEngines[c][0];
  m = kEngines[c][1];
}

// With models on this also sets playerMng.meshScale, which drawEngineFlames needs for the engine
// position, so it has to be called before that is worked out.
void applyStageClearTransform(const PlayerObj& ship) {
  glTranslatef(0.0f, ship.index == 0 ? -4.0f : 4.0f, -15.0f);
  if (models) {
    glTranslatef(0.0f, 0.0f, ship.shipClass == SC_B1 ? -4.0f : -5.0f);
    playerMng.meshScale = classMeshScale(ship.shipClass);
  }
  glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
  // The tilt stays at 5 degrees until the timer passes 1 and then shrinks, to 0.5 at 10. The test
  // also keeps a timer of 0 out of the division.
  glRotatef(flyOffTimer > 1.0f ? 5.0f / flyOffTimer : 5.0f, 0.0f, 0.0f, 1.0f);
  if (flyOffTimer > 0.0f) glTranslatef(flyOffTimer, 0.0f, 0.0f);
}

// A short burst just after the boost particles stop at 2; the flames double in size and change
// colour during it.
bool isBoosting() { return flyOffTimer > 2.0f && flyOffTimer < 2.5f; }

// The moves inside the loop add up, so the two quads sit at step and 2 * step. The turn after the
// first one sets the second at an angle to it.
void drawFlame(float step) {
  const float scale = isBoosting() ? 8.0f : 4.0f;
  glPushMatrix();
  glRotatef(flameRoll, 1.0f, 0.0f, 0.0f);
  for (int n = 0; n < 2; ++n) {
    glTranslatef(step, 0.0f, 0.0f);
    glPushMatrix();
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    drawMesh(playerMng.particleQuad, scale);
    glPopMatrix();
    glRotatef(2.0f * flameSpin, 1.0f, 0.0f, 0.0f);
  }
  glPopMatrix();
}

void drawEngineFlames(const PlayerObj& ship) {
  glPushMatrix();
  applyStageClearTransform(ship);
  if (models) {
    float l = 0.0f, m = 0.0f;
    enginePosition(ship.shipClass, l, m);
    glTranslatef(playerMng.meshScale * l, 0.0f, m);
  } else {
    glTranslatef(-1.0f, 0.0f, 0.0f);
  }
  const bool first = ship.index == 0;
  const bool boost = isBoosting();
  if (first)
    glColor4ub(255, boost ? 64 : 0, 0, 128);
  else
    glColor4ub(boost ? 64 : 0, boost ? 64 : 0, 255, 128);
  bindTexture(TEX_STAR);
  drawFlame(-0.01f);
  if (models) {
    // Added to the first engine's position, which is still on the matrix.
    glTranslatef(0.0f, 0.0f, ship.shipClass == SC_A1 ? 1.2f : 0.7f);
    drawFlame(-0.03f);
  }
  glPopMatrix();
}

void drawBoostParticles(PlayerObj& ship) {
  if (!(flyOffTimer > 0.0f && flyOffTimer < 2.0f)) return;
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, 10.0f - flyOffTimer);
  spawnChargeParticles(ship, 1.0f, 0.1f, CPK_BOOST);
  const bool first = ship.index == 0;
  glTranslatef(-0.2f, first ? -2.7f : 2.3f, -20.0f);
  if (!models) glTranslatef(0.2f, first ? -0.35f : 0.4f, 0.0f);
  updateObjList(ship.boostChargeParticles, playerMng.dt, ship.boostChargeParticles);
  // With models on the same particles are drawn twice, so both engines share one list and it is
  // updated once.
  for (int pass = 0; pass < (models ? 2 : 1); ++pass) {
    if (pass == 1) glTranslatef(0.2f, 0.0f, 0.0f);  // the second engine
    for (GameObj* obj = ship.boostChargeParticles; obj; obj = obj->next)
      if (obj->alive == 1) obj->draw();
  }
  glPopMatrix();
}

}  // namespace

bool trailDrawnFromNewest(float rotY) {
  while (rotY >= 360.0f) rotY -= 360.0f;
  while (rotY <= -360.0f) rotY += 360.0f;
  // For a yaw between 0 and 180 degrees the tail swings towards the viewer, so the newest point is
  // the farthest and starting there blends back to front. -200 is the same turn as 160 and gives
  // the same answer.
  return (rotY > 0.0f && rotY < 180.0f) || rotY < -180.0f;
}

// The order matters: ageing marks the dead points, trimming moves them to spare, feeding reuses
// them before it allocates, and what is left is freed.
void updateExhaustTrail(PlayerObj& ship) {
  TrailNode* spare = nullptr;
  ageTrail(ship);
  trimTrail(ship, spare);
  feedTrail(ship, spare);
  freeNodes(spare);
}

void clearExhaustTrail(PlayerObj& ship) {
  freeNodes(ship.trailOldest);
  // Both ends must be cleared, since feeding looks at the newest and trimming at the oldest.
  ship.trailOldest = ship.trailNewest = nullptr;
}

void updateExhaustTrails() {
  if (!playerMng.players) return;
  for (int i = 0; i < playedShipCount(); ++i) updateExhaustTrail(playerMng.players[i]);
}

void drawExhaustTrails() {
  if (!playerMng.players) return;
  bindTexture(TEX_PARTICLE);
  glEnable(GL_BLEND);
  for (int i = 0; i < playedShipCount(); ++i) drawTrail(playerMng.players[i]);
  glDisable(GL_BLEND);
  glColor4ub(255, 255, 255, 255);
}

void drawShipMarkerQuad(const PlayerObj& ship) {
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(shakeX, shakeY, 0.0f);
  glTranslatef(ship.x, ship.y, -20.0f);
  bindTexture(shotTexture(ship.animPhase));
  drawMesh(playerMng.markerQuad, 1.0f);
  glPopMatrix();
}

void drawPlayerMarkers() {
  // With two players the markers need no setting; with one they show when showPlayerMarkers is 1.
  // An intro cutscene hides them in both cases.
  if (!playerMng.players || (playerCount != 2 && showPlayerMarkers != 1) || introCutsceneRequest > 0) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    if (!isShipFlying(ship)) continue;
    if (i == 0)
      glColor4ub(128, 128, 128, 128);
    else
      glColor4ub(0, 0, 255, 128);
    drawShipMarkerQuad(ship);
    // The charge glow and the hyper glow advance the phase while they show.
    if (gameState != GS_PAUSED && ship.charge == 0.0f && ship.hyperEnergy <= 250.0f)
      ship.animPhase = advanceAnimPhase(ship.animPhase, playerMng.dt);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glColor4ub(255, 255, 255, 255);
}

// Takes hitState from 1, set by damagePlayer, through 2 back to 0, and returns whether sparks show
// in this frame. The first call sets the timer without reducing it, so at dt 1 they show for 21
// frames. A new hit starts the count again.
bool advanceHitSparks(PlayerObj& ship) {
  if (ship.hitState == 1) {
    ship.sparkTimer = 20.0f;
    ship.hitState = 2;
    ship.hitFlash->start(4.0f);
  } else if (ship.hitState == 2) {
    if (ship.sparkTimer > 0.0f) ship.sparkTimer -= ship.dt;
    if (ship.sparkTimer <= 0.0f) ship.hitState = 0;  // this frame's sparks still show
  } else {
    return false;
  }
  return true;
}

void drawHitSparks() {
  if (gameMode == GM_CLASSIC || !playerMng.players) return;
  bindTexture(TEX_PARTICLE);
  glEnable(GL_BLEND);
  glColor4ub(255, 255, 255, 128);
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    if (advanceHitSparks(ship)) drawSparkBurst(ship);
  }
  glDisable(GL_BLEND);
  glColor4ub(255, 255, 255, 255);
}

void drawExitEngineFlames() {
  if (!playerMng.players) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // The ships share these angles, so they advance once before the loop and not per ship.
  flameSpin -= 10.0f * playerMng.dt;
  flameRoll += 12.0f * playerMng.dt;
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    if (!isShipFlying(ship)) continue;
    drawEngineFlames(ship);
    drawBoostParticles(ship);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glColor4ub(255, 255, 255, 255);
}

void BoostChargeParticle::draw() {
  if (alive != 1) return;
  // Opacity rises as the distance falls: 128 at distance 1 and 255 at 0.5 or nearer. The clamp
  // keeps values outside the byte range from wrapping in the cast.
  const int a = std::max(0, std::min(255, 128 - static_cast<int>(255.0f * distance - 255.0f)));
  if (player == 0)
    glColor4ub(255, 64, 0, static_cast<GLubyte>(a));
  else
    glColor4ub(0, 0, 255, static_cast<GLubyte>(a));
  glPushMatrix();
  glTranslatef(offsetX, offsetY, offsetZ);
  // The size is 0 at distance 1 and 0.3 at 0.5, so a particle grows as it closes in.
  const float s = (1.0f - distance) * 0.6f;
  glScalef(s, s, s);
  drawMesh(mesh, 1.0f);
  glPopMatrix();
}
