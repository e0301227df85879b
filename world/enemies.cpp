/*
 * Moves, turns, draws and ends the enemies, and ties each skin to a texture and an explosion. A
 * constructor places an enemy, derives its health, mesh and look from a variant or a definition,
 * and calls registerMirror last. Each class's update runs EnemyObj::update first, which turns a
 * kill into an explosion, and then moves the enemy only while alive is still 1. EnemyA and EnemyB
 * fly paths of their own, while EnemyC and CustomEnemy read the ships through enemyTargets and
 * start out removed when it is null. CustomEnemy walks three key lists, for movement, rotation and
 * fire, each with its own timer.
 */
#include "world/enemies.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "audio/sound.h"
#include "core/net_link.h"
#include "core/random.h"
#include "render/meshes.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "world/enemy_manager.h"
#include "world/enemy_scripts.h"
#include "world/enemy_shots.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/net_hooks.h"
#include "world/players.h"
#include "world/powerups.h"
#include "world/tracks.h"

namespace {

struct SkinEntry {
  int slot;
  int32_t explosionKind;
};

// Indexed by skin - 1, so the rows must keep the order of EnemySkin: skin 4 (ES_ENEMYC2) reads row
// 3.
const SkinEntry kSkins[kSkinCount] = {
    {TEX_ENEMYA, 1},     {TEX_ENEMYB, 2},     {TEX_ENEMYC, 3},     {TEX_ENEMYC2, 3},    {TEX_ENEMYA2, 1},
    {TEX_BIG_ENEMY1, 1}, {TEX_BIG_ENEMY2, 3}, {TEX_BIG_ENEMY3, 2}, {TEX_BIG_ENEMY4, 3}, {TEX_BIG_ENEMY5, 3},
    {TEX_BIG_ENEMY6, 1}, {TEX_BIG_ENEMY7, 3}, {TEX_BIG_ENEMY8, 2},
};

bool detailedModels() { return models != 0; }

// The fixed kinds enter at the right edge.
constexpr float kEntryX = 16.0f;
constexpr float kLeftLimit = -16.0f;
// An EnemyC past these has left for good (a dash off the top or bottom, a rush
// at a ship to its right): nothing brings it back, and a Mission area waits
// for an empty screen.
constexpr float kEnemyCGoneRight = 30.0f;
constexpr float kEnemyCGoneTop = 14.0f;
constexpr float kEnemyCGoneBottom = -12.0f;

bool enemyCGone(float x, float y) {
  return x < kLeftLimit || x > kEnemyCGoneRight || y > kEnemyCGoneTop || y < kEnemyCGoneBottom;
}

// Variants 0 and 1 both give mesh 0, and 6 and above give mesh 5. The clamp keeps EnemyA within
// the first six entries of modelMeshes; EnemyB uses entries 6 to 8 and EnemyC 9 to 11.
int32_t enemyAModelVariant(int32_t variant) { return std::clamp(variant - 1, 0, 5); }

// Takes the clamped mesh index, not the variant: variant 3 arrives as 2 and gets ES_ENEMYA. Only
// index 5 reaches the default.
int32_t enemyASkin(bool bouncing, int32_t modelVariant) {
  if (bouncing) return ES_BIG_ENEMY6;
  switch (modelVariant) {
    case 0: return ES_BIG_ENEMY1;
    case 1:
    case 2: return ES_ENEMYA;
    case 3:
    case 4: return ES_ENEMYA2;
    default: return ES_BIG_ENEMY3;
  }
}

int32_t enemyCSkin(int32_t pattern, int32_t variant) {
  switch (pattern) {
    case 1: return (variant == 4 || variant == 7 || variant == 11) ? ES_ENEMYC2 : ES_ENEMYC;
    case 2: return ES_BIG_ENEMY4;
    case 3: return ES_BIG_ENEMY7;
    case 4: return ES_BIG_ENEMY5;
    default: return 0;
  }
}

float signOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// What model means depends on the Models setting, so a value taken under one setting must not be
// drawn under the other. A display list has no size argument, hence the scale inside its own
// matrix push.
void drawModel(int32_t model, float size, float x, float y, float z, bool culled) {
  if (detailedModels()) {
    if (culled)
      drawMeshCulled(model, size, x, y, z);
    else
      drawMesh(model, size);
    return;
  }
  glPushMatrix();
  glScalef(size, size, size);
  glCallList(static_cast<GLuint>(model));
  glPopMatrix();
}

bool isSkin(int32_t skin) { return skin >= 1 && skin <= kSkinCount; }

}  // namespace

