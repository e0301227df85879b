// Scrolling particles and the menu tunnel: in play, thin streaks rush from
// right to left behind the play plane while the scrolling-scenery flag is on;
// in the menus and on the stage-clear screen, specks fly out of the depth
// towards the viewer on the wall of an invisible cylinder.
#pragma once
#include <cstdint>

#include "core/objects.h"

// One streak. Its position is in eye coordinates, drawn as is (no play-plane z shift).
class ScrollingParticle : public GameObj {
 public:
  ScrollingParticle(GameObj*& head, float x, float y, float z);
  void update(float dt) override;
  void draw() override;

  int32_t mesh = 0;  // always streakQuad
};

// One speck of the menu tunnel.
class CylParticle : public GameObj {
 public:
  CylParticle(GameObj*& head, float angle, float radius);
  void update(float dt) override;
  void draw() override;

  int32_t mesh = 0;  // always tunnelQuad

  // The speck's opacity, 0 to 255: it fades in over its first 20 units of depth.
  static int32_t alphaAt(float z);
};

// 0/1: the streaks run (set by the cutscene player, copied to a network client).
extern int32_t scrollingScenery;

extern GameObj* scrollingParticles;  // newest first
extern float scrollerSpawnTimer;     // frame units to the next streak
extern int32_t streakQuad;           // mesh slot of the 6 x 0.4 streak
extern GameObj* tunnelParticles;     // newest first
extern float tunnelSpawnTimer;       // frame units to the next speck
// The stream's own frame step, copied from frameDelta at the start of every update.
extern float scrollerFrameDelta;

// Where streaks are born and die, and how fast they go.
constexpr float kStreakStartX = 80.0f;
constexpr float kStreakEndX = -80.0f;
constexpr float kStreakSpeed = 1.2f;
// Where specks are born and die; one is born every kTunnelSpawnInterval.
constexpr float kTunnelStartZ = -90.0f;
constexpr float kTunnelEndZ = -10.0f;
constexpr float kTunnelSpawnInterval = 0.8f;

void initScrollingParticles();
void setScrollingParticlesFrameDelta(float dt);
// Compiles streakQuad; part of the display-list build.
void buildScrollerMeshes();
void updateScrollingParticles();
void spawnScrollingParticles();
// One list pass over the tunnel's specks.
void updateTunnelParticles(float dt);
void spawnTunnelParticles(float dt);
void updateTunnel(float dt);
void drawTunnel();
// Half bright when `dimmed` (the dark stages and space).
void drawScrollingParticles(bool dimmed);
