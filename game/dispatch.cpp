/*
 * Routes each frame to the code of the current gameState, in an update pass and a draw pass.
 * updateFrame hands the frame's time to the modules, moves what several states share and lets
 * updateState pick the state's own steps; drawFrame paints the backdrop, lets drawState pick the
 * picture and lays the overlays on top. runFrame in game/app.cpp calls them in that order and
 * takes the world lock separately for each. Screens such as the title also decide and change state
 * in the draw pass, so gameState can move in either.
 */
#include "game/dispatch.h"

#include <epoxy/gl.h>

#include "audio/sound.h"
#include "frontend/controls_screen.h"
#include "frontend/difficulty_menu.h"
#include "frontend/game_over.h"
#include "frontend/help.h"
#include "frontend/high_score_screen.h"
#include "frontend/hud.h"
#include "frontend/leaderboard_screen.h"
#include "frontend/level_select.h"
#include "frontend/lobby.h"
#include "frontend/menu.h"
#include "frontend/menu_background.h"
#include "frontend/mode_menu.h"
#include "frontend/multiplayer_screens.h"
#include "frontend/online_name.h"
#include "frontend/pause.h"
#include "frontend/quit_credits.h"
#include "frontend/settings_screen.h"
#include "frontend/ship_select.h"
#include "frontend/stage_clear.h"
#include "frontend/title.h"
#include "frontend/transition.h"
#include "net/replicas.h"
#include "net/state.h"
#include "platform/frame_clock.h"
#include "render/clouds.h"
#include "render/environment.h"
#include "render/layout.h"
#include "render/scroller.h"
#include "world/bolts.h"
#include "world/cutscenes.h"
#include "world/enemy_manager.h"
#include "world/enemy_shots.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/hyper.h"
#include "world/messages.h"
#include "world/players.h"
#include "world/powerups.h"
#include "world/shake.h"
#include "world/ship_control.h"
#include "world/ship_effects.h"
#include "world/stages.h"

