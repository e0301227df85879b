/*
 * Runs the hyper energy, the specials it pays for and the three ship beams, from button press to
 * drawn quads. Outside Classic, a flying ship charges energy, fire 3 turns a full bar into hyper
 * mode, and a beam special leaves a request on the ship; in Classic the buttons set the same
 * requests directly. advanceBeams turns requests into running timers, applies the hits and returns
 * a BeamFrame, which is drawn straight away. During a stage intro the update only notes that beams
 * are due, and the draw pass runs them.
 */
#include "world/hyper.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "audio/sound.h"
#include "core/game_state.h"
#include "core/net_link.h"
#include "core/transition_requests.h"
#include "platform/input.h"
#include "render/textures.h"
#include "world/bolts.h"
#include "world/boss.h"
#include "world/cutscenes.h"
#include "world/enemies.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/net_hooks.h"
#include "world/players.h"
#include "world/shake.h"
#include "world/ship_control.h"
#include "world/ship_effects.h"

namespace {

constexpr float kFullEnergy = 1000.0f;
constexpr float kHalfPi = 1.5708f;
// Measured from the ship, because drawBeamFrame moves the origin there before the bands are drawn.
constexpr float kBeamEndX = 25.0f;
// The laser's firing phase and whole cycle, in laser time.
constexpr float kLaserFiring = 5.0f;
// Laser time is frame time in Classic and a quarter of it elsewhere, so the firing phase lasts 5
// frame units in Classic and 20 in the other modes.
constexpr float kLaserCycle = 30.0f;
// The two big beams count down from their length, while the laser counts up from 0.
constexpr float kWideBeamLength = 30.0f;
constexpr float kOmegaLength = 50.0f;

// Set by the stage intro's update, run by its draw pass.
bool stageIntroBeamsDue = false;

// Per ship: the Double Chain of the running laser shot has been paid.
bool doubleChainPaid[kShipCount] = {};
// An index other than 1 falls into slot 0, so no ship index can reach past the second entry.
int shipSlot(const PlayerObj& ship) { return ship.index == 1 ? 1 : 0; }
bool laserDoubleChainGiven(const PlayerObj& ship) { return doubleChainPaid[shipSlot(ship)]; }
void markLaserDoubleChain(const PlayerObj& ship) { doubleChainPaid[shipSlot(ship)] = true; }
void clearLaserDoubleChain(const PlayerObj& ship) { doubleChainPaid[shipSlot(ship)] = false; }

bool isPaused() { return gameState == GS_PAUSED; }
bool isClassic() { return gameMode == GM_CLASSIC; }
bool isClassicB() { return isClassic() && modeVariant == 1; }

// Only the first ship reads the keyboard binding here, with the mask keeping the key index within
// 0 to 255. Another ship fires through its ControlState.
bool fire3Pressed(const PlayerObj& ship, const ControlState& control) {
  return (ship.index == 0 && keyDown[keyBindings[KA_FIRE3] & 0xFF] != 0) || control.fire3;
}

// Classic B spends and earns from one pool: the first ship's score.
float& classicPool(PlayerMng& mng) { return mng.players[0].score; }

void startScreenFlash() {
  requestFlash(kFlashTime);
  shakeTimer = 1.0f;
}

// ---- hyper mode and the specials ----

float energyRate(bool firing) {
  // Energy per frame unit, before the ship's chargeMul. Firing slows the charge: in Enhanced on
  // Training, 1000 energy takes about 667 frame units at 1.5, but about 3333 at 0.3 while firing.
  if (firing) return difficulty == DIFF_TRAINING ? 0.3f : (difficulty == DIFF_PILOT ? 0.26f : 0.23f);
  if (gameMode == GM_MISSION) return difficulty == DIFF_TRAINING ? 0.7f : (difficulty == DIFF_PILOT ? 0.6f : 0.5f);
  const float rate = difficulty == DIFF_TRAINING ? 1.5f : (difficulty == DIFF_PILOT ? 1.25f : 1.0f);
  // Variant 1 doubles only this idle rate; the firing and Mission rates have already returned.
  return modeVariant == 1 ? rate * 2.0f : rate;
}

// The bonus keeps what the addition really added (the rounded sum less the
// old value is exact), so taking it off at the end restores the multiplier
// bit for bit.
void addHyperBonus(float& multiplier, float& bonus) {
  const float raised = multiplier + bonus;
  bonus = raised - multiplier;
  multiplier = raised;
}

// Must run once per hyper phase, since a second run would add the bonuses again. Setting
// hyperActive ensures that: updateShipHyper then no longer calls fillHyperEnergy, the one caller.
void startHyperMode(PlayerObj& ship) {
  startScreenFlash();
  // The fire 3 press that starts hyper mode may still be held on the next frame. Where fire 3 has
  // a special, runHyperMode then waits for its release.
  ship.specialReady = false;
  requestSound(SND_BUILT_UP_BLAST_FIRE);
  addHyperBonus(ship.speedMul, ship.hyperSpeedBonus);
  addHyperBonus(ship.refireMul, ship.hyperRefireBonus);
  addHyperBonus(ship.powerMul, ship.hyperPowerBonus);
  addHyperBonus(ship.armorMul, ship.hyperArmorBonus);
  ship.hyperActive = 1;
}

void fillHyperEnergy(PlayerObj& ship, bool fire1, bool fire2, bool fire3) {
  const float dt = ship.dt;
  if (ship.hyperEnergy < kFullEnergy && gameState == GS_PLAYING) {
    // The test takes in values below 0, because the drain in updateShipHyper can step past it.
    if (ship.hyperEnergy <= 0.0f) requestSound(SND_BUILD_UP_BLAST_CHARGE);
    const bool firing = ship.fireCooldown > 0.0f || fire1 || fire2;
    ship.hyperEnergy = std::min(kFullEnergy, ship.hyperEnergy + dt * energyRate(firing) * ship.chargeMul);
  }
  // Tested after the gain, so a bar that fills on this frame can start hyper mode at once.
  if (ship.hyperEnergy >= kFullEnergy && fire3) startHyperMode(ship);
}

// Timer 0 means no shot, so a request that advanceLaser has not taken up yet does not count as
// firing.
bool laserFiring(const PlayerObj& ship) { return ship.laserTimer > 0.0f && ship.laserTimer <= kLaserFiring; }

void laserSpecial(PlayerObj& ship) {
  if (ship.hyperEnergy < 30.0f || laserFiring(ship)) return;
  ship.laserRequest = 1;
  ship.hyperEnergy -= 30.0f;
  ship.fireCooldown = 45.0f;
}

// The request stays non-zero until advanceWideBeam sees the timer run out, so a running beam
// cannot be paid for twice.
void wideBeamSpecial(PlayerObj& ship, float cost) {
  if (ship.wideBeamRequest != 0 || ship.hyperEnergy < cost) return;
  ship.wideBeamRequest = 1;
  ship.hyperEnergy -= cost;
  ship.fireCooldown = 105.0f;
  ship.knockback = 0.3f;
}

// advanceOmega leaves the request at 1 for the whole run, which blocks a second purchase until the
// beam has ended.
void omegaSpecial(PlayerObj& ship) {
  if (ship.omegaRequest != 0 || ship.hyperEnergy < 200.0f) return;
  ship.omegaRequest = 1;
  ship.hyperEnergy -= 200.0f;
  ship.fireCooldown = 165.0f;
  ship.knockback = 0.4f;
}

// A charge bolt of the given charge, released by the bolt driver at once.
void chargeSpecial(PlayerObj& ship, float cost, float charge) {
  if (ship.hyperEnergy < cost) return;
  ship.hyperEnergy -= cost;
  ship.charge = charge;
}

void fire2Special(PlayerObj& ship) {
  switch (ship.shipClass) {
    case SC_B1: laserSpecial(ship); break;
    case SC_B2:
    case SC_AB1: chargeSpecial(ship, 75.0f, 140.0f); break;
    case SC_AB2: wideBeamSpecial(ship, 60.0f); break;
    default: chargeSpecial(ship, 60.0f, 80.0f); break;  // SC_A1, SC_A2, SC_A3
  }
}

void fire3Special(PlayerObj& ship) {
  switch (ship.shipClass) {
    case SC_A1:
    case SC_A2: laserSpecial(ship); break;
    case SC_AB1:
    case SC_AB2: omegaSpecial(ship); break;
    default: wideBeamSpecial(ship, 75.0f); break;  // SC_A3, SC_B1, SC_B2
  }
}

// Fire 2 takes precedence: while it is held, fire 3 is ignored and specialReady cannot become
// true. Nothing in this function clears specialReady, so a held button tries its special again
// whenever the cooldown has run out.
void runHyperMode(PlayerObj& ship, bool fire2, bool fire3) {
  if (fire2) {
    if (ship.specialReady && ship.fireCooldown <= 0.0f) fire2Special(ship);
  } else {
    // The fire 3 specials open at level 7, later than hyper mode itself, which opens at level 5;
    // variant 1 has both from the start.
    const bool fire3Available = level >= 7 || modeVariant == 1;
    if (!fire3Available || !fire3)
      ship.specialReady = true;
    else if (ship.specialReady && ship.fireCooldown <= 0.0f)
      fire3Special(ship);
  }
  // Hyper mode uses energy even without specials: a full 1000 lasts 4000 frame units.
  ship.hyperEnergy -= 0.25f * ship.dt;
  if (ship.hyperEnergy <= 0.0f) endHyperMode(ship);
}

// ---- the movement factor ----

float recoveryFactor(PlayerObj& ship) {
  // 1 asks for a short recovery and 2 for a long one; the negated value marks it as running, so
  // the timer is loaded once. updateBeamSpeedFactors calls this only when no beam slows the ship,
  // so a recovery waits for the beam to end.
  if (ship.moveRecovery == 1) {
    ship.moveRecovery = -1;
    ship.moveRecoveryTimer = 10.0f;
  } else if (ship.moveRecovery == 2) {
    ship.moveRecovery = -2;
    ship.moveRecoveryTimer = 30.0f;
  }
  const float t = ship.moveRecoveryTimer;
  if (ship.moveRecovery == -1 && t > 0.0f) {
    ship.moveRecoveryTimer -= ship.dt;
    // Eases from 0.5 back to 1 over 10 units, slowly at first: halfway, at t = 5, the factor is
    // about 0.65.
    return 0.5f + 0.5f * (1.0f - std::cos((10.0f - t) * 0.1f * kHalfPi));
  }
  if (ship.moveRecovery == -2 && t > 0.0f) {
    ship.moveRecoveryTimer -= ship.dt;
    // The long form climbs from 0.1 to 1; 0.033333335 is 1/30, which brings the angle to a quarter
    // turn as t reaches 0.
    return 0.1f + 0.9f * (1.0f - std::cos((30.0f - t) * 0.033333335f * kHalfPi));
  }
  ship.moveRecovery = 0;
  return 1.0f;
}

// ---- the beams ----

// What a ship's own beam kills and scores: Classic A its score, Classic B the pool.
void addClassicPoints(PlayerMng& mng, PlayerObj& ship, float classicA, float classicB) {
  if (isClassicB())
    classicPool(mng) += classicB;
  else
    ship.score += classicA;
}

// minX is a world position, not an offset from the ship, so enemies behind the ship can count too.
// The alive test keeps an enemy already marked 2 from scoring again on a later frame.
bool inClassicRow(const GameObj& enemy, const PlayerObj& ship, float yHalf, float minX) {
  return enemy.alive == 1 && std::fabs(enemy.y - ship.y) <= yHalf && enemy.x >= minX;
}

// Runs on each frame of the firing phase. chainHit belongs to the current shot and is cleared by
// advanceLaser, while chain carries over from shot to shot and sets the score.
void classicLaserKills(PlayerMng& mng, PlayerObj& ship) {
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
    if (!inClassicRow(*obj, ship, 0.6f, -8.0f)) continue;
    obj->alive = 2;
    ship.chainHit += 1;
    if (ship.chainHit == 2) {
      if (laserDoubleChainGiven(ship)) {
        // The HUD takes a shown Double Chain back to 1; a later kill of the
        // same shot must not show or pay it again.
        ship.chainHit = 3;
      } else {
        markLaserDoubleChain(ship);
        if (netMode == NM_SERVER) netHooks.reportDoubleChain();
        addClassicPoints(mng, ship, 5.0f, 50.0f);
      }
    }
    ship.chain += 1;
    killCount += 1;
    const float chain = static_cast<float>(ship.chain);
    const float lvl = static_cast<float>(level);
    // Classic A pays the chain length up to 8. Classic B pays chain plus level minus 1 until a
    // chain of 16, then level plus 15, so the two parts meet: on level 3 the 16th and 17th kills
    // both pay 18.
    addClassicPoints(mng, ship, std::min(chain, 8.0f), ship.chain <= 16 ? chain + lvl - 1.0f : lvl + 15.0f);
  }
}

