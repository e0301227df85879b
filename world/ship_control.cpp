/*
 * Steers the ships, applies damage to them and carries each through its life cycle. A fatal hit
 * sets PS_EXPLODING, which updatePlayerDeaths turns into a respawn wait, a fly-in, a spell of
 * invulnerability and then PS_ACTIVE again. Losing the last life with one player takes another
 * path: the ship's state stays as it was, and gameState starts the final explosion, which grows in
 * playerMng.blastSize and ends in GS_GAME_OVER. Steering acts in the active and invulnerable
 * states alone, so the state decides who has control.
 */
#include "world/ship_control.h"

#include <epoxy/gl.h>

#include <cmath>
#include <mutex>

#include "audio/sound.h"
#include "core/clamp.h"
#include "core/game_state.h"
#include "core/net_link.h"
#include "core/random.h"
#include "core/transition_requests.h"
#include "core/world_lock.h"
#include "render/meshes.h"
#include "render/textures.h"
#include "world/bolts.h"
#include "world/boss.h"
#include "world/cutscenes.h"
#include "world/enemy_manager.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/net_hooks.h"
#include "world/shake.h"

namespace {

constexpr float kMinX = -9.0f, kMaxX = 7.0f;
constexpr float kMinY = -5.0f, kMaxY = 7.0f;
constexpr float kMaxRoll = 20.0f;
constexpr float kFlyInEndX = -8.0f;
constexpr float kRespawnX = -16.5f;

// Stops at the target instead of passing it: 19.5 towards 20 with step 1 gives 20. The step must
// not be negative, or the value moves away.
float moveTowards(float value, float target, float step) {
  if (value < target) return value + step > target ? target : value + step;
  if (value > target) return value - step < target ? target : value - step;
  return value;
}


// The mask keeps the index within 0 to 255 whatever the binding holds.
bool keyHeld(int32_t action) { return keyDown[keyBindings[action] & 0xFF] != 0; }

// Once the one-player run is lost the ship is left as it was: nothing may hit it again.
bool runLost() { return gameState == GS_GAME_OVER_EXPLOSION; }

// Asked again before each enemy and before the boss, because damagePlayer changes the answer:
// after one ram the ship is invulnerable, exploding or lost, so a single update costs it one ram
// at most.
bool canBeRammed(const PlayerObj& ship) { return ship.state == PS_ACTIVE && !runLost(); }

// The step is dt itself, one degree per frame unit, so a level ship needs 20 units to reach full
// roll.
void rollTowards(PlayerObj& ship, float target, float dt) { ship.rotX = moveTowards(ship.rotX, target, dt); }

// The ship's five upgrades in the order the upgrade loss draws them.
void loseUpgrade(PlayerObj& ship, int pick) {
  // pick indexes both tables, so a level and its multiplier must stand at the same position; it
  // must be 0 to 4.
  int32_t* const levels[5] = {&ship.speedLevel, &ship.refireLevel, &ship.powerLevel, &ship.chargeLevel,
                              &ship.armorLevel};
  float* const multipliers[5] = {&ship.speedMul, &ship.refireMul, &ship.powerMul, &ship.chargeMul, &ship.armorMul};
  // A pick that falls on an upgrade at level 0 costs nothing, so a death may take fewer upgrades
  // than it has tries.
  if (*levels[pick] <= 0) return;
  *levels[pick] -= 1;
  *multipliers[pick] -= ship.upgradeStep;
}

// Runs once per death, since it leaves PS_EXPLODING itself. The blasts are placed around the
// ship's position, so they must be spawned before the ship is moved to kRespawnX.
void explodeShip(PlayerObj& ship) {
  shakeTimer = 1.0f;
  stopChargeSound();
  requestSound(SND_ENEMY_SHIP_EXPLODES);
  for (int i = 0; i < 4; ++i) {
    // The scatter runs from -1 to 0.95 across and, on the next line, from -0.5 to 0.475 in height.
    const float ex = ship.x + static_cast<float>(randomValue() % 40) * 0.05f - 1.0f;
    const float ey = ship.y + static_cast<float>(randomValue() % 40) * 0.025f - 0.5f;
    const int32_t kind = 2 + randomValue() % 2;
    spawnExplosion(ex, ey, 0.0f, kind, 1);
  }
  ship.x = kRespawnX;
  ship.stateTimer = 100.0f;
  ship.charge = 0.0f;
  ship.rotX = 0.0f;
  ship.state = PS_RESPAWN_WAIT;
  ship.wideBeamTimer = ship.omegaTimer = 0.0f;
  ship.wideBeamRequest = ship.omegaRequest = 0;
  ship.fireCooldown = 0.0f;
  ship.laserTimer = 31.0f;  // idle
  endHyperMode(ship);
  if (difficulty == DIFF_VETERAN) ship.hyperEnergy *= 0.75f;
  ship.y = ship.index == 1 ? 2.0f : 0.0f;
  // The draws are independent, so one upgrade can lose several levels in the same death.
  const int tries = difficulty == DIFF_TRAINING ? 2 : (difficulty == DIFF_PILOT ? 4 : 6);
  for (int i = 0; i < tries; ++i) loseUpgrade(ship, randomValue() % 5);
}

// Lives count what is left after the current one, so a ship with 0 still returns. With two
// players, a ship below 0 waits in PS_OUT while its partner is still in the game, and
// checkLifeRequests can bring it back from there.
void endRespawnWait(PlayerObj& ship) {
  PlayerObj* const players = playerMng.players;
  if (playerCount == 1 || ship.lives >= 0) {
    ship.health = 100.0f;
    ship.state = PS_FLY_IN;
    startPlayerFlyIn(ship);
  } else if (players[0].lives < 0 && players[1].lives < 0) {
    // Both out: the final explosion ends at once, without debris or sound.
    gameState = GS_GAME_OVER_EXPLOSION;
    // A size other than 0 skips the opening step of updateGameOverExplosion, and growth 0 skips
    // its growing step, so its next call goes straight to GS_GAME_OVER.
    playerMng.blastSize = 5.0f;
    playerMng.blastGrowth = 0.0f;
  } else {
    ship.state = PS_OUT;
  }
}

// Without a track the ship slides right from -16.5 to -8 at 0.08 per frame unit, which takes about
// 106 units. A scripted fly-in ends when its track is no longer active, and the ship stays where
// the track left it.
void flyIn(PlayerObj& ship) {
  ship.lifeRequest = false;
  if (isPlayerTrackActive(ship.index)) return;  // the tracks move it
  if (ship.x >= kFlyInEndX || ship.flyInScripted) {
    if (!ship.flyInScripted) ship.x = kFlyInEndX;
    ship.stateTimer = 80.0f;
    ship.state = PS_INVULNERABLE;
    // A push left over from an earlier hit would otherwise move the ship as soon as it can be
    // steered.
    ship.knockback = 0.0f;
  } else {
    ship.x += 0.08f * ship.dt;
  }
}

void countDownInvulnerability(PlayerObj& ship) {
  ship.stateTimer -= ship.dt;
  if (ship.stateTimer <= 0.0f) ship.state = PS_ACTIVE;
  // White for two of every four frame units.
  const int whole = static_cast<int>(ship.stateTimer) % 4;
  if (whole == 2 || whole == 3) ship.hitFlash->start(1.0f);
}

// The separate tests stand in the order of the cycle, so a ship can pass through several states in
// one update: when its wait runs out it enters the fly-in and is handled there at once.
void updateShipDeathCycle(PlayerObj& ship) {
  if (ship.state == PS_EXPLODING) explodeShip(ship);
  if (ship.state == PS_RESPAWN_WAIT) {
    ship.stateTimer -= ship.dt;
    if (ship.stateTimer <= 0.0f) endRespawnWait(ship);
  }
  if (ship.state == PS_FLY_IN) flyIn(ship);
  if (ship.state == PS_INVULNERABLE) countDownInvulnerability(ship);
}

// A box that grows with the enemy: at size 1 the centres must be less than 1.6 apart across and
// 0.8 in height, with the enemy less than 1 from the ships' plane z = 0.
bool rams(const PlayerObj& ship, const EnemyObj& enemy) {
  const float size = enemy.size;
  return std::fabs(enemy.x - ship.x) < 1.1f * size + 0.5f && std::fabs(ship.y - enemy.y) < 0.6f * size + 0.2f &&
         std::fabs(enemy.z) < size;
}

// The box is uneven across: at size 2 the boss may be up to 3.5 to the right of the ship but 3 to
// its left. The depth limit stays 1 whatever the size.
bool ramsBoss(const PlayerObj& ship, const BossObj& boss) {
  const float size = boss.size;
  return boss.x - ship.x < 1.5f * size + 0.5f && ship.x - boss.x < size + 1.0f &&
         std::fabs(ship.y - boss.y) < 1.5f * size + 0.5f && std::fabs(boss.z) < 1.0f;
}

void collideShip(PlayerObj& ship) {
  for (GameObj* obj = enemyMng.enemies; obj && canBeRammed(ship); obj = obj->next) {
    if (obj->alive != 1) continue;
    EnemyObj& enemy = *static_cast<EnemyObj*>(obj);
    if (!rams(ship, enemy)) continue;
    damagePlayer(ship, enemy.ramDamage, 0.3f, 40.0f);
    // The test above accepts alive 1 alone, so an enemy set to 2 here cannot also hit the second
    // ship in the same update.
    if (!enemy.survivesRam) enemy.alive = 2;
    requestSound(SND_IMPACT_PLAYER_SHIP_1);
  }
  BossObj* const boss = enemyMng.boss;
  if (boss && boss->state == BS_FIGHTING && canBeRammed(ship) && ramsBoss(ship, *boss)) {
    requestSound(SND_IMPACT_PLAYER_SHIP_1);
    damagePlayer(ship, 50.0f, 0.4f, 40.0f);
  }
}

// Both buttons must come from the same source: one on the keyboard and the other in the control
// record do not count together.
bool holdsBothFireButtons(const PlayerObj& ship, const ControlState& control) {
  if (ship.index == 0 && keyHeld(KA_FIRE1) && keyHeld(KA_FIRE2)) return true;
  return control.fire1 && control.fire2;
}

// The debris of the final explosion, pushed on the first ship's list.
void spawnGameOverDebris() {
  PlayerObj& ship = playerMng.players[0];
  const int count = static_cast<int>(particles * 500.0f);
  for (int i = 0; i < count; ++i) {
    const float theta = static_cast<float>(randomValue() % 628) * 0.01f;
    const float phi = static_cast<float>(randomValue() % 628) * 0.01f;
    const bool even = randomValue() % 2 == 0;
    // Rolls of 40 to 119 make large pieces with l from 0.4 to 1.19, rolls of 10 to 39 small ones
    // from 0.1 to 0.39. With particles below 0.6 all pieces are large.
    const int r = (even || particles < 0.6f) ? randomValue() % 80 + 40 : randomValue() % 30 + 10;
    const float l = static_cast<float>(r) / 100.0f;  // exact at r = 40, the first large piece
    DebrisNode* const node = new DebrisNode;
    // The offsets are for a blast of size 1. Drawing multiplies them by blastSize, so the pieces
    // fly outwards without being updated.
    node->dx = std::cos(phi) * std::sin(theta) * l;
    node->dy = std::sin(phi) * std::sin(theta) * l;
    node->dz = std::cos(theta) * l;
    node->small = l < 0.4f ? 1 : 0;
    node->next = ship.debris;
    ship.debris = node;
  }
}

}  // namespace