int skinTextureSlot(int32_t skin) { return isSkin(skin) ? kSkins[skin - 1].slot : -1; }

// A skin outside the table still explodes, as kind 3.
int32_t skinExplosionKind(int32_t skin) { return isSkin(skin) ? kSkins[skin - 1].explosionKind : 3; }

bool skinHasImage(int32_t skin) {
  const int slot = skinTextureSlot(skin);
  return std::any_of(std::begin(textureFiles), std::end(textureFiles),
                     [slot](const TextureFile& file) { return file.slot == slot; });
}

int32_t skinStandIn(int32_t skin) {
  // Five slots have a name and no image; an enemy wearing one would be drawn
  // as a black silhouette (the fixed kinds pick some of them themselves), so
  // it borrows the look our own data gives the definitions that named them.
  switch (skin) {
    case ES_BIG_ENEMY2: return ES_ENEMYC2;
    case ES_BIG_ENEMY3: return ES_BIG_ENEMY8;
    case ES_BIG_ENEMY4: return ES_ENEMYC;
    case ES_BIG_ENEMY5: return ES_ENEMYC2;
    case ES_BIG_ENEMY7: return ES_BIG_ENEMY1;
    default: return skin;
  }
}

uint32_t skinTexture(int32_t skin) {
  const int slot = skinTextureSlot(skinStandIn(skin));
  return slot < 0 ? 0u : textures[slot];
}

int32_t pickTargetShip(const PlayerObj* ships) {
  const int32_t count = std::max(playerCount, 1);
  // The max above keeps this from dividing by zero when playerCount is 0. With a single player the
  // step to the next ship wraps back to the same one, so a ship is returned even when it is out.
  int32_t p = randomValue() % count;
  if (ships[p].state == PS_OUT) p = (p + 1) % count;
  return p;
}

// --- EnemyObj ---

EnemyObj::EnemyObj() : hitFlash(std::make_unique<FlashTimer>()) {}

EnemyObj::EnemyObj(GameObj*& list) : GameObj(list), hitFlash(std::make_unique<FlashTimer>()) {}

EnemyObj::~EnemyObj() = default;

// An enemy that its constructor has already removed is not reported, so any check that sets alive
// to 0 has to come before this call.
void EnemyObj::registerMirror() {
  if (netMode == NM_SERVER && alive != 0) netHooks.reportEnemy(this);
}

// A kill only sets alive to 2; the sound, explosion and power-up happen here, once, because alive
// drops to 0 in the same step. Subclasses call this before moving, so the explosion appears where
// the enemy was hit.
void EnemyObj::update(float dt) {
  if (alive == 2) {
    alive = 0;
    requestSound(SND_ENEMY_SHIP_EXPLODES);
    spawnExplosion(x, y, z, explosionKind, 1);
    if (gameMode != GM_CLASSIC) dropPowerUp(x, y, z);
  } else if (alive == 1) {
    hitFlash->countDown(dt);
  }
}