// Kills of the two big beams: every enemy in the band, a fixed score each
// (Classic A 2 on Veteran, else 1).
void classicRowKills(PlayerMng& mng, PlayerObj& ship, float yHalf, float minX, float veteranB, float otherB) {
  const bool veteran = difficulty == DIFF_VETERAN;
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
    if (!inClassicRow(*obj, ship, yHalf, minX)) continue;
    obj->alive = 2;
    addClassicPoints(mng, ship, veteran ? 2.0f : 1.0f, veteran ? veteranB : otherB);
    killCount += 1;
  }
}

bool laserIdle(const PlayerObj& ship) { return ship.laserTimer <= 0.0f || ship.laserTimer > kLaserCycle; }
bool bigBeamRunning(const PlayerObj& ship) { return ship.wideBeamTimer > 0.0f || ship.omegaTimer > 0.0f; }

// Moves one ship's laser on by a frame. laserRequest goes from 1 (asked for) to 2 (running) to 0
// (finished). The beam is live for the first 5 units of laser time, and the rest of the cycle is
// the wait before Classic input can start another shot.
void advanceLaser(PlayerMng& mng, int32_t index, bool classicInput, BeamFrame& frame) {
  PlayerObj& ship = mng.players[index];
  const ControlState& control = shipControls(index);
  if (classicInput && isFire1Pressed(ship, control) && !bigBeamRunning(ship) && laserIdle(ship))
    ship.laserRequest = 1;
  if (!(ship.laserRequest == 1 || (ship.laserTimer > 0.0f && ship.laserTimer <= kLaserCycle))) return;
  // Has to come before the test for 0 below. A hyper special may ask for a new shot during the
  // waiting part, and the start steps would otherwise be skipped.
  if (ship.laserRequest == 1) ship.laserTimer = 0.0f;
  if (ship.laserTimer == 0.0f) {
    ship.laserRequest = 2;
    ship.chainHit = 0;
    clearLaserDoubleChain(ship);
    requestSound(SND_LASER1);
  }
  const float t = ship.laserTimer;
  if (t <= kLaserFiring) {
    // A half sine over the firing phase: 0 at t = 0, 1 at 2.5 and 0 again at 5. The width goes
    // from 0.075 to 0.125 and back in Classic, and from 0.05 to 0.2 and back elsewhere.
    const float s = std::sin((kLaserFiring - t) * 0.2f * 3.14159f);
    ship.beamWidth = isClassic() ? 0.075f + 0.05f * s : 0.05f + 0.15f * s;
    frame.laser = true;
    frame.laserWidth = ship.beamWidth;
    if (isClassic()) {
      if (netMode != NM_CLIENT) classicLaserKills(mng, ship);
    } else if (!isPaused()) {
      applyBeamDamage(mng, index, 1.0f, mng.laserDamage, 0.75f);
    }
  } else if (ship.chainHit == 0) {
    ship.chain = 0;  // a shot that hit nothing breaks the chain
  }
  if (!isPaused()) ship.laserTimer += isClassic() ? mng.dt : 0.25f * mng.dt;
  // chainHit is cleared only together with the timer. At timer 0 the miss test above is not
  // reached before the next shot, so a shot that did hit keeps its chain.
  if (ship.laserTimer >= kLaserCycle) {
    ship.laserRequest = 0;
    ship.laserTimer = 0.0f;
    ship.chainHit = 0;
  }
}

