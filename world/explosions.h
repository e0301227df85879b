// Explosions and particle effects: every explosion is one spawnExplosion call,
// which makes a flare, a depth-sorted burst of particles or, near the play
// plane, an emitter that releases a few bursts. Pure visuals.
#pragma once
#include <cstdint>

#include "core/objects.h"

// The "Particles" setting: 0, 0.5, 1, 2 or 4.
extern float particles;

// Explosion modes: a blast (flare and spherical burst) or a debris sweep.
enum ExplosionMode { EM_BLAST = 1, EM_DEBRIS = 2 };
// Particle colouring: a hot ramp of the alpha, or the explosion kind's colour.
enum ParticleStyle { PST_HOT = 1, PST_KIND = 2 };

constexpr float kParticleFade = 0.0025f;      // life taken per frame unit
constexpr float kEmitterNearZ = -2.0f;        // at or in front of it, an emitter
constexpr float kBurstPerParticleSetting = 40.0f;
constexpr float kEmitterPerParticleSetting = 10.0f;

struct Rgba {
  uint8_t r, g, b, a;
};

class ExplosionParticle : public GameObj {
 public:
  ExplosionParticle(int32_t mesh, float x, float y, float z, int32_t kind, float life, float driftSpeed,
                    int32_t mode);
  bool isBehind(const GameObj* other) const override;
  bool isBehindOrEqual(const GameObj* other) const override;
  void update(float dt) override;
  void draw() override;
  // Draws a particle if it belongs to the pass; false stops a pass-1 walk.
  static bool drawInPass(int pass, const ExplosionParticle* particle);

  int32_t kind = 0;
  float dirX = 0.0f, dirY = 0.0f, dirZ = 0.0f;
  float originX = 0.0f, originY = 0.0f, originZ = 0.0f;
  float travelled = 0.0f;
  float life = 0.0f;
  int32_t style = PST_HOT;
  float scale = 1.0f;
  uint8_t alpha = 0;
  float driftSpeed = 0.0f;
  int32_t mesh = 0;

 private:
  void move(float dt);
};

// Invisible: releases a burst of particles every frame unit for seven units.
class ExplosionEmitter : public GameObj {
 public:
  ExplosionEmitter(GameObj*& listRef, GameObj** targetList, int32_t count, float x, float y, float z,
                   float driftSpeed, int32_t kind, int32_t mode, int32_t mesh);
  void update(float dt) override;

  float life = 7.0f;
  float spawnTimer = 0.0f;
  float interval = 1.0f;
  int32_t count = 0;
  float driftSpeed = 0.0f;
  int32_t kind = 0;
  int32_t mode = EM_BLAST;
  int32_t mesh = 0;
  GameObj** targetList = nullptr;
};

// The bright flash of a blast; drawn without the camera and the shake.
class ExplosionFlare : public GameObj {
 public:
  ExplosionFlare(float x, float y, float z, int32_t kind, float life, float driftSpeed);
  void update(float dt) override;
  void draw() override;

  int32_t kind = 0;
  float flareX = 0.0f, flareY = 0.0f, flareZ = 0.0f;
  float life = 0.0f;
  uint8_t alpha = 0;
  float driftSpeed = 0.0f;
  int32_t mesh = 0;
};

extern GameObj* explosionParticles;  // ascending z, farthest first
extern GameObj* emitterParticles;    // unsorted, newest first
extern GameObj* explosionFlares;
extern GameObj* explosionEmitters;
extern GameObj* particleDrawCursor;  // where draw pass 1 stopped
extern int32_t explosionQuad;
extern int32_t flareQuad;

// The explosion quads, made while the display lists are built.
void buildExplosionQuads();
// One explosion of a colour kind (1 green, 2 grey, 3 red; 4 and 5 are
// normalised) at a world position.
void spawnExplosion(float x, float y, float z, int32_t kind, int32_t mode);
void updateExplosions(float dt);
void drawExplosions(int pass);
// Empties the four lists (particles, flares, emitter particles, emitters).
void clearExplosions();

// The colour of an explosion kind, and of a particle of a style at an alpha.
Rgba explosionKindColour(int32_t kind, uint8_t alpha);
Rgba particleColour(int32_t style, int32_t kind, uint8_t alpha);
// Particles in a sorted burst and in one emitter burst at the current setting.
int burstParticleCount();
int emitterBurstCount();

// Inserts the particles of one burst into a list kept in ascending z. The
// first ten are placed by walks from the head; the rest walk from where the
// burst first landed, which keeps large bursts cheap.
class BurstInserter {
 public:
  explicit BurstInserter(GameObj*& head) : head(head) {}
  void insert(ExplosionParticle* particle);

 private:
  GameObj*& head;
  int placed = 0;
  int firstIndex = 0;  // the smallest index a particle landed at
  GameObj* start = nullptr;
};