void EnemyObj::draw() {
  glPushMatrix();
  glTranslatef(x, y, z - 20.0f);
  // GL applies the last rotation to the model first: it turns about its own X axis, then Y, then
  // Z. EnemyC's dash relies on this, rolling with rotX while rotZ holds it at 90 degrees.
  glRotatef(rotZ, 0.0f, 0.0f, 1.0f);
  glRotatef(rotY, 0.0f, 1.0f, 0.0f);
  glRotatef(rotX, 1.0f, 0.0f, 0.0f);
  glBindTexture(GL_TEXTURE_2D, texture);
  drawModel(model, size, x, y, z, true);
  if (hitFlash->time > 0.0f) {
    static const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The flash is a second, blended pass over the same model with full white emission. Material
    // state persists in GL, so without the reset to black whatever is drawn next would glow too.
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, white);
    glEnable(GL_BLEND);
    drawModel(model, size, x, y, z, false);
    glDisable(GL_BLEND);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  }
  glPopMatrix();
}

// --- EnemyA: straight or bouncing flight ---

EnemyA::EnemyA(int32_t variant, GameObj*& list, bool bouncing, float y, float speed, float vy,
               const int32_t* modelMeshes, uint32_t simpleList)
    : EnemyObj(list), speed(speed), vy(vy), bouncing(bouncing) {
  x = kEntryX;
  this->y = y;
  health = variant <= 1 ? 0.5f : static_cast<float>(variant);
  hitScore = 1.0f;
  killScore = 5.0f;
  ramDamage = 20.0f;
  canFire = true;
  explosionKind = 1;
  modelVariant = enemyAModelVariant(variant);
  skin = enemyASkin(bouncing, modelVariant);
  texture = skinTexture(skin);
  model = detailedModels() ? modelMeshes[modelVariant] : static_cast<int32_t>(simpleList);
  // A random start within about one full turn (628 hundredths of a radian) keeps enemies that
  // enter together from rolling in step.
  rollPhase = static_cast<float>(randomValue() % 628);
  registerMirror();
}

void EnemyA::update(float dt) {
  EnemyObj::update(dt);
  // In Classic this method lets the enemy fly on past the left edge, unlike EnemyB, which is
  // removed there in every mode.
  if (gameMode != GM_CLASSIC && x < kLeftLimit) alive = 0;
  if (alive == 1) {
    x -= speed * dt;
    y += vy * dt;
    if (bouncing) {
      // Putting y back on the limit matters as much as flipping vy: if it were still outside at
      // the next update, vy would flip again and the enemy would stick to the edge.
      if (y > 7.0f) {
        y = 7.0f;
        vy = -vy;
      } else if (y < -5.0f) {
        y = -5.0f;
        vy = -vy;
      }
    }
  }
  rollPhase -= 3.75f * dt;
  // The same phase is read in two units. Detailed models sway 25 degrees either way, one cycle per
  // 628 / 3.75 = 167 units of dt; simple ones take it as degrees and tumble about all three axes.
  if (detailedModels()) {
    rotX = 25.0f * std::sin(0.01f * rollPhase);
    rotY = 0.0f;
    rotZ = 0.0f;
  } else {
    rotX = rotY = rotZ = rollPhase;
  }
}

// --- EnemyB: a sine path ---

EnemyB::EnemyB(int32_t variant, GameObj*& list, float baseY, float speed, float phase, float frequency,
               float amplitude, const int32_t* modelMeshes, uint32_t simpleList)
    : EnemyObj(list),
      baseY(baseY),
      phase(phase),
      frequency(frequency),
      amplitude(amplitude),
      variant(variant),
      speed(speed) {
  x = kEntryX;
  y = baseY;
  health = static_cast<float>(variant);
  hitScore = 2.0f;
  killScore = 7.0f;
  ramDamage = 30.0f;
  explosionKind = 2;
  modelVariant = variant <= 2 ? 6 : (variant <= 4 ? 7 : 8);
  skin = variant <= 2 ? ES_ENEMYB : ES_BIG_ENEMY8;
  if (detailedModels()) {
    texture = skinTexture(skin);
    model = modelMeshes[modelVariant];
  } else {
    texture = 0;
    model = static_cast<int32_t>(simpleList);
  }
  rotX = static_cast<float>(randomValue() % 628);
  roll = 2.0f * std::sin(phase + 4.0f) + baseY;
  registerMirror();
}