// As the timer falls from 30 to 26 the beam grows from 0.1 to 2; it ripples by 0.1 around 2 until
// 5, then shrinks to 0.1 at 0. In a pause the growing and shrinking parts hold the previous width.
float wideBeamWidth(float t, float previous) {
  if (t > 26.0f) return isPaused() ? previous : 0.1f + 1.9f * std::sin((30.0f - t) * 0.25f * kHalfPi);
  if (t >= 5.0f) return 2.0f + 0.1f * std::sin(t * 2.0f * kHalfPi);
  return isPaused() ? previous : 2.0f - 1.9f * std::sin((5.0f - t) * 0.2f * kHalfPi);
}

// Has the same three parts as the wide beam: growth from 0.1 to 5 while the timer falls from 50 to
// 40, a ripple of 0.2 until 10, then the way back to 0.1.
float omegaWidth(float t, float previous) {
  if (t > 40.0f) return isPaused() ? previous : 0.1f + 4.9f * std::sin((50.0f - t) * 0.1f * kHalfPi);
  if (t >= 10.0f) return 5.0f + 0.2f * std::sin(t * 2.0f * kHalfPi);
  // Here 50 - t runs from 40 to 50, so the angle goes from a full turn to a turn and a quarter.
  // The sine still rises from 0 to 1.
  return isPaused() ? previous : 5.0f - 4.9f * std::sin((50.0f - t) * 0.1f * kHalfPi);
}