ControlState& shipControls(int32_t index) {
  if (index == 1 && netMode == NM_SERVER) return playerControls[2];
  if (index == 1 && netMode == NM_CLIENT) return playerControls[0];
  return playerControls[index == 1 ? 1 : 0];
}

bool isFire1Pressed(const PlayerObj& ship, const ControlState& control) {
  return (ship.index == 0 && keyHeld(KA_FIRE1)) || control.fire1;
}

bool isFire2Pressed(const PlayerObj& ship, const ControlState& control) {
  return (ship.index == 0 && keyHeld(KA_FIRE2)) || control.fire2;
}

// The vertical tests form one chain, so up, by key or stick, wins over down. Right and left are
// tested apart and cancel out when both are held. Stick values scale the step d.
void moveLocalShip(PlayerObj& ship, const ControlState& control) {
  if (ship.state != PS_INVULNERABLE && ship.state != PS_ACTIVE) return;
  const float dt = ship.dt;
  const float d = playerSpeedFactor * 0.14f * ship.speedMul * ship.moveFactor * dt;
  // On a client the ship steered from the local keyboard has index 1, so the index alone cannot
  // tell.
  const bool keys = ship.index == 0 || netMode == NM_CLIENT;

  if ((keys && keyHeld(KA_UP)) || control.up) {
    ship.y += d;
    rollTowards(ship, -kMaxRoll, dt);
  } else if (control.analogY > 0.0f) {
    ship.y += control.analogY * d;
    rollTowards(ship, -kMaxRoll, dt);
  } else if ((keys && keyHeld(KA_DOWN)) || control.down) {
    ship.y -= d;
    rollTowards(ship, kMaxRoll, dt);
  } else if (control.analogY < 0.0f) {
    ship.y += control.analogY * d;
    rollTowards(ship, kMaxRoll, dt);
  } else {
    rollTowards(ship, 0.0f, dt);
  }

  if (gameMode != GM_CLASSIC) {
    if ((keys && keyHeld(KA_RIGHT)) || control.right)
      ship.x += d;
    else if (control.analogX > 0.0f)
      ship.x += control.analogX * d;
    if ((keys && keyHeld(KA_LEFT)) || control.left)
      ship.x -= d;
    else if (control.analogX < 0.0f)
      ship.x += control.analogX * d;
    // The push fades by 0.05 per frame unit: a knockback of 0.3 lasts about 6 units and moves the
    // ship back by roughly 1.
    if (ship.knockback > 0.0f) {
      ship.x -= ship.knockback * dt;
      ship.knockback -= 0.05f * dt;
    }
  }

  // Clamped after the knockback, so a push cannot carry the ship out of the field.
  ship.x = clampFloat(ship.x, kMinX, kMaxX);
  ship.y = clampFloat(ship.y, kMinY, kMaxY);
  ship.z = 0.0f;
}