void EnemyB::update(float dt) {
  EnemyObj::update(dt);
  if (x < kLeftLimit) alive = 0;
  if (alive != 1) return;
  x -= speed * dt;
  // The height depends on x alone, so the path is the same at any frame rate. With frequency 1,
  // phase 0 and amplitude 1, x = 16 gives a = 4 and y = baseY - 1.51; one wave is about 25 units
  // long.
  const float a = 0.25f * x * frequency + phase;
  y = 2.0f * amplitude * std::sin(a) + baseY;
  roll -= 3.9f * dt;
  // Adding 1.571, a quarter turn, makes this the cosine, so the tilt follows the slope of the
  // path: strongest where it crosses baseY, level at the crests.
  rotX = detailedModels() ? 25.0f * amplitude * std::sin(a + 1.571f) : roll;
}

// --- EnemyC: four attack patterns aimed at the ships ---

EnemyC::EnemyC(int32_t variant, GameObj*& list, int32_t pattern, float y, float speed, float secondSpeed,
               const int32_t* modelMeshes, uint32_t simpleList)
    : EnemyObj(list), variant(variant), speed(speed), secondSpeed(secondSpeed), pattern(pattern) {
  x = kEntryX;
  this->y = y;
  health = static_cast<float>(variant);
  hitScore = 3.0f;
  killScore = 9.0f;
  ramDamage = 35.0f;
  explosionKind = 3;
  modelVariant = variant <= 4 ? 9 : (variant <= 7 ? 10 : 11);
  skin = enemyCSkin(pattern, variant);
  texture = skinTexture(skin);
  model = detailedModels() ? modelMeshes[modelVariant] : static_cast<int32_t>(simpleList);
  // Both accelerations come from v * v / (2 * distance). For pattern 4 that distance is 24, so it
  // enters at secondSpeed and comes to rest at x = 16 - 24 = -8. Pattern 3 starts at rest and has
  // reached about secondSpeed when it gets to x = -9.
  if (pattern == 3) {
    accelX = -secondSpeed * secondSpeed / 48.0f;
  } else if (pattern == 4) {
    vx = -secondSpeed;
    accelX = secondSpeed * secondSpeed / 48.0f;
  }
  // Its patterns aim at the ships: without them it cannot fly.
  if (!enemyTargets) alive = 0;
  registerMirror();
}

void EnemyC::update(float dt) {
  EnemyObj::update(dt);
  // Tested before the move, so an enemy that crosses a limit is removed at its next update.
  if (enemyCGone(x, y)) alive = 0;
  if (alive != 1) return;
  switch (pattern) {
    case 1: rushAtPlayer(dt); break;
    case 2: dashWhenAligned(dt); break;
    case 3: approachAndRebound(dt); break;
    case 4: swoopAtPlayer(dt); break;
    default: break;
  }
}

void EnemyC::aimAtTarget(float scale) {
  const PlayerObj& ship = enemyTargets[target];
  const float dx = x - ship.x;
  const float dy = y - ship.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length > 0.0f) {
    const float r = 1.0f / length;
    vx = scale * dx * r;
    vy = scale * (ship.y - y) * r;
  } else {
    // Already on the ship's point: carry straight on to the left rather than divide by zero.
    vx = scale;
    vy = 0.0f;
  }
}

// Flies level until x drops below 8, then picks a ship and fixes its direction once. It does not
// steer afterwards, so a ship that moves away is missed and the enemy runs on off the screen.
void EnemyC::rushAtPlayer(float dt) {
  if (attackStep == 0) {
    if (x >= 8.0f) {
      x -= speed * dt;
      rotX = 0.0f;
      return;
    }
    target = pickTargetShip(enemyTargets);
    aimAtTarget(secondSpeed);
    attackStep = 1;
  }
  y += vy * dt;
  x -= vx * dt;
  rotX -= 6.4f * dt;
}

