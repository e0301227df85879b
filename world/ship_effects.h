// Exhaust trails, player markers, hit sparks and the exit engine flames.
#pragma once
#include <cstdint>

class PlayerObj;

extern int32_t showPlayerMarkers;  // 1: markers on the ships even with one player
// The two animation angles of the exit flames, degrees.
extern float flameSpin;
extern float flameRoll;

// One point of a ship's exhaust trail; the ship owns the doubly linked list.
struct TrailNode {
  TrailNode* older = nullptr;
  TrailNode* newer = nullptr;
  uint8_t alive = 1;
  float age = 0.0f;  // trail units; the point dies above 1.5
  float x = 0.0f, y = 0.0f, z = 0.0f;
};

void updateExhaustTrails();
// One ship's trail: age, trim the dead oldest points, feed new ones at the ship.
void updateExhaustTrail(PlayerObj& ship);
// Frees every point of a ship's trail.
void clearExhaustTrail(PlayerObj& ship);
// The trail is drawn from its newest point when the ship faces this way about y.
bool trailDrawnFromNewest(float rotY);
void drawHitSparks();
// The hit-spark timers of one ship; true while it shows sparks this frame.
bool advanceHitSparks(PlayerObj& ship);
void drawExhaustTrails();
void drawPlayerMarkers();
// The marker quad on a ship in screen space (with the shake), textured by its
// shot animation, in the current colour; the markers and the hyper glow share it.
void drawShipMarkerQuad(const PlayerObj& ship);
void drawExitEngineFlames();