// Online each side steers its own ship from record 0, the server ship 0 and the client ship 1; the
// other ship is not moved here.
void movePlayers() {
  PlayerObj* const players = playerMng.players;
  switch (netMode) {
    case NM_OFF:
      for (int i = 0; i < playedShipCount(); ++i) moveLocalShip(players[i], playerControls[i]);
      break;
    case NM_SERVER: moveLocalShip(players[0], playerControls[0]); break;
    case NM_CLIENT: moveLocalShip(players[1], playerControls[0]); break;
    default: break;  // listening or connecting: no ship moves
  }
}

// The keys are tested as held, not as newly pressed, so the request repeats on each call while one
// is down.
void checkCutsceneSkipKey() {
  for (int i = 0; i < playedShipCount(); ++i) {
    const bool pause = keyDown[VK_ESCAPE] || (i == 0 && keyHeld(KA_PAUSE)) || shipControls(i).pause;
    if (!pause) continue;
    requestCutsceneSkip();
    if (netMode != NM_OFF) sendNetEvent("s");
  }
}

// Armour divides the damage: 50 at armorMul 1.25 costs 40 health, and armorMul must not be 0. A
// surviving ship gets hitTime frame units of invulnerability. The ship's state is not tested here,
// so a caller must check first that it can be hit.
void damagePlayer(PlayerObj& ship, float damage, float knockback, float hitTime) {
  if (runLost()) return;
  ship.health -= damage / ship.armorMul;
  // The limit keeps this cost from bringing the energy down to 0.
  if (ship.hyperActive && ship.hyperEnergy > 10.0f) ship.hyperEnergy -= 10.0f;
  if (ship.health <= 0.0f) {
    ship.lives -= 1;
    if (playerCount == 1 && ship.lives < 0)
      gameState = GS_GAME_OVER_EXPLOSION;  // the ship's state is left as it was
    else
      ship.state = PS_EXPLODING;
    return;
  }
  ship.stateTimer = hitTime;
  ship.hitState = 1;
  ship.state = PS_INVULNERABLE;
  ship.knockback = knockback;
  if (netMode == NM_SERVER && ship.index == 1) sendNetEvent("[1");
}

