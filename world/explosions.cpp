/*
 * Creates, moves and draws explosions made of particles, emitters and flares, held in four global
 * lists. spawnExplosion sends a distant burst into a list ordered by depth, while a near one gets
 * an emitter that releases its particles over time into an unsorted list. Drawing collects
 * particles into one vertex array and takes two passes: pass 1 goes through the ordered list as
 * far as the play plane, and pass 2 resumes from the shared cursor, then adds the emitters'
 * particles and the flares. The quads must be built before explosions are spawned, since the mesh
 * number is copied into each object.
 */
#include "world/explosions.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/game_state.h"
#include "core/random.h"
#include "render/environment.h"
#include "render/meshes.h"
#include "render/textures.h"
#include "world/game_setup.h"
#include "world/net_hooks.h"
#include "world/players.h"

// Scales both burst sizes: burstParticleCount rounds the product up, emitterBurstCount cuts it
// down.
float particles = 2.0f;

// Filled in order of rising z, which is back to front. Later movement may change a particle's z
// without moving it in the list.
GameObj* explosionParticles = nullptr;
GameObj* emitterParticles = nullptr;
GameObj* explosionFlares = nullptr;
GameObj* explosionEmitters = nullptr;
// The first particle pass 1 did not take. Pass 2 goes on from there, so the list must not lose
// nodes between the two passes.
GameObj* particleDrawCursor = nullptr;
int32_t explosionQuad = 0;
int32_t flareQuad = 0;

namespace {

constexpr float kWorldDepth = 20.0f;
// Opacity per unit of life: full at life 0.1575 for particles (255 / 0.1575).
constexpr float kParticleAlphaPerLife = 1619.0476f;
// 6.3492064 is 1 / 0.1575, so a flare reaches full opacity at the same life as a particle.
constexpr float kFlareAlphaPerLife = 6.3492064f * 255.0f;
constexpr float kShrinkBelowLife = 0.02f;
constexpr float kShrinkRate = 0.05f;
constexpr int kBurstHeadWalks = 10;
// The particle quad: half its side, and the texture band it shows.
constexpr float kParticleHalfSide = 0.15f;
constexpr float kQuadTexLow = 0.1f;
constexpr float kQuadTexHigh = 0.9f;

// The particles of one pass go to the GL as one vertex array: thousands of
// one-quad draws cost the software renderer more than their pixels do.
struct ParticleVertex {
  float x, y, z;
  float s, t;
  uint8_t r, g, b, a;
};
std::vector<ParticleVertex> particleBatch;
Rgba lastParticleColour = {255, 255, 255, 255};

// The particle quad's four strip corners, in the order its display list has
// them, as the strip's two triangles, placed and scaled on the CPU.
void batchParticle(const ExplosionParticle& p, const Rgba& c) {
  const float h = p.scale * kParticleHalfSide;
  const float x = p.x, y = p.y, z = p.z - kWorldDepth;
  const ParticleVertex corners[4] = {
      {x + h, y + h, z, kQuadTexLow, kQuadTexHigh, c.r, c.g, c.b, c.a},
      {x - h, y + h, z, kQuadTexHigh, kQuadTexHigh, c.r, c.g, c.b, c.a},
      {x + h, y - h, z, kQuadTexLow, kQuadTexLow, c.r, c.g, c.b, c.a},
      {x - h, y - h, z, kQuadTexHigh, kQuadTexLow, c.r, c.g, c.b, c.a},
  };
  // Corners 0, 1, 2 and 2, 1, 3 are the strip's two triangles with the same winding.
  for (int corner : {0, 1, 2, 2, 1, 3}) particleBatch.push_back(corners[corner]);
  lastParticleColour = c;
}

// Draws and empties the batch under whatever texture and blending are set, so it must run before
// either changes. It switches only the colour array and expects the position and texture
// coordinate arrays to be enabled already.
void flushParticleBatch() {
  if (particleBatch.empty()) return;
  const ParticleVertex* v = particleBatch.data();
  glVertexPointer(3, GL_FLOAT, sizeof(ParticleVertex), &v->x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(ParticleVertex), &v->s);
  glEnableClientState(GL_COLOR_ARRAY);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(ParticleVertex), &v->r);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleBatch.size()));
  glDisableClientState(GL_COLOR_ARRAY);
  // As one draw per particle leaves it.
  glColor4ub(lastParticleColour.r, lastParticleColour.g, lastParticleColour.b, lastParticleColour.a);
  // Keeps the vector's capacity, so later frames seldom need to allocate.
  particleBatch.clear();
}

uint8_t alphaFromLife(float life, float perLife) {
  // Life 0.1 gives 161 for a particle. The clamp matters at the top: a life of 0.159 would give
  // 257, which does not fit in a byte.
  const float a = std::trunc(life * perLife);
  return static_cast<uint8_t>(std::clamp(a, 0.0f, 255.0f));
}

