/*
 * Moves a run from stage to stage. checkStageEnd compares the kills with the quota and picks one
 * of three endings, which lead to the next intro or to the fly-off; updateStageIntro then runs the
 * intro and hands over to play, while drawStageBanner draws from the same stageIntroTimer. level
 * stops at 8, but stageNumber goes on counting in the endless stages. A network client follows the
 * level and state changes and leaves enemies, rewards and scripts to the other side. resetGame
 * puts the shared state back for a new run.
 */
#include "world/stages.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "audio/sound.h"
#include "core/game_state.h"
#include "core/net_link.h"
#include "core/transition_requests.h"
#include "platform/window.h"
#include "render/environment.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "render/scroller.h"
#include "render/textures.h"
#include "world/bolts.h"
#include "world/boss.h"
#include "world/cutscenes.h"
#include "world/enemy_manager.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/hyper.h"
#include "world/level_script.h"
#include "world/players.h"
#include "world/powerups.h"
#include "world/ship_control.h"
#include "world/ship_effects.h"
#include "world/spawner.h"

// The hooks may stay null; each call tests them first.
void (*newRunHook)() = nullptr;
void (*continuePromptHook)() = nullptr;
void (*progressRaisedHook)() = nullptr;
// Two numbers per mode: 2 * gameMode - 1 for Training and the next one for Pilot, so mode 2 uses 3
// and 4.
int32_t unlockNotice = 0;
// Indexed by gameMode - 1 through modeProgress, which guards the range. Beating a difficulty
// stores that difficulty plus 1.
int32_t unlockProgress[3] = {-1, 0, 0};
// Exactly 0 means that the intro has not begun, so it must return to 0 when an intro ends.
float stageIntroTimer = 0.0f;