void collideShipsWithEnemies() {
  if (gameMode == GM_CLASSIC) return;
  for (int i = 0; i < playedShipCount(); ++i) collideShip(playerMng.players[i]);
}

void updatePlayerDeaths() {
  if (gameMode == GM_CLASSIC) return;
  for (int i = 0; i < playedShipCount(); ++i) updateShipDeathCycle(playerMng.players[i]);
}

// The partner must be active, have a life to spare and hold both fire buttons. The asker returns
// with lives at 0, which is enough for endRespawnWait to let it in. A client leaves the decision
// to the server.
void checkLifeRequests(PlayerMng& mng) {
  if (playerCount != 2 || netMode == NM_CLIENT) return;
  for (int i = 0; i < 2; ++i) {
    PlayerObj& asker = mng.players[i];
    if (asker.state != PS_OUT || !asker.lifeRequest) continue;
    PlayerObj& partner = mng.players[1 - i];
    if (partner.state != PS_ACTIVE || partner.lives <= 0) continue;
    if (!holdsBothFireButtons(partner, shipControls(partner.index))) continue;
    partner.lives -= 1;
    asker.lives = 0;
    asker.state = PS_RESPAWN_WAIT;  // its timer has run out: it flies in on the next update
    requestSound(SND_PICKUP_STIMULUS_2);
  }
}

