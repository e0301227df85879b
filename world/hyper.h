// Hyper mode, the class specials and the beams.
#pragma once
#include <cstdint>

struct PlayerMng;
class PlayerObj;

// What one ship's beams show this frame, decided before anything is drawn.
struct BeamFrame {
  bool laser = false;
  float laserWidth = 0.0f;
  bool wideBeam = false;
  float wideBeamWidth = 0.0f;
  bool omega = false;
  float omegaWidth = 0.0f;
};

// Energy, the start and end of hyper mode, and the specials (update pass).
void updateHyperAndSpecials();
// One ship's part of it, with the fire buttons as read this frame.
void updateShipHyper(PlayerObj& ship, bool fire1, bool fire2, bool fire3);
// The ships' moveFactor while a beam fires and while they recover from a big shot.
void updateBeamSpeedFactors();
void drawAimGuide();
// The beams, their kills and their scoring (draw pass).
void updateAndDrawBeams();
void updateAndDrawBeams(PlayerMng& mng);
// One ship's beam timers, requests, kills and scoring, without drawing.
BeamFrame advanceBeams(PlayerMng& mng, int32_t shipIndex);
// Beam damage over time outside Classic: enemies and the boss in a band ahead of the ship.
void applyBeamDamage(PlayerMng& mng, int32_t shipIndex, float zHalf, float factor, float yHalf);
// Outside Classic: enemies that beam damage took below zero are killed and scored.
void killBeamDamagedEnemies(PlayerObj& ship);
// The stage intro's own draw pass runs the beams its update asked for, so a
// beam fired in the intro is seen where it kills.
void drawStageIntroBeams();
void drawLaserBeam(float width);
void drawWideBeam(const PlayerObj& ship, float width);
void drawOmegaBeam(const PlayerObj& ship, float width);
void drawHyperGlow();