// The start of a big beam: its cost, a fresh scroll and animation.
void startBigBeam(PlayerMng& mng, PlayerObj& ship, int32_t ammo, float poolCost) {
  // Only Classic pays here; elsewhere the special took its energy when it set the request.
  if (isClassicB())
    classicPool(mng) -= poolCost;
  else if (isClassic())
    ship.specialAmmo -= ammo;
  ship.chain = 0;
  ship.beamWidth = 0.0f;
  ship.beamScroll = 0.0f;
  ship.animPhase = 0.0f;
}

// The big beams' own step of the shot animation, in one-player Classic where no glow drives it.
void advanceBeamAnimation(PlayerMng& mng, PlayerObj& ship) {
  if (isClassic() && playerCount == 1 && !isPaused()) ship.animPhase = advanceAnimPhase(ship.animPhase, mng.dt);
}

// A running big beam's timer step: the beams last twice as long outside Classic.
float bigBeamStep(const PlayerMng& mng) { return isClassic() ? mng.dt : 0.5f * mng.dt; }

// What the two big beams share after their width: animation and scroll, then
// the kills in Classic or damage over time in the band of half-height yHalf.
void runBigBeamHits(PlayerMng& mng, int32_t index, float yHalf, float minX, float veteranB, float otherB,
                    float damage) {
  PlayerObj& ship = mng.players[index];
  advanceBeamAnimation(mng, ship);
  if (!isPaused()) ship.beamScroll -= 0.13332f * mng.dt;
  if (isClassic()) {
    if (netMode != NM_CLIENT) classicRowKills(mng, ship, yHalf, minX, veteranB, otherB);
  } else if (!isPaused()) {
    applyBeamDamage(mng, index, 2.0f, damage, yHalf);
  }
}

// Both limits are strict. Classic A passes 0 and 2, so the ship needs at least the 1 or 3 ammo
// that startBigBeam takes. In Classic B a pool of exactly 50 cannot buy a wide beam.
bool classicAmmo(PlayerMng& mng, const PlayerObj& ship, int32_t moreThan, float poolMoreThan) {
  if (isClassicB()) return classicPool(mng) > poolMoreThan;
  return ship.specialAmmo > moreThan;
}