// Drifts left until a ship is less than 1 away in x, then leaves straight up or down. In step 1 x
// no longer changes, so only the top and bottom limits of enemyCGone end the dash.
void EnemyC::dashWhenAligned(float dt) {
  if (attackStep == 1) {
    y += vy * dt;
    rotZ = 90.0f;
    rotX -= 12.0f * dt;
    return;
  }
  rotZ = 90.0f;
  rotX -= 6.0f * dt;
  x -= speed * dt;
  // Before the dash the model turns gradually to face up (180) or down (0), judged by the first
  // ship only; the dash then snaps it to the side of the ship that set it off.
  if (y < enemyTargets[0].y) {
    if (rotY < 180.0f)
      rotY += 6.0f * dt;
    else
      rotY = 180.0f;
  } else {
    if (rotY > 0.0f)
      rotY -= 6.0f * dt;
    else
      rotY = 0.0f;
  }
  for (int32_t i = 0; i < playerCount; ++i) {
    const PlayerObj& ship = enemyTargets[i];
    if (std::fabs(ship.x - x) >= 1.0f) continue;
    attackStep = 1;
    if (y < ship.y) {
      vy = secondSpeed;
      rotY = 180.0f;
    } else {
      vy = -secondSpeed;
      rotY = 0.0f;
    }
  }
}

void EnemyC::approachAndRebound(float dt) {
  vx += accelX * dt;
  rotX += 20.0f * vx * dt;
  x += vx * dt;
  // Braking at secondSpeed squared / 32 stops it after 16 units, near x = 7, and brings it back
  // here at about secondSpeed. It therefore swings between -9 and 7 until it is killed.
  if (x < -9.0f) {
    x = -9.0f;
    vx = secondSpeed;
    accelX = -secondSpeed * secondSpeed / 32.0f;
  }
  // Finds the ship nearest in height, keeping the sign: with one ship 3 above and one 2 below, e
  // is -2 and it moves down. A ship closer than one step gives 0, which stops it from jittering
  // around that height.
  float e = 999.0f;
  const float step = speed * dt;
  for (int32_t i = 0; i < playerCount; ++i) {
    const float diff = enemyTargets[i].y - y;
    if (step > std::fabs(diff))
      e = 0.0f;
    else if (std::fabs(diff) < std::fabs(e))
      e = diff;
  }
  y += signOf(e) * step;
}

// Four steps: 0 brakes from the right edge to about x = -8, 1 speeds up rightward while closing on
// a ship's height, 2 brakes on both axes, 3 dives. Step 3 uses the fields differently: vx and vy
// become a unit direction and accelX the gain in diveSpeed.
void EnemyC::swoopAtPlayer(float dt) {
  if (attackStep == 3) {
    diveSpeed += accelX * dt;
    x += vx * diveSpeed * dt;
    y += vy * diveSpeed * dt;
    rotX -= 30.0f * diveSpeed * dt;
    rotY = 0.0f;
    return;
  }
  vx += accelX * dt;
  x += vx * dt;
  vy += accelY * dt;
  y += vy * dt;
  if (attackStep >= 1) rotY = 300.0f * vx;
  if (attackStep == 0 && vx > 0.0f) {
    attackStep = 1;
    target = pickTargetShip(enemyTargets);
    accelY = speed * speed / 4.0f;
    if (y > enemyTargets[target].y) accelY = -accelY;
  } else if (attackStep == 1 && x >= 0.0f && accelX > 0.0f) {
    accelX = -accelX;
    accelY = -accelY;
    attackStep = 2;
  } else if (attackStep == 2 && vx <= 0.0f) {
    attackStep = 3;
    // The dive heads for the ship: a unit direction, leftward x negated.
    aimAtTarget(1.0f);
    vx = -vx;
    diveSpeed = 0.0f;
    // Twice the way back to x = -8, so the dive reaches secondSpeed after x + 8 units of travel.
    // From x = 8 the span is 32; the zero check only guards the division.
    const float span = (x + 8.0f) * 2.0f;
    accelX = secondSpeed * secondSpeed / (span != 0.0f ? span : 1.0f);
  }
}