namespace {

// Compounds with each repeated stage: ten of them make enemies about 1.28 times as fast.
constexpr float kEndlessSpeedUp = 1.025f;
constexpr float kIntroGlideSpeed = 0.07f;
constexpr float kBannerDepth = -10.0f;

bool isClient() { return netMode == NM_CLIENT; }
bool isOddLevel() { return level % 2 != 0; }
bool isBlitz() { return gameMode == GM_ENHANCED && modeVariant == 1; }

// gameMode can come from the network peer: only 1 to 3 index the progress.
int32_t* modeProgress() {
  if (gameMode < GM_CLASSIC || gameMode > GM_MISSION) return nullptr;
  return &unlockProgress[gameMode - 1];
}


void setBossState(int32_t state) {
  if (enemyMng.boss) enemyMng.boss->state = state;
}

PlayerObj& ship(int index) { return playerMng.players[index]; }

// Each ship in play gets the full amount; it is not shared out.
void giveSpecialAmmo(int32_t amount) {
  for (int i = 0; i < playedShipCount(); ++i) ship(i).specialAmmo += amount;
}

// The Mission level file of the given level; the script drives the level when it opened.
void openLevelFile(int32_t nextLevel) {
  const std::string path = "Levels/level" + std::to_string(nextLevel) + ".dat";
  // A file that fails to open leaves the flag at 0, so the level runs without a script.
  levelScriptActive = openLevelScript(path.c_str()) ? 1 : 0;
}

// Levels 1, 3, 5, 7: on to the intro of the next level.
void endOddLevel() {
  if (!isClient()) {
    explodeAllEnemies(enemyMng);
    if (gameMode == GM_CLASSIC && level >= 3) {
      ship(0).lives += 1;
      giveSpecialAmmo(2);
    }
    // level still holds the finished level here, hence the + 1; the increment has to stay below
    // this block.
    if (gameMode == GM_MISSION) openLevelFile(level + 1);
    levelCutsceneRequest = CR_STOP;
    enemyMng.spawnTimer = 0.0f;
  }
  level += 1;
  gameState = GS_STAGE_INTRO;
}

// Level 8 of the survival modes on Pilot and Veteran repeats with faster enemies.
void endEndlessStage() {
  // Only stageNumber grows. level stays 8, so checkStageEnd comes back here after each further
  // stage.
  stageNumber += 1;
  gameState = GS_STAGE_INTRO;
  if (stageNumber % 2 != 0) {
    transitionOut = 1;
    transitionIn = 1;
    transitionEnvChange = 1;
  }
  if (!isClient()) {
    explodeAllEnemies(enemyMng);
    enemySpeedFactor *= kEndlessSpeedUp;
    if (gameMode == GM_CLASSIC) {
      ship(0).lives += 1;
      giveSpecialAmmo(difficulty == DIFF_VETERAN ? 2 : 3);
    }
  }
  // Runs after every repeat, but once the progress is raised further calls change nothing.
  checkUnlock();
}

// Training beats the mode at levels 6 and 8 outside Mission.
void checkTrainingUnlock() {
  int32_t* const progress = modeProgress();
  if (!progress || difficulty != DIFF_TRAINING) return;
  // Whichever level comes first writes 1, and then neither test matches again, so the notice
  // appears once.
  const bool beaten = (level == 6 && *progress == 0) || (level == 8 && *progress == difficulty);
  if (!beaten) return;
  *progress = 1;
  unlockNotice = 2 * gameMode - 1;
  if (progressRaisedHook) progressRaisedHook();
}

void giveClassicRewards() {
  // Veteran gets ammo but no extra life; beyond level 6 there is neither.
  if (gameMode != GM_CLASSIC || level > 6) return;
  if (difficulty == DIFF_TRAINING || difficulty == DIFF_PILOT) ship(0).lives += 1;
  giveSpecialAmmo(classicAmmoReward(difficulty, playerCount, level));
}

// Levels 2, 4, 6 and the last level: the fly-off, in Mission after the boss.
void endAreaLevel() {
  // In Mission this runs again on each check, because adjustWaveKillQuota leaves the kill count at
  // the quota. The first pass asks for the boss, later ones do nothing until it is dead, and then
  // the fly-off starts.
  if (gameMode != GM_MISSION) gameState = GS_FLY_OFF;
  if (isClient()) {
    if (bossState() == BS_DEAD) gameState = GS_FLY_OFF;
    return;
  }
  if (gameMode != GM_MISSION) {
    explodeAllEnemies(enemyMng);
    cancelPlayerChargeAndHyper();
    checkTrainingUnlock();
  } else {
    if (bossState() == BS_NONE) {
      explodeAllEnemies(enemyMng);
      // Leaving BS_NONE keeps the next pass from clearing the enemies and asking for the boss
      // again.
      setBossState(BS_REQUESTED);
      requestCutsceneSkip();  // ends a running cutscene
      sendCutsceneSkip();
    }
    if (bossState() == BS_DEAD) {
      cancelPlayerChargeAndHyper();
      closeLevelScript();
      if (level <= 6) {
        levelScriptActive = 0;
        enemyMng.spawnTimer = 0.0f;
      }
      gameState = GS_FLY_OFF;
      if (level == 6 || level == 8) checkUnlock();
    }
  }
  giveClassicRewards();
}

void glideShipsIn(float dt) {
  for (int i = 0; i < playedShipCount(); ++i) {
    PlayerObj& s = ship(i);
    if (s.x < kIntroShipX)
      s.x = std::min(kIntroShipX, s.x + kIntroGlideSpeed * dt);
    else
      s.x = kIntroShipX;
  }
}

void drawBannerQuad(float x0, float y0, float x1, float y1) {
  // Corners run in strip order: left and right at y0, then left and right at y1. glDrawArrays
  // reads these local arrays before it returns; with a buffer bound to GL_ARRAY_BUFFER the
  // pointers would be taken as offsets instead.
  const GLfloat corners[] = {x0, y0, 0.0f, x1, y0, 0.0f, x0, y1, 0.0f, x1, y1, 0.0f};
  const GLfloat uv[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
  glVertexPointer(3, GL_FLOAT, 0, corners);
  glTexCoordPointer(2, GL_FLOAT, 0, uv);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void drawWordQuad(unsigned int texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  drawBannerQuad(-2.0f, 0.0f, 2.0f, 1.0f);
}

// Fills y = -1 to 0, right below the word quad, so both grow from the same centre under one
// matrix.
void drawDigitQuad(unsigned int texture) {
  glBindTexture(GL_TEXTURE_2D, texture);
  drawBannerQuad(-0.5f, -1.0f, 0.5f, 0.0f);
}

bool hasDigitTexture() { return stageNumber >= 1 && stageNumber <= 9; }
// Digit and mask textures alternate: stage 3 uses TEX_1 + 4 and its mask TEX_1 + 5. Valid only
// when hasDigitTexture is true.
int digitSlot(bool mask) { return TEX_1 + 2 * (stageNumber - 1) + (mask ? 1 : 0); }

// Darkens the picture through a mask, then lets the next texture add on top.
void beginMasked(unsigned int mask, void (*drawQuad)(unsigned int)) {
  // Multiplies the picture by the mask, so black areas go dark. The additive blending set
  // afterwards stays on for the caller and ignores alpha, which is why only the fully opaque phase
  // uses it.
  glBlendFunc(GL_DST_COLOR, GL_ZERO);
  drawQuad(mask);
  glBlendFunc(GL_ONE, GL_ONE);
}

void printLargeStageNumber() {
  glPushMatrix();
  // Drops the banner's translation and scale for the text; the pop brings them back for the
  // caller.
  glLoadIdentity();
  glScalef(1.75f, 1.75f, 1.0f);
  glColor4ub(64, 64, 255, 255);
  printText(largeFont, toScreenX(-0.05f), static_cast<float>(static_cast<int>(windowHeight * 0.4f)), "%1i",
            stageNumber);
  glPopMatrix();
  // printText leaves blending off and the depth test on.
  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
}

// Leaves its matrix pushed: the caller draws and then calls glPopMatrix. alpha is clamped first
// because converting an out-of-range float to GLubyte is undefined.
void drawBannerAt(float scale, float alpha) {
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, kBannerDepth);
  glScalef(scale, scale, scale);
  glColor4ub(255, 255, 255, static_cast<GLubyte>(std::clamp(alpha, 0.0f, 255.0f)));
}

}  // namespace

void checkUnlock() {
  int32_t* const progress = modeProgress();
  if (!progress) return;
  // Progress only rises: 0 with Pilot beaten becomes 2, while a lower difficulty beaten again
  // changes nothing and does not call the hook.
  if (*progress <= difficulty && *progress < 2) {
    *progress = difficulty + 1;
    // Each mode has a notice for Training and for Pilot; beating Veteran (a
    // client can play it before it is unlocked here) would name another mode's.
    if (difficulty < DIFF_VETERAN) unlockNotice = 2 * gameMode - 1 + difficulty;
    if (progressRaisedHook) progressRaisedHook();
  }
}

// The column is the level halved minus 1: Pilot at level 4 gives 5 to a single player and 2 to
// each of two. Other levels or difficulties give 0, which also protects the table index.
int32_t classicAmmoReward(int32_t forDifficulty, int32_t players, int32_t forLevel) {
  static const int32_t kOnePlayer[3][3] = {{8, 7, 6}, {6, 5, 4}, {4, 3, 3}};
  static const int32_t kTwoPlayers[3][3] = {{4, 3, 3}, {3, 2, 2}, {2, 1, 1}};
  if (forDifficulty < DIFF_TRAINING || forDifficulty > DIFF_VETERAN) return 0;
  if (forLevel != 2 && forLevel != 4 && forLevel != 6) return 0;
  const int column = forLevel / 2 - 1;
  return players >= 2 ? kTwoPlayers[forDifficulty][column] : kOnePlayer[forDifficulty][column];
}

void adjustWaveKillQuota() {
  // Without this cap, surplus kills would count towards the next stage.
  killCount = std::min(killCount, kStageKills * stageNumber);  // kills beyond the quota are dropped
  // Mission keeps the count exactly at the quota, so checkStageEnd goes on passing while the boss
  // is fought.
  if (gameMode == GM_MISSION) return;
  if (isBlitz()) killCount -= 40;
  // A lower count means more kills to make: 20 more for two players, 40 for Blitz, 80 for Blitz
  // with two.
  if (playerCount >= 2) killCount -= isBlitz() ? 40 : 20;
}

void cancelPlayerChargeAndHyper() {
  requestChargeSoundStop();
  if (!playerMng.players) return;
  // Goes through all ship slots, not just those in play.
  for (int i = 0; i < kShipCount; ++i) {
    PlayerObj& s = ship(i);
    s.charge = 0.0f;
    if (s.hyperActive) endHyperMode(s);
  }
}

void checkStageEnd() {
  // stageNumber can arrive from the peer; a stage is never 0 here.
  const int32_t stage = stageNumber > 0 ? stageNumber : 1;
  // The quota is cumulative: stage 3 needs three times kStageKills in killCount.
  if (killCount / stage < kStageKills) return;
  adjustWaveKillQuota();
  if (isOddLevel())
    endOddLevel();
  else if (level == 8 && gameMode != GM_MISSION && difficulty != DIFF_TRAINING)
    endEndlessStage();
  else
    endAreaLevel();
}

void updateStageIntro(float dt) {
  // Only ever raises it, so an endless stage number above 8 survives.
  if (stageNumber < level) stageNumber = level;
  // Adding dt at once makes this start block run a single time per intro.
  if (stageIntroTimer == 0.0f) {
    if (level == 1) requestSound(SND_ENCOUNTER);
    if (level == 3 || level == 5 || level == 7) requestSound(SND_MUSIC_AREA1);
    stageIntroTimer += dt;
    introCutsceneRequest = gameMode == GM_MISSION ? level : CR_NONE;
  }
  if (!isOddLevel() && gameMode != GM_CLASSIC && !isClient()) {
    updatePlayerShots();
    updateEnemyFire();
  }
  if (introCutsceneRequest > 0) return;  // the timer waits for the intro cutscene
  const bool shipTracksEnded = !isPlayerTrackActive(0) && !isPlayerTrackActive(1);
  // Ships glide in only on odd levels, and after a cutscene only once both ship tracks have ended,
  // so the two do not fight over the position. Otherwise the players keep control.
  if (isOddLevel() && (introCutsceneRequest == CR_NONE || shipTracksEnded)) {
    glideShipsIn(dt);
  } else {
    movePlayers();
    updateAndDrawBeams();
  }
  if (stageIntroTimer < kStageIntroLength) {
    stageIntroTimer += dt;
    return;
  }
  // Without this the next intro would skip its start block, with its sound and cutscene request.
  stageIntroTimer = 0.0f;
  if (gameMode == GM_CLASSIC && modeVariant == 1 && level >= 2) {
    gameState = GS_PAUSED;
    if (continuePromptHook) continuePromptHook();  // "Continue to next wave?"
  } else {
    gameState = GS_PLAYING;
    if (gameMode == GM_MISSION) levelCutsceneRequest = level;
  }
  // The glide may not have finished when the time is up, so the ships are put on their final x.
  if (isOddLevel() && introCutsceneRequest == CR_NONE)
    for (int i = 0; i < playedShipCount(); ++i) ship(i).x = kIntroShipX;
}

void stageBannerLook(float t, float& scale, float& alpha) {
  if (t <= 30.0f) {
    scale = t * 0.032f;
    alpha = t * 8.5f;
  } else if (t < 150.0f) {
    scale = 1.0f;
    alpha = 255.0f;
  } else {
    scale = (t - 150.0f) * 0.05f + 1.0f;
    alpha = 255.0f - (t - 150.0f) * 25.5f;
  }
}

void drawStageBanner() {
  if (!isOddLevel() && gameMode != GM_CLASSIC) drawPlayerShots();
  if (introCutsceneRequest > 0 || stageIntroTimer >= kStageIntroLength) return;
  const float t = stageIntroTimer;
  const bool mission = gameMode == GM_MISSION;
  const unsigned int word = textures[mission ? TEX_AREA : TEX_WAVE];
  const unsigned int wordMask = textures[mission ? TEX_AREAA : TEX_WAVEA];
  const bool steady = t > 30.0f && t < 150.0f;
  float scale = 0.0f, alpha = 0.0f;
  stageBannerLook(t, scale, alpha);

  glEnable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  drawBannerAt(scale, alpha);
  if (steady) beginMasked(wordMask, drawWordQuad);
  drawWordQuad(word);
  if (steady) {
    if (hasDigitTexture())
      beginMasked(textures[digitSlot(true)], drawDigitQuad);
    else if (stageNumber >= 10)
      printLargeStageNumber();
  }
  if (hasDigitTexture()) drawDigitQuad(textures[digitSlot(false)]);
  glPopMatrix();

  // The steady phase leaves additive blending that ignores alpha; the echo needs alpha to fade.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  if (t > 30.0f && t < 45.0f) {
    // The echo: a fading, growing copy as the banner settles.
    drawBannerAt((t - 30.0f) * 0.0375f + 1.0f, 255.0f - (t - 30.0f) * 17.0f);
    drawWordQuad(word);
    if (hasDigitTexture()) drawDigitQuad(textures[digitSlot(false)]);
    glPopMatrix();
  }
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

int32_t selectEnvironmentByStage() {
  // The second modulo keeps a negative stageNumber within 0 to 7: -1 gives 7 and environment 4.
  // The caller gets this remainder, not the environment.
  const int32_t n = ((stageNumber % 8) + 8) % 8;
  environment = n / 2 + 1;  // planet, space, homeworld, caverns: two stages each
  environmentRecord.rebuildRequested = 1;
  return n;
}

void resetGame() {
  playerMng.blastSize = 0.0f;

  enemyMng.spawnTimer = 0.0f;
  // These managers and globals share the one ship array of playerMng, so they must be set again
  // whenever that array changes.
  enemyMng.players = playerMng.players;
  enemyTargets = playerMng.players;
  enemyBulletList = &enemyMng.bullets;
  // Enemies can spawn on the first update, but random fire waits 30 time units.
  enemyMng.fireTimer = 30.0f;
  clearEnemyLists(enemyMng);
  if (enemyMng.boss) enemyMng.boss->reset();

  dropShips = playerMng.players;
  pickupShips = playerMng.players;

  if (newRunHook) newRunHook();  // the HUD, the score entry and the upload

  resetScrolling();
  scrollingScenery = 0;
  showPlayerMarkers = 0;

  level = 1;
  stageNumber = 1;
  environment = ENV_DEFAULT;
  killCount = 0;
  // Gives the first stage its extra kills as well: two players outside Mission and Blitz start at
  // -20. It needs the killCount and stageNumber set just above.
  adjustWaveKillQuota();

  rebuildTerrain();

  setBossState(BS_NONE);
  stageIntroTimer = 0.0f;

  cameraPose = Pose();
  deactivateCutsceneScripts();
  introCutsceneRequest = CR_NONE;
  levelCutsceneRequest = CR_NONE;
  cutsceneSkip = 0;
  dialogueTextAlpha = 0;

  resetSunPosition();

  newGame(playerMng, scoreCategory);

  clearExplosions();
  clearObjList(powerUps, powerUps);
}