// Starts the wide beam on request 1 and marks it running with 2. The starting frame does not step
// the timer, but it already draws and hits.
void advanceWideBeam(PlayerMng& mng, int32_t index, bool classicInput, BeamFrame& frame) {
  PlayerObj& ship = mng.players[index];
  const ControlState& control = shipControls(index);
  // bigBeamRunning does not look at the laser, so a laser shot may run alongside this beam.
  if (classicInput && isFire2Pressed(ship, control) && classicAmmo(mng, ship, 0, 50.0f) &&
      (level >= 3 || modeVariant == 1) && !bigBeamRunning(ship))
    ship.wideBeamRequest = 1;
  if (!(ship.wideBeamRequest == 1 || (ship.wideBeamTimer > 0.0f && ship.wideBeamTimer <= kWideBeamLength))) return;
  if (ship.wideBeamTimer <= 0.0f) {
    ship.wideBeamRequest = 2;
    ship.wideBeamTimer = kWideBeamLength;
    startBigBeam(mng, ship, 1, 50.0f);
    requestSound(SND_WIDEBEAM);
  } else if (!isPaused()) {
    ship.wideBeamTimer -= bigBeamStep(mng);
  }
  // The timer may just have reached 0, so the last frame still hits and is drawn before the
  // request is cleared.
  ship.beamWidth = wideBeamWidth(ship.wideBeamTimer, ship.beamWidth);
  frame.wideBeam = true;
  frame.wideBeamWidth = ship.beamWidth;
  runBigBeamHits(mng, index, 2.5f, -7.5f, 6.0f, 5.0f, mng.wideBeamDamage);
  if (ship.wideBeamTimer <= 0.0f) ship.wideBeamRequest = 0;
}

// Works like the wide beam, except that the request stays at 1 during the run. That cannot restart
// the beam, because the start steps need a timer at or below 0.
void advanceOmega(PlayerMng& mng, int32_t index, bool classicInput, BeamFrame& frame) {
  PlayerObj& ship = mng.players[index];
  const ControlState& control = shipControls(index);
  // advanceWideBeam has already run this frame. If both buttons go down together and the wide beam
  // starts, its timer blocks the omega here.
  if (classicInput && fire3Pressed(ship, control) && classicAmmo(mng, ship, 2, 150.0f) &&
      (level >= 5 || modeVariant == 1) && !bigBeamRunning(ship))
    ship.omegaRequest = 1;
  if (!(ship.omegaRequest == 1 || (ship.omegaTimer > 0.0f && ship.omegaTimer <= kOmegaLength))) return;
  if (ship.omegaTimer <= 0.0f) {
    ship.omegaTimer = kOmegaLength;
    startBigBeam(mng, ship, 3, 150.0f);
    startScreenFlash();
    requestSound(SND_OMEGABEAM);
  } else if (!isPaused()) {
    ship.omegaTimer -= bigBeamStep(mng);
  }
  ship.beamWidth = omegaWidth(ship.omegaTimer, ship.beamWidth);
  frame.omega = true;
  frame.omegaWidth = ship.beamWidth;
  runBigBeamHits(mng, index, 5.5f, -8.0f, 4.0f, 3.0f, mng.omegaDamage);
  if (ship.omegaTimer <= 0.0f) ship.omegaRequest = 0;
}

// ---- drawing ----

struct Rgba {
  GLubyte r, g, b, a;
};

void setColour(const Rgba& c) { glColor4ub(c.r, c.g, c.b, c.a); }

// A band from x0 to x1 through rows given top to bottom, each row with its colour
// and v; u runs from u0 at x0 to u1 at x1.
void drawBand(float x0, float x1, const float* rows, const Rgba* colours, int count, float u0 = 0.0f,
              float u1 = 1.0f, const float* rows1 = nullptr) {
  // rows1 gives other heights at x1 for a tapering band; without it the rows run level.
  if (!rows1) rows1 = rows;
  glBegin(GL_QUAD_STRIP);
  for (int i = 0; i < count; ++i) {
    // v falls from 1 on the top row to 0 on the bottom one, so 3 rows get 1, 0.5 and 0. The count
    // test avoids a division by zero for a single row.
    const float v = count > 1 ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
    setColour(colours[i]);
    glTexCoord2f(u0, v);
    glVertex3f(x0, rows[i], 0.0f);
    glTexCoord2f(u1, v);
    glVertex3f(x1, rows1[i], 0.0f);
  }
  glEnd();
}

void drawQuad(float x0, float y0, float x1, float y1, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f,
              float v1 = 1.0f) {
  glBegin(GL_QUADS);
  glTexCoord2f(u0, v0);
  glVertex3f(x0, y0, 0.0f);
  glTexCoord2f(u1, v0);
  glVertex3f(x1, y0, 0.0f);
  glTexCoord2f(u1, v1);
  glVertex3f(x1, y1, 0.0f);
  glTexCoord2f(u0, v1);
  glVertex3f(x0, y1, 0.0f);
  glEnd();
}

void bindTexture(int32_t slot) { glBindTexture(GL_TEXTURE_2D, textures[slot]); }

constexpr Rgba kWhite = {255, 255, 255, 255};
constexpr Rgba kBlack = {0, 0, 0, 255};