// A blast's particles live 0.12 to 0.159, debris 0.13 to 0.149.
float burstLife(int32_t mode) {
  const int r = randomValue();
  return mode == EM_BLAST ? 0.12f + static_cast<float>(r % 40) * 0.001f
                          : 0.13f + static_cast<float>(r % 20) * 0.001f;
}

float randomHundredths(int range) { return static_cast<float>(randomValue() % range) * 0.01f; }

// Places p before the first node from `after`'s successor (or the head) whose
// z is not less than p's; returns how many nodes it walked past.
int insertSorted(GameObj*& head, GameObj* after, ExplosionParticle* p) {
  // Starting behind `after` is correct only if p belongs after that node, which the caller must
  // make sure of. The count is then relative to that start, not to the head.
  GameObj* prev = after;
  GameObj* node = after ? after->next : head;
  int index = 0;
  while (node && !p->isBehindOrEqual(node)) {
    prev = node;
    node = node->next;
    ++index;
  }
  p->next = node;
  if (prev)
    prev->next = p;
  else
    head = p;
  return index;
}

void drawListAlive(GameObj* head) {
  for (GameObj* obj = head; obj; obj = obj->next)
    if (obj->alive == 1) obj->draw();
}

}  // namespace

Rgba explosionKindColour(int32_t kind, uint8_t alpha) {
  switch (kind) {
    case 1: return {0, 255, 0, alpha};
    case 2: return {160, 160, 160, alpha};
    default: return {255, 64, 64, alpha};
  }
}

Rgba particleColour(int32_t style, int32_t kind, uint8_t alpha) {
  if (style != PST_HOT) return explosionKindColour(kind, alpha);
  // Grey smoke through red and orange to yellow as the particle brightens.
  const int a = alpha;
  // The two ranges meet at 128: alpha 0 gives grey (128, 128, 128), 128 gives pure red (255, 0,
  // 0), 129 gives (255, 3, 0) and 255 gives full yellow.
  if (a > 128) return {255, static_cast<uint8_t>(2 * a - 255), 0, alpha};
  return {static_cast<uint8_t>(std::min(255, 128 + a)), static_cast<uint8_t>(128 - a),
          static_cast<uint8_t>(128 - a), alpha};
}

int burstParticleCount() {
  // Counts with the same comparison as the loop in spawnExplosion, so both reach the same number
  // even for fractional settings.
  int count = 0;
  while (static_cast<float>(count) < particles * kBurstPerParticleSetting) ++count;
  return count;
}

int emitterBurstCount() { return static_cast<int>(particles * kEmitterPerParticleSetting); }

// Belongs to no list yet: the creator links it, by depth for a burst or at the front for an
// emitter.
ExplosionParticle::ExplosionParticle(int32_t mesh, float x, float y, float z, int32_t kind, float life,
                                     float driftSpeed, int32_t mode)
    : originX(x), originZ(z), mesh(mesh) {
  const int c = randomValue();
  if (mode == EM_BLAST) {
    // About half of a blast takes the kind's colour and flies at 0.40 to 1.19, with its size equal
    // to its speed; the rest are hot, slower at 0.20 to 0.39, and all of size 1.666.
    const bool coloured = c % 2 == 0;
    style = coloured ? PST_KIND : PST_HOT;
    const float s = coloured ? static_cast<float>(randomValue() % 80 + 40) * 0.01f
                             : static_cast<float>(randomValue() % 20 + 20) * 0.01f;
    originY = y;
    // Two angles of 0 to 6.27 give a direction in space; the three components together have length
    // s.
    const float a = randomHundredths(628);
    const float b = randomHundredths(628);
    dirX = std::cos(a) * s * std::sin(b);
    dirY = std::sin(a) * s * std::sin(b);
    dirZ = std::cos(b) * s;
    this->driftSpeed = driftSpeed;
    scale = coloured ? s : 1.666f;
  } else {
    // A flat fan sweeping back from the explosion.
    style = PST_HOT;
    // The sine runs over 1.57 to 3.13, so w falls from 2.25 to nearly 0. It sets both speed and
    // size: the fastest debris is also the largest, at a scale of about 2.94.
    const float w = std::sin(randomHundredths(157) + 1.57f) * 2.25f;
    originY = y + randomHundredths(150) - 0.75f;
    // Lies within 0.3925 of 3.14. The cosine below therefore stays positive, sending debris to the
    // right, while the sine spreads it slightly up and down.
    const float u = static_cast<float>(randomValue() % 785) * 0.001f - 0.3925f + 3.14f;
    dirX = std::cos((u - 3.14f) * 1.5f) * w;
    dirY = std::sin(u) * w;
    dirZ = 0.0f;
    this->driftSpeed = 0.0f;
    scale = w * 0.75f + 1.25f;
  }
  this->kind = kind;
  travelled = 0.0f;
  // Takes off the fade of the first step, which the constructor performs itself. That step also
  // sets x, y and z, and insertion by depth needs z.
  this->life = life - kParticleFade;
  if (this->life > 0.0f)
    move(1.0f);  // the first step is taken at once
  else
    alive = 0;
}