// --- CustomEnemy: driven by the scripts of its definition ---

CustomEnemy::CustomEnemy(const EnemyDef& definition, GameObj*& list, float x, float y, float z, int32_t model,
                         int32_t shotMesh)
    : EnemyObj(list), shotMesh(shotMesh) {
  this->x = x;
  this->y = y;
  this->z = z;
  health = definition.health;
  hitScore = definition.hitScore;
  killScore = definition.killScore;
  ramDamage = definition.ramDamage;
  survivesRam = definition.survivesRam;
  size = definition.size;
  skin = definition.skin;
  explosionKind = skinExplosionKind(skin);
  modelVariant = definition.modelIndex - 1;
  texture = skinTexture(skin);
  this->model = model;
  moveKey = definition.moveKeys;
  rotateKey = definition.rotateKeys;
  fireKey = definition.fireKeys;
  // The first key's offsets start from where it was placed.
  moveTarget[0] = x;
  moveTarget[1] = y;
  moveTarget[2] = z;
  // The movement and fire code use both pointers without a check, so an enemy built without them
  // must never get past the alive test in update.
  if (!enemyTargets || !enemyBulletList) alive = 0;
  registerMirror();
}

void CustomEnemy::update(float dt) {
  EnemyObj::update(dt);
  if (alive != 1) return;
  moveByKeys(dt);
  rotateByKeys(dt);
  fireByKeys(dt);
}

void CustomEnemy::moveByKeys(float dt) {
  float* const position[3] = {&x, &y, &z};
  // Runs once for each key that has fallen due. The time overrun is carried over: with -0.3 left,
  // a key of 20 lasts 19.7, so the path keeps its overall timing at any frame rate.
  while (moveTimeLeft <= 0.0f && moveKey && moveKey->next) {
    // Starts from the last target rather than the drawn position, so a final step that overshoots
    // does not build up along the path.
    std::copy(moveTarget, moveTarget + 3, moveStart);
    moveKey = moveKey->next;
    moveTimeLeft += moveKey->duration;
    moveEase[0] = moveKey->easeX;
    moveEase[1] = moveKey->easeY;
    moveEase[2] = moveKey->easeZ;
    std::fill(movePhase, movePhase + 3, 0.0f);
    // One ship per key, so x and y of 999 name the same one.
    const PlayerObj& ship = enemyTargets[pickTargetShip(enemyTargets)];
    // Key values are offsets from the start of the leg: from x = 16, a key of -10 leads to 6. The
    // value 999 stands for the ship's position at this moment, which is not followed later, and
    // for 0 on z.
    moveTarget[0] = moveKey->x == 999.0f ? ship.x : moveKey->x + moveStart[0];
    moveTarget[1] = moveKey->y == 999.0f ? ship.y : moveKey->y + moveStart[1];
    moveTarget[2] = moveKey->z == 999.0f ? 0.0f : moveKey->z + moveStart[2];
    if (moveTimeLeft > 0.0f) {
      for (int axis = 0; axis < 3; ++axis) {
        moveDelta[axis] = moveTarget[axis] - moveStart[axis];
        // The phase means two things. Without easing it is the distance covered, so -10 over 20
        // adds -0.5 per unit of dt; with easing it is an angle that reaches a quarter turn as the
        // key ends.
        moveRate[axis] = moveEase[axis] == 0 ? moveDelta[axis] / moveTimeLeft : 1.57079f / moveTimeLeft;
      }
    } else {
      // A key without duration is a jump: the position is set at once and the loop goes on to the
      // next key.
      for (int axis = 0; axis < 3; ++axis) *position[axis] = moveTarget[axis];
    }
  }
  if (moveTimeLeft <= 0.0f) {
    // Its path has ended: it leaves without an explosion or a score.
    alive = 0;
    return;
  }
  for (int axis = 0; axis < 3; ++axis) {
    movePhase[axis] += dt * moveRate[axis];
    easedValue(moveEase[axis], moveStart[axis], movePhase[axis], moveDelta[axis], *position[axis]);
  }
  moveTimeLeft -= dt;
}