void startPlayerFlyIn(PlayerObj& ship) {
  // flyIn reads this result later: when true it keeps the position the track gave, when false it
  // slides the ship to kFlyInEndX.
  ship.flyInScripted = startPlayerTracks("Levels/Cutscenes/FlyIn", ship.index);
  if (netMode == NM_SERVER && ship.index == 1) sendNetEvent("r");
}

void startPeerShipFlyIn() {
  requireWorldLock("startPeerShipFlyIn");
  startPlayerFlyIn(playerMng.players[1]);
}

// The speed grows with the timer, from 0 to 0.4 per frame unit at 100, so the ships pull away
// slowly and then rush off.
void updateFlyOff() {
  const float v = flyOffTimer * 0.004f;
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& ship = playerMng.players[i];
    ship.rotX = moveTowards(ship.rotX, 0.0f, 1.0f);
    ship.x += v * ship.dt;
  }
  if (flyOffTimer < 120.0f) {
    flyOffTimer += playerMng.dt;
    // Asked for past 91, the transition has about 29 frame units before the state changes at 120.
    // The test on transitionOut keeps a running one from being started again.
    if (flyOffTimer > 91.0f && transitionOut == 0) {
      transitionOut = 1;
      transitionIn = 1;
    }
    return;
  }
  gameState = GS_STAGE_CLEAR;
  requestSound(SND_MUSIC_INTER);
  // The engine flames of the stage-clear screen read the same timer, so it has to start there from
  // 0.
  flyOffTimer = 0.0f;
  levelCutsceneRequest = CR_STOP_RESET;
  for (int i = 0; i < playedShipCount(); ++i) playerMng.players[i].meshesDirty = 1;
}