bool ExplosionParticle::isBehind(const GameObj* other) const { return other->z > z; }
// Counting equal depth as behind puts a new particle ahead of older ones at the same z.
bool ExplosionParticle::isBehindOrEqual(const GameObj* other) const { return other->z >= z; }

void ExplosionParticle::update(float dt) {
  life -= kParticleFade * dt;
  if (life <= 0.0f) {
    alive = 0;
    return;
  }
  move(dt);
}

void ExplosionParticle::move(float dt) {
  originX -= driftSpeed * dt;
  // Position is origin plus direction times this distance, so a life of 0.1 adds 0.1 per unit and
  // less as life runs out. The origin drifts separately, which carries the whole cloud left.
  travelled += life * dt;  // slows as it fades
  x = originX + dirX * travelled;
  y = originY + dirY * travelled;
  z = originZ + dirZ * travelled;
  alpha = alphaFromLife(life, kParticleAlphaPerLife);
  // The floor at 0 matters, as a negative scale would turn the quad over and make it grow again.
  if (life < kShrinkBelowLife) scale = std::max(0.0f, scale - kShrinkRate * dt);
}

void ExplosionParticle::draw() {
  if (alive == 0) return;
  drawInPass(2, this);
  flushParticleBatch();
}

// Tells the caller whether to go on along the list. A dead particle is skipped with true; in pass
// 1 the first live one in front of z = 0 gives false, leaving it and those after it to pass 2.
bool ExplosionParticle::drawInPass(int pass, const ExplosionParticle* particle) {
  if (particle->alive == 0) return true;
  if ((pass == 1 && particle->z > 0.0f) || (pass != 1 && pass != 2)) return false;
  if (isMeshSlotUsable(particle->mesh))
    batchParticle(*particle, particleColour(particle->style, particle->kind, particle->alpha));
  return true;
}

ExplosionEmitter::ExplosionEmitter(GameObj*& listRef, GameObj** targetList, int32_t count, float x, float y,
                                   float z, float driftSpeed, int32_t kind, int32_t mode, int32_t mesh)
    : GameObj(listRef),
      count(count),
      driftSpeed(driftSpeed),
      kind(kind),
      mode(mode),
      mesh(mesh),
      targetList(targetList) {
  this->x = x;
  this->y = y;
  this->z = z;
}

void ExplosionEmitter::update(float dt) {
  life -= dt;
  spawnTimer -= dt;
  x -= driftSpeed * dt;
  // A long step releases several bursts to catch up, which ends only if interval is above zero.
  // Particles of one burst share one life.
  while (spawnTimer <= 0.0f) {
    const float burst = burstLife(mode);
    for (int i = 0; i < count; ++i)
      (new ExplosionParticle(mesh, x, y, z, kind, burst, driftSpeed, mode))->linkAtFront(*targetList);
    spawnTimer += interval;
  }
  if (life <= 0.0f) alive = 0;
}

// Links itself into explosionFlares through the base constructor, so its creator need not keep the
// pointer.
ExplosionFlare::ExplosionFlare(float x, float y, float z, int32_t kind, float life, float driftSpeed)
    : GameObj(explosionFlares),
      kind(kind),
      flareX(x),
      flareY(y),
      flareZ(z),
      life(life - kParticleFade),
      driftSpeed(driftSpeed),
      mesh(flareQuad) {
  // The first update, with a step of 1, is applied at once.
  if (this->life > 0.0f) {
    flareX -= driftSpeed;
    alpha = alphaFromLife(this->life, kFlareAlphaPerLife);
  } else {
    alive = 0;
  }
}

void ExplosionFlare::update(float dt) {
  life -= kParticleFade * dt;
  if (life > 0.0f) {
    flareX -= driftSpeed * dt;
    alpha = alphaFromLife(life, kFlareAlphaPerLife);
  } else {
    alive = 0;
  }
}

void ExplosionFlare::draw() {
  if (alive == 0) return;
  const Rgba c = explosionKindColour(kind, alpha);
  glPushMatrix();
  glLoadIdentity();  // the flare ignores the camera and the shake
  glTranslatef(flareX, flareY, flareZ - kWorldDepth);
  glColor4ub(c.r, c.g, c.b, c.a);
  drawMesh(mesh, 1.0f);
  glPopMatrix();
}