// Darkens the beam's core before its light is added.
void drawDarkCore(float x0, float noseX, float noseHalf, float w) {
  glDisable(GL_TEXTURE_2D);
  // Multiplies the picture by the drawn colour: white leaves it unchanged, black on the axis
  // blanks it. This mode is still set on return, so the caller must choose its own blending before
  // adding light.
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  const float rows[3] = {w, 0.0f, -w};
  const Rgba colours[3] = {kWhite, kBlack, kWhite};
  drawBand(x0, kBeamEndX, rows, colours, 3);
  const float noseRows[3] = {noseHalf, 0.0f, -noseHalf};
  // The nose opens from noseHalf to w at x0, where it meets the straight part without a step.
  drawBand(noseX, x0, noseRows, colours, 3, 0.0f, 1.0f, rows);
  glEnable(GL_TEXTURE_2D);
}

// Sets no blend function, so the glow is drawn with the one already active. g is about 1 at full
// beam width.
void drawNoseGlow(const PlayerObj& ship, float g, const Rgba& colour) {
  bindTexture(shotTexture(ship.animPhase));
  setColour(colour);
  drawQuad(-1.5f - 3.5f * g, -1.25f * g, -1.5f + 3.5f * g, 1.25f * g);
}

// Gets three looks from one texture: frame 1 flips it vertically, frame 2 swaps its ends, and
// other frames show it as it is.
void drawSparks(const PlayerObj& ship, float w) {
  bindTexture(TEX_SPARKS);
  glColor4ub(255, 255, 255, 64);
  const int frameNo = animFrame(ship.animPhase);
  const float v0 = frameNo == 1 ? 1.0f : 0.0f;  // mirrored by the frame
  const float u0 = frameNo == 2 ? ship.beamScroll + 1.0f : ship.beamScroll;
  const float u1 = frameNo == 2 ? ship.beamScroll : ship.beamScroll + 1.0f;
  drawQuad(2.0f, -1.2f * w, kBeamEndX, 1.2f * w, u0, v0, u1, 1.0f - v0);
}

// Works in two passes: the picture is multiplied by the mask, then the flare is added on top. The
// alpha-weighted additive blending is put back at the end.
void drawNoseFlare(const PlayerObj& ship, float x0, float x1, float half, const Rgba& colour) {
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  bindTexture(shotMaskTexture(ship.animPhase));
  setColour(kWhite);
  drawQuad(x0, -half, x1, half);
  glBlendFunc(GL_ONE, GL_ONE);
  bindTexture(shotTexture(ship.animPhase));
  setColour(colour);
  drawQuad(x0, -half, x1, half);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

// The beam functions draw relative to the ship, so the move to its position comes first. With the
// depth test off the beams paint over whatever is already there, so the place of this call in the
// frame decides what they cover.
void drawBeamFrame(const PlayerObj& ship, const BeamFrame& frame) {
  glPushMatrix();
  glTranslatef(ship.x, ship.y, -20.0f);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  if (frame.laser) drawLaserBeam(frame.laserWidth);
  if (frame.wideBeam) drawWideBeam(ship, frame.wideBeamWidth);
  if (frame.omega) drawOmegaBeam(ship, frame.omegaWidth);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glColor4ub(255, 255, 255, 255);
  glPopMatrix();
}

// Each ship is advanced and then drawn, so this must run once a frame: a second call would step
// the timers and apply the damage again.
void runBeams(PlayerMng& mng) {
  if (!mng.players) return;
  for (int i = 0; i < playedShipCount(); ++i) {
    const BeamFrame frame = advanceBeams(mng, i);
    if (frame.laser || frame.wideBeam || frame.omega) drawBeamFrame(mng.players[i], frame);
  }
}

}  // namespace

// A ship that is not flying loses stored energy, but an active hyper mode keeps running in either
// case.
void updateShipHyper(PlayerObj& ship, bool fire1, bool fire2, bool fire3) {
  if (ship.hyperActive) {
    runHyperMode(ship, fire2, fire3);
  } else if (isShipFlying(ship)) {
    fillHyperEnergy(ship, fire1, fire2, fire3);
  } else if (ship.hyperEnergy > 0.0f) {
    ship.hyperEnergy -= 0.5f * ship.dt;
  }
}

void updateHyperAndSpecials() {
  if (isClassic() || isPaused() || netMode == NM_CLIENT || !playerMng.players) return;
  // Below level 5, except in variant 1, energy neither fills nor drains.
  if (level < 5 && modeVariant != 1) return;
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    const ControlState& control = shipControls(i);
    updateShipHyper(ship, isFire1Pressed(ship, control), isFire2Pressed(ship, control), fire3Pressed(ship, control));
  }
}

// The laser is tested first, so its 0.75 wins if a big beam runs at the same time.
void updateBeamSpeedFactors() {
  if (isClassic() || !playerMng.players) return;
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    if (laserFiring(ship))
      ship.moveFactor = 0.75f;
    else if (ship.wideBeamTimer > 0.0f && ship.wideBeamTimer <= kWideBeamLength)
      ship.moveFactor = 0.5f;
    else if (ship.omegaTimer > 0.0f && ship.omegaTimer <= kOmegaLength)
      ship.moveFactor = 0.25f;
    else
      ship.moveFactor = recoveryFactor(ship);
  }
}