// Growth falls from 0.15 by 0.00075 per frame unit, so the blast lasts about 200 units and ends
// near size 15. The size must be 0 beforehand, or the sound and debris are skipped.
void updateGameOverExplosion() {
  PlayerMng& mng = playerMng;
  // The first frame is told by the size still being 0, not by comparing the
  // size it then gets.
  if (mng.blastSize == 0.0f) {
    mng.blastSize = 0.2f;
    mng.blastGrowth = 0.15f;
    shakeTimer = 1.0f;
    stopChargeSound();
    requestSound(SND_EXPLODE);
    if (particles * 500.0f > 0.0f) spawnGameOverDebris();
    return;
  }
  if (mng.blastGrowth > 0.0f) {
    mng.blastGrowth -= 0.00075f * mng.dt;
    mng.blastSize += mng.blastGrowth * mng.dt;
    return;
  }
  gameState = GS_GAME_OVER;
  netHooks.reportPhase(NP_GAME_OVER);
  closeLevelScript();
  requestSound(SND_MUSIC_GAME_OVER_THEME);
  clearGameOverDebris();
}

// The link is read before its node is deleted. The list ends empty, so calling this again does
// nothing.
void clearGameOverDebris() {
  PlayerObj& ship = playerMng.players[0];
  while (ship.debris) {
    DebrisNode* const following = ship.debris->next;
    delete ship.debris;
    ship.debris = following;
  }
}

namespace {

// As d falls from 255 to 0, small pieces turn from yellow through red at 128 to grey while they
// fade; large ones stay red and just fade.
void debrisColour(const DebrisNode& node, uint8_t d) {
  if (!node.small)
    glColor4ub(255, 0, 0, d);
  else if (d <= 128)
    glColor4ub(static_cast<uint8_t>(d + 128 > 255 ? 255 : d + 128), static_cast<uint8_t>(128 - d),
               static_cast<uint8_t>(128 - d), d);
  else
    glColor4ub(255, static_cast<uint8_t>(2 * d - 255), 0, d);
}

// The corners are in view space at depth 1, so the caller must load the identity matrix first.
void drawViewQuad() {
  glBegin(GL_TRIANGLE_STRIP);
  glVertex3f(-1.0f, -1.0f, -1.0f);
  glVertex3f(1.0f, -1.0f, -1.0f);
  glVertex3f(-1.0f, 1.0f, -1.0f);
  glVertex3f(1.0f, 1.0f, -1.0f);
  glEnd();
}

// Late in the blast the picture darkens to red: multiplied, then added.
void drawRedVeil(float blastSize) {
  // Falls from 255 at size 12.5 to 0 at about 15.1, close to the size at which the blast ends;
  // beyond that it is held at 0.
  const float fade = 255.0f - (blastSize - 12.5f) * 98.07f;
  const uint8_t m = static_cast<uint8_t>(fade > 0.0f ? fade : 0.0f);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_TEXTURE_2D);
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  glColor4ub(m, m, m, m);
  drawViewQuad();
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  glColor4ub(128, 0, 0, static_cast<uint8_t>(255 - m));
  drawViewQuad();
  glEnable(GL_TEXTURE_2D);
  glPopMatrix();
}

}  // namespace

void drawGameOverDebris() {
  if (!playerMng.players) return;
  const PlayerObj& ship = playerMng.players[0];
  const float size = playerMng.blastSize;
  // Growth serves as the clock. As it falls from 0.15 to 0 the value runs from 0 to -255, and the
  // cast to uint8_t wraps it: -1 becomes 255, -127 becomes 129 and -255 becomes 1, so the pieces
  // fade out.
  const uint8_t d = static_cast<uint8_t>(static_cast<int>(playerMng.blastGrowth * 1700.0f - 255.0f));
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_PARTICLE]);
  glPushMatrix();
  glTranslatef(ship.x, ship.y, -20.0f);
  for (const DebrisNode* node = ship.debris; node; node = node->next) {
    const float px = node->dx * size, py = node->dy * size, pz = node->dz * size;
    debrisColour(*node, d);
    glPushMatrix();
    glTranslatef(px, py, pz);
    drawMeshCulled(playerMng.particleQuad, 1.0f, ship.x + px, ship.y + py, pz);
    glPopMatrix();
  }
  glPopMatrix();
  if (size > 12.5f) drawRedVeil(size);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
}