void BurstInserter::insert(ExplosionParticle* particle) {
  if (placed < kBurstHeadWalks) {
    // The first ten particles walk from the head and record the smallest index. If they land at 38
    // to 45, the search for the rest can begin at node 38 and skip the older particles before it.
    const int index = insertSorted(head, nullptr, particle);
    firstIndex = placed == 0 ? index : std::min(firstIndex, index);
  } else {
    if (placed == kBurstHeadWalks) {
      // Ten particles are already in the list here, so head is not null. The node is kept for the
      // rest of the burst, so nothing may be removed from the list until the burst is complete.
      start = head;
      for (int i = 0; i < firstIndex && start->next; ++i) start = start->next;
    }
    // A particle that belongs before the start node walks from the head, so no node is lost.
    insertSorted(head, particle->z <= start->z ? nullptr : start, particle);
  }
  ++placed;
}

void buildExplosionQuads() {
  compileQuadMesh(explosionQuad, kParticleHalfSide, kParticleHalfSide, -kParticleHalfSide, -kParticleHalfSide, 0.0f,
                  kQuadTexLow, kQuadTexHigh);
  compileQuadMesh(flareQuad, 3.75f, 3.75f, -3.75f, -3.75f, 0.0f, kQuadTexLow, kQuadTexHigh);
}

void spawnExplosion(float x, float y, float z, int32_t kind, int32_t mode) {
  // Kind 5 is folded into 1 and 4 into 3. This has to come before the report below, where 4 then
  // stands for debris alone.
  if (kind == 5) kind = 1;
  if (kind == 4) kind = 3;
  // The client plays kind 4 as a debris sweep.
  netHooks.reportExplosion(x, y, z, mode == EM_DEBRIS ? 4 : kind);
  // Keeps blasts moving left with the scrolling. With difficulty plus level at 5 the bracket is
  // 0.04 + 0.072 = 0.112, before the two speed factors.
  const float drift =
      (static_cast<float>(difficulty + level) * 0.008f + 0.072f) * enemySpeedFactor * scrollSpeed;
  const float life = burstLife(mode);
  if (mode == EM_BLAST) new ExplosionFlare(x, y, z, kind, life, drift);
  // Near explosions need no depth order, because pass 2 draws the emitters' particles with the
  // depth test off. Farther ones go into the ordered list at once.
  if (z >= kEmitterNearZ) {
    new ExplosionEmitter(explosionEmitters, &emitterParticles, emitterBurstCount(), x, y, z, drift, kind, mode,
                         explosionQuad);
    return;
  }
  BurstInserter burst(explosionParticles);
  for (int i = 0; static_cast<float>(i) < particles * kBurstPerParticleSetting; ++i)
    burst.insert(new ExplosionParticle(explosionQuad, x, y, z, kind, life, drift, mode));
}

void updateExplosions(float dt) {
  if (gameState == GS_PAUSED) return;
  updateObjList(explosionParticles, dt, explosionParticles);
  updateObjList(emitterParticles, dt, emitterParticles);
  updateObjList(explosionFlares, dt, explosionFlares);
  // Emitters come last, so the particles they release this frame are not updated a second time
  // after the step taken in their constructor.
  updateObjList(explosionEmitters, dt, explosionEmitters);
}

void drawExplosions(int pass) {
  // Set before the empty check, so pass 2 never follows a cursor left from an earlier frame.
  if (pass == 1) particleDrawCursor = explosionParticles;
  if (!explosionParticles && !emitterParticles && !explosionFlares) return;
  glBindTexture(GL_TEXTURE_2D, textures[TEX_PARTICLE]);
  glEnable(GL_BLEND);
  while (particleDrawCursor &&
         ExplosionParticle::drawInPass(pass, static_cast<ExplosionParticle*>(particleDrawCursor)))
    particleDrawCursor = particleDrawCursor->next;
  flushParticleBatch();
  if (pass == 2) {
    glDisable(GL_DEPTH_TEST);
    for (GameObj* obj = emitterParticles; obj; obj = obj->next)
      if (obj->alive == 1) ExplosionParticle::drawInPass(2, static_cast<ExplosionParticle*>(obj));
    // Must precede the texture change, or the batched particles would be drawn with the flares'
    // texture.
    flushParticleBatch();
    glBindTexture(GL_TEXTURE_2D, textures[TEX_STAR]);
    drawListAlive(explosionFlares);
    glEnable(GL_DEPTH_TEST);
  }
  glDisable(GL_BLEND);
}

void clearExplosions() {
  clearObjList(explosionParticles, explosionParticles);
  clearObjList(explosionFlares, explosionFlares);
  clearObjList(emitterParticles, emitterParticles);
  clearObjList(explosionEmitters, explosionEmitters);
  // The nodes are gone from the list, so a pass 2 that follows must not resume from the old
  // cursor.
  particleDrawCursor = nullptr;
}