BeamFrame advanceBeams(PlayerMng& mng, int32_t shipIndex) {
  // The beams share the ship's beamWidth and a later one overwrites it, so the frame keeps a width
  // for each.
  BeamFrame frame;
  const bool classicInput = isClassic() && !isPaused() && netMode != NM_CLIENT;
  advanceLaser(mng, shipIndex, classicInput, frame);
  advanceWideBeam(mng, shipIndex, classicInput, frame);
  advanceOmega(mng, shipIndex, classicInput, frame);
  // Comes after all three beams have dealt their damage, so an enemy hit by two of them is scored
  // once. Classic beams kill on touch and need no such step.
  if (!isClassic() && netMode != NM_CLIENT) killBeamDamagedEnemies(mng.players[shipIndex]);
  return frame;
}

// An enemy at exactly 0 health lives on. The walk does not ask who did the damage: the ship being
// handled when the health is found below 0 gets the score.
void killBeamDamagedEnemies(PlayerObj& ship) {
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
    EnemyObj& enemy = *static_cast<EnemyObj*>(obj);
    if (enemy.alive != 1 || !(enemy.health < 0.0f)) continue;
    enemy.alive = 2;
    ship.score += enemy.killScore;
    // Outside Enhanced, kills made while a level script is active are not counted.
    if (gameMode == GM_ENHANCED || !levelScriptActive) killCount += 1;
  }
}

// Hits what lies to the right of the ship and overlaps the band. For the laser, with yHalf 0.75,
// an enemy of size 2 is hit while its centre is less than 1.75 from the ship's row.
void applyBeamDamage(PlayerMng& mng, int32_t shipIndex, float zHalf, float factor, float yHalf) {
  if (netMode == NM_CLIENT) return;
  PlayerObj& ship = mng.players[shipIndex];
  const float dt = mng.dt;
  for (GameObj* obj = enemyMng.enemies; obj; obj = obj->next) {
    EnemyObj& enemy = *static_cast<EnemyObj*>(obj);
    if (enemy.alive != 1 || enemy.x <= ship.x) continue;
    if (std::fabs(ship.y - enemy.y) >= 0.5f * enemy.size + yHalf || std::fabs(enemy.z) >= zHalf) continue;
    enemy.health -= ship.powerMul * factor * dt;
    enemy.hitFlash->start(1.0f);
    ship.score += enemy.hitScore * 0.1f * dt;
  }
  BossObj* const boss = enemyMng.boss;
  if (!boss || (boss->state != BS_ENTERING && boss->state != BS_FIGHTING) || boss->x <= ship.x) return;
  // The boss's size counts in full, where an enemy's is halved, and its depth limit is 1 wider: 2
  // for the laser and 3 for the big beams.
  if (std::fabs(ship.y - boss->y) >= boss->size + yHalf || std::fabs(boss->z) >= zHalf + 1.0f) return;
  boss->health -= factor * 1.5f * ship.powerMul * dt;
  boss->hitFlash->start(1.0f);
  ship.score += 0.1f * dt;
}

void updateAndDrawBeams(PlayerMng& mng) {
  if (gameState == GS_STAGE_INTRO) {
    // Called from the intro's update: the intro's draw pass runs them, after
    // the backdrop, so the beam is seen where it kills.
    stageIntroBeamsDue = true;
    return;
  }
  // Drops an intro step that was never drawn, so it cannot run later.
  stageIntroBeamsDue = false;
  runBeams(mng);
}

void updateAndDrawBeams() { updateAndDrawBeams(playerMng); }

void drawStageIntroBeams() {
  if (!stageIntroBeamsDue) return;
  // Cleared before the run, so one update gives one beam step even if the picture is drawn twice.
  // The deferred run uses playerMng, whichever manager the update was given.
  stageIntroBeamsDue = false;
  runBeams(playerMng);
}

void drawLaserBeam(float w) {
  glDisable(GL_TEXTURE_2D);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  const float coreRows[3] = {w, 0.0f, -w};
  const Rgba coreColours[3] = {kWhite, kBlack, kWhite};
  drawBand(1.0f, kBeamEndX, coreRows, coreColours, 3);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  const float rows[5] = {w, w / 2.0f, 0.0f, -w / 2.0f, -w};
  const Rgba colours[5] = {{255, 0, 0, 0}, {255, 32, 0, 255}, {255, 255, 0, 255}, {255, 32, 0, 255}, {255, 0, 0, 0}};
  drawBand(1.0f, kBeamEndX, rows, colours, 5);
  glEnable(GL_TEXTURE_2D);
  bindTexture(TEX_STAR);
  glColor4ub(255, 0, 0, 255);
  // The smaller factor outside Classic offsets the wider beam there: at the peak, 0.125 * 7.5
  // gives about 0.94 and 0.2 * 5 gives 1.
  const float half = w * (isClassic() ? 12.5f : 8.333334f) * 0.6f;
  drawQuad(1.0f - half, -half, 1.0f + half, half);
}