namespace {

bool isClient() { return netMode == NM_CLIENT; }

// The states of a run in progress, which a client shows from the server's world.
bool isRunState(int32_t state) {
  return state == GS_PLAYING || state == GS_PAUSED || state == GS_STAGE_INTRO || state == GS_STAGE_CLEAR ||
         state == GS_FLY_OFF || state == GS_GAME_OVER_EXPLOSION;
}

// A client whose link ends during a run has no world left to show: it goes
// back to the title, the link's end told by its message.
bool clientRunLinked = false;
// The flag remembers whether the last frame as a client was in a run, so a local run never
// triggers the return to the title. updateFrame calls this before updateState; otherwise the
// orphaned run would get a step as a local game, since isClient is already false.
void watchClientLink() {
  const bool inRun = isRunState(gameState);
  if (netMode == NM_CLIENT) {
    clientRunLinked = inRun;
    return;
  }
  if (clientRunLinked && inRun) leaveRunForTitle();
  clientRunLinked = false;
}

// A client replaces the simulation of enemies, power-ups, shots, collisions and deaths with
// updateRemoteObjects, while movement and the visual effects run on both sides. A new step that
// changes the shared world belongs in the branch for non-clients.
void updatePlaying(float dt) {
  movePlayers();
  checkPauseRequest();
  if (!isClient()) {
    updateEnemies();
    updatePowerUps(dt);
    updatePlayerShots();
    collideShipsWithEnemies();
    updateHyperAndSpecials();
  } else {
    updateRemoteObjects(dt);
  }
  updateExplosions(dt);
  updateBeamSpeedFactors();
  updateExhaustTrails();
  updateChargeParticles();
  checkStageEnd();
  if (!isClient()) updatePlayerDeaths();
  animateHudItems();
}

// Unlike play, the intro moves no ships through movePlayers and runs no pause check, player shots,
// ship collisions or stage-end check.
void updateStageIntroState(float dt) {
  if (!isClient()) {
    updateEnemies();
    updatePowerUps(dt);
    updateHyperAndSpecials();
  } else {
    updateRemoteObjects(dt);
  }
  updateExplosions(dt);
  updateBeamSpeedFactors();
  updateExhaustTrails();
  updateChargeParticles();
  if (!isClient()) updatePlayerDeaths();
  checkCutsceneSkipKey();
  updateStageIntro(dt);
  animateHudItems();
}

// A state without a case gets no step of its own here. This is how GS_PAUSED holds the world
// still, and why screens that decide in the draw pass need no entry.
void updateState(float dt) {
  switch (gameState) {
    case GS_MULTIPLAYER_TYPE:
    case GS_QUIT_CONFIRM:
    case GS_MODE_SELECT:
    case GS_DIFFICULTY: animateMenuBackground(dt); break;
    case GS_TITLE:
      updateTitleIdle();
      animateMenuBackground(dt);
      break;
    case GS_STAGE_CLEAR: updateTunnel(dt); break;
    case GS_PLAYING: updatePlaying(dt); break;
    case GS_STAGE_INTRO: updateStageIntroState(dt); break;
    case GS_FLY_OFF:
      updateExplosions(dt);
      updateExhaustTrails();
      updateFlyOff();
      animateHudItems();
      break;
    case GS_GAME_OVER_EXPLOSION:
      if (!isClient()) {
        updateEnemies();
        updatePowerUps(dt);
      }
      updateExplosions(dt);
      updateGameOverExplosion();
      animateHudItems();
      break;
    case GS_ATTRACT:
      updateEnemies();
      updateAttractDemo();
      break;
    default: break;
  }
}

// The unlock banner starts once per notice: the notice moves from 1..6 to 7..12.
void updateUnlockBanner() {
  // Adding 6 takes the notice out of the tested range, so 3 becomes 9 and is not started again
  // next frame. A new notice during a running banner restarts the timer.
  if (unlockNotice >= 1 && unlockNotice <= 6) {
    unlockNotice += 6;
    requestSound(SND_PICKUP_STIMULUS_2);
    unlockBannerTimer = 300.0f - hudDelta;
    bannerPulse = hudDelta;
  } else if (unlockBannerTimer > 0.0f) {
    unlockBannerTimer -= hudDelta;
    bannerPulse += hudDelta;
  }
}

// Enemy bullets are drawn in two passes; `always` drops the client and mode condition.
void drawEnemyBulletPass(int pass, bool always) {
  if (!always && (isClient() || gameMode == GM_CLASSIC)) return;
  if (!enemyMng.bullets) return;
  glEnable(GL_BLEND);
  // Without the depth test the second pass covers whatever was drawn before it, so its place in
  // each state's drawing order matters.
  if (pass == 2) glDisable(GL_DEPTH_TEST);
  drawEnemyBullets(enemyMng.bullets, pass);
  if (pass == 2) glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

// Later calls cover earlier ones wherever depth does not decide, so the HUD and then the pause
// screen come last. Pausing also drops the aim guide and, on a client, the power-ups.
void drawPlayingState(bool paused) {
  drawPlayerShips();
  if (isClient()) {
    drawRemoteObjects();
  } else {
    drawEnemies();
  }
  if (!(paused && isClient())) drawPowerUps();
  drawExplosions(1);
  drawEnemyBulletPass(1, false);
  if (!isClient()) drawPlayerShots();
  drawHitSparks();
  drawExhaustTrails();
  if (!paused) drawAimGuide();
  drawChargeParticles();
  drawEnemyBulletPass(2, false);
  drawExplosions(2);
  drawScrollingParticles(streaksDimmed());
  drawPlayerMarkers();
  updateAndDrawBeams();
  drawHyperGlow();
  drawHudTexts();
  drawHudMeters();
  if (paused) runPauseScreen();
}

void drawStageIntroState() {
  drawPlayerShips();
  if (isClient())
    drawRemoteObjects();
  else
    drawPowerUps();
  drawExplosions(1);
  drawEnemyBulletPass(1, false);
  drawHitSparks();
  drawExhaustTrails();
  drawChargeParticles();
  drawEnemyBulletPass(2, false);
  drawExplosions(2);
  drawScrollingParticles(streaksDimmed());
  drawPlayerMarkers();
  drawStageIntroBeams();
  drawHyperGlow();
  drawStageBanner();
  drawHudTexts();
  drawHudMeters();
}

// The state is read once, at the switch. When a screen hands over during its run call, the rest of
// its case still draws the old state, and the new one gets its first update in the next frame.
void drawState() {
  switch (gameState) {
    case GS_NET_CONNECT: runConnectScreen(); break;
    case GS_NET_LOBBY: runLobbyScreen(); break;
    case GS_MULTIPLAYER_TYPE:
      runMultiplayerTypeScreen();
      drawMenuBackground();
      break;
    case GS_KEY_BIND: runKeyBindScreen(); break;
    case GS_LEVEL_SELECT: runLevelSelectScreen(); break;
    case GS_ONLINE_NAME: runOnlineNameScreen(); break;
    case GS_WORLD_LEADERBOARD: runWorldLeaderboardScreen(); break;
    case GS_SETUP_CONTROLS: runControlsScreen(); break;
    case GS_SHIP_SELECT:
      drawPlayerShips();
      runShipSelectScreen();
      break;
    case GS_QUIT_CONFIRM:
      runQuitScreen();
      drawMenuBackground();
      break;
    case GS_CREDITS: runCreditsScreen(); break;
    case GS_HIGH_SCORES: runHighScoresScreen(); break;
    case GS_MODE_SELECT:
      runModeSelectScreen();
      drawMenuBackground();
      break;
    case GS_CONFIG: runConfigScreen(); break;
    case GS_TITLE:
      runTitleScreen();
      drawMenuBackground();
      break;
    case GS_HELP: runHelpScreen(); break;
    case GS_DIFFICULTY:
      runDifficultyScreen();
      drawMenuBackground();
      break;
    case GS_PLAYING: drawPlayingState(false); break;
    case GS_PAUSED: drawPlayingState(true); break;
    case GS_STAGE_INTRO: drawStageIntroState(); break;
    case GS_STAGE_CLEAR:
      // GS_STAGE_CLEAR draws the tunnel itself, behind the ships; drawFrame does so only for
      // states below GS_PLAYING.
      drawTunnel();
      drawPlayerShips();
      drawExitEngineFlames();
      runStageClearScreen();
      break;
    case GS_FLY_OFF:
      drawPlayerShips();
      drawExplosions(1);
      drawExhaustTrails();
      drawHitSparks();
      drawExplosions(2);
      drawScrollingParticles(streaksDimmed());
      drawPlayerMarkers();
      drawHudTexts();
      drawHudMeters();
      break;
    case GS_GAME_OVER_EXPLOSION:
      drawEnemies();
      drawPowerUps();
      drawExplosions(1);
      drawEnemyBulletPass(1, true);
      drawGameOverDebris();
      drawEnemyBulletPass(2, true);
      drawExplosions(2);
      drawScrollingParticles(streaksDimmed());
      drawHudTexts();
      drawHudMeters();
      break;
    case GS_GAME_OVER: runGameOverScreen(); break;
    case GS_ATTRACT:
      drawEnemies();
      drawEnemyBulletPass(1, true);
      drawEnemyBulletPass(2, true);
      drawScrollingParticles(streaksDimmed());
      drawAttractOverlay();
      break;
    default: break;
  }
}

}  // namespace

int32_t updateFrame() {
  const float dt = frameDelta;
  handleChatInput();
  updateMessages(dt);
  // The modules keep their own copies of the frame's time, which must be set before any of the
  // steps below use them.
  setPlayersFrameDelta(dt);
  enemyMng.dt = dt;
  hudDelta = dt;
  setScrollingParticlesFrameDelta(dt);
  updateScreenShake(dt);
  if (gameState != GS_PAUSED && gameState != GS_QUIT_CONFIRM) {
    updateCutscene(dt);
    processCutsceneRequests();
  }
  if (gameState != GS_GAME_OVER) {
    scrollEnvironment(dt);
    scrollClouds(dt);
    updateScrollingParticles();
  }
  // This test, like the one in drawFrame, depends on the order of the state values: a state
  // numbered below GS_PLAYING gets the tunnel.
  if (gameState < GS_PLAYING) {
    updateTunnelParticles(dt);
    spawnTunnelParticles(dt);
  }
  watchClientLink();
  updateState(dt);
  updateDialogueBox(dt);
  // Coming after updateState, this starts a transition requested there in the same frame, while
  // one requested in the draw pass waits for the next update.
  updateScreenTransition(dt);
  updateUnlockBanner();
  return 1;
}

int32_t drawFrame() {
  screenDelta = frameDelta;
  // Only depth is cleared. The colours stay until something paints over them, which in
  // GS_GAME_OVER is left to the state's own screen, as the backdrop is skipped.
  glClear(GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  // The offset applies only while the timer is above 0 and below 20; a timer of 25 draws the
  // picture unshifted.
  if (shakeTimer > 0.0f && shakeTimer < 20.0f) glTranslatef(shakeX, shakeY, 0.0f);
  updateLights(sceneLights());
  if (gameState != GS_GAME_OVER) {
    drawEnvironment();
    drawClouds();
    // The backdrop goes to the GL now: a software renderer's threads fill it
    // while the rest of the frame is being issued.
    glFlush();
  }
  if (gameState < GS_PLAYING) drawTunnel();
  drawState();
  drawDialogueBox();
  // The white goes over the state and the dialogue box, while the frame counter, unlock banner and
  // messages follow it and so stay readable during a cover.
  drawScreenTransition();
  drawFpsCounter();
  drawUnlockBanner();
  drawMessages();
  return 1;
}