// Works like moveByKeys with two differences: key values are absolute angles, not offsets, and
// running out of keys leaves the enemy at its last angles instead of removing it.
void CustomEnemy::rotateByKeys(float dt) {
  float* const angle[3] = {&rotX, &rotY, &rotZ};
  // The list's head entry is a first key of no duration to angles 0.
  while (rotateTimeLeft <= 0.0f && rotateKey) {
    const MotionKey& key = *rotateKey;
    rotateKey = key.next;
    std::copy(rotateTarget, rotateTarget + 3, rotateStart);
    rotateTimeLeft += key.duration;
    rotateEase[0] = key.easeX;
    rotateEase[1] = key.easeY;
    rotateEase[2] = key.easeZ;
    std::fill(rotatePhase, rotatePhase + 3, 0.0f);
    rotateTarget[0] = key.x;
    rotateTarget[1] = key.y;
    rotateTarget[2] = key.z;
    if (rotateTimeLeft > 0.0f) {
      for (int axis = 0; axis < 3; ++axis) {
        rotateDelta[axis] = rotateTarget[axis] - rotateStart[axis];
        rotateRate[axis] = rotateEase[axis] == 0 ? rotateDelta[axis] / rotateTimeLeft : 1.57079f / rotateTimeLeft;
      }
    } else {
      for (int axis = 0; axis < 3; ++axis) *angle[axis] = rotateTarget[axis];
    }
  }
  if (rotateTimeLeft > 0.0f) {
    for (int axis = 0; axis < 3; ++axis) {
      rotatePhase[axis] += dt * rotateRate[axis];
      easedValue(rotateEase[axis], rotateStart[axis], rotatePhase[axis], rotateDelta[axis], *angle[axis]);
    }
    rotateTimeLeft -= dt;
  }
}

void CustomEnemy::fireByKeys(float dt) {
  // Needed again although update has checked it, because moveByKeys may have just ended the enemy.
  if (alive != 1) return;
  if (fireTimer <= 0.0f && fireKey) {
    // At most one pass over the ring: a ring whose delays add up to zero or
    // less must not hold the frame.
    const FireKey* const firstKey = fireKey;
    do {
      const FireKey& key = *fireKey;
      // The delay is the wait after this key, so the first key fires on the first update and a key
      // with delay 0 lets the next one fire in the same update. It counts even when the difficulty
      // does not match, which keeps the rhythm equal on all difficulties.
      fireTimer += key.delay;
      if (digitSetMatches(key.digitSet, difficulty)) {
        const int32_t sound = fireKeySound(key.sound);
        if (sound) requestSound(sound);
        // Offsets grow with the model, and a positive first offset points left, toward the ships'
        // side: 1.5 at size 2 puts the shot 3 units left of the enemy.
        new EnemyProjectile(*enemyBulletList, x - key.offset[0] * size, y + key.offset[1] * size,
                            z + key.offset[2] * size, key.velocity[0], key.velocity[1], key.velocity[2],
                            key.homing[0], key.homing[1], key.homing[2], key.aimSpeed, key.startSize, key.growth,
                            key.lifetime, key.damage, enemyTargets, shotMesh);
      }
      fireKey = key.next;
    } while (fireTimer <= 0.0f && fireKey && fireKey != firstKey);
  }
  fireTimer -= dt;
}