// g is the share of the full width, 1 at width 2, and scales the glow and the flare. The dark core
// must come before the light, since multiplying afterwards would black out the beam's axis.
void drawWideBeam(const PlayerObj& ship, float w) {
  const float g = w / 2.0f;
  drawNoseGlow(ship, g, {100, 150, 255, 128});
  drawDarkCore(2.0f, 1.1f, 0.2f, w);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  bindTexture(TEX_BEAMTEX);
  const Rgba edge = {0, 0, 255, 0}, half = {64, 64, 255, 255}, axis = {128, 128, 255, 255};
  const Rgba colours[5] = {edge, half, axis, half, edge};
  const float noseRows[5] = {0.2f, 0.1f, 0.0f, -0.1f, -0.2f};
  const float rows[5] = {w, w / 2.0f, 0.0f, -w / 2.0f, -w};
  // The nose texture ends at beamScroll, where the main band begins, so the pattern crosses x = 2
  // without a seam.
  drawBand(1.1f, 2.0f, noseRows, colours, 5, ship.beamScroll - 0.5f, ship.beamScroll, rows);
  drawBand(2.0f, kBeamEndX, rows, colours, 5, ship.beamScroll, ship.beamScroll + 1.0f);
  drawSparks(ship, w);
  drawNoseFlare(ship, 1.0f, 5.0f, 4.0f * g, {96, 96, 255, 255});
}

// Uses the same layers as the wide beam. The full width is 5, so 0.2 * w again brings g to about
// 1.
void drawOmegaBeam(const PlayerObj& ship, float w) {
  const float g = 0.2f * w;
  drawNoseGlow(ship, g, {255, 255, 0, 92});
  drawDarkCore(2.25f, 1.0f, g / 2.0f, w);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  bindTexture(TEX_BEAMTEX);
  const Rgba clear = {255, 255, 0, 0}, yellow = {255, 255, 0, 255};
  const Rgba noseColours[3] = {clear, yellow, clear};
  const float noseRows[3] = {g / 2.0f, 0.0f, -g / 2.0f};
  const float noseEnd[3] = {w, 0.0f, -w};
  drawBand(1.0f, 2.25f, noseRows, noseColours, 3, ship.beamScroll - 0.5f, ship.beamScroll, noseEnd);
  const Rgba colours[5] = {clear, yellow, kWhite, yellow, clear};
  const float rows[5] = {w, w / 2.0f, 0.0f, -w / 2.0f, -w};
  drawBand(2.25f, kBeamEndX, rows, colours, 5, ship.beamScroll, ship.beamScroll + 1.0f);
  drawSparks(ship, w);
  drawNoseFlare(ship, 0.8f, 7.0f, 9.0f * g, yellow);
}

void drawHyperGlow() {
  if (!playerMng.players || introCutsceneRequest > 0) return;
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    if (ship.hyperEnergy <= 250.0f && !ship.hyperActive) continue;
    if (isShipFlying(ship)) {
      const Rgba hyper = i == 0 ? Rgba{255, 255, 0, 128} : Rgba{255, 255, 100, 128};
      const Rgba filling = i == 0 ? Rgba{128, 128, 128, 50} : Rgba{128, 128, 192, 50};
      setColour(ship.hyperActive ? hyper : filling);
      drawShipMarkerQuad(ship);
    }
    // Steps the phase that the beam textures use for a ship in hyper mode. It stands outside the
    // flying test, so the animation goes on while the marker is hidden.
    if (!isPaused()) ship.animPhase = advanceAnimPhase(ship.animPhase, playerMng.dt);
  }
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glColor4ub(255, 255, 255, 255);
}

void drawAimGuide() {
  if (!isClassic() || difficulty != DIFF_TRAINING || !playerMng.players) return;
  static const float kAlpha[3] = {255.0f, 162.0f, 92.0f};
  static const float kScale[3] = {1.0f, 0.8f, 0.6f};
  glEnable(GL_BLEND);
  bindTexture(TEX_METERBOX);
  for (int i = 0; i < playedShipCount(); ++i) {
    const PlayerObj& ship = playerMng.players[i];
    if (bigBeamRunning(ship)) continue;
    for (int n = 0; n < 3; ++n) {
      const GLubyte a = static_cast<GLubyte>(kAlpha[n]);
      if (i == 0)
        glColor4ub(255, 255, 0, a);
      else
        glColor4ub(162, 162, 255, a);
      glPushMatrix();
      // Only the height follows the ship; the three markers stay at x 2.5, 3.5 and 4.5, each
      // smaller and fainter than the one before.
      glTranslatef(2.5f + static_cast<float>(n), ship.y, -20.0f);
      glRotatef(105.0f, 0.0f, 1.0f, 0.0f);
      glScalef(kScale[n], kScale[n], kScale[n]);
      drawQuad(-1.0f, -0.5f, 1.0f, 0.5f);
      glPopMatrix();
    }
  }
  glDisable(GL_BLEND);
  glColor4ub(255, 255, 255, 255);
}
