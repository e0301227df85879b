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
void watchClientLink() {
  const bool inRun = isRunState(gameState);
  if (netMode == NM_CLIENT) {
    clientRunLinked = inRun;
    return;
  }
  if (clientRunLinked && inRun) leaveRunForTitle();
  clientRunLinked = false;
}

// Which side of a link runs a world pass in a state.
enum PassRun : uint8_t {
  PR_NO,      // not in this state
  PR_ALL,     // always
  PR_SERVER,  // not on a client, which shows the server's world instead
  PR_CLIENT,  // only on a client
};

bool passRuns(PassRun run) {
  switch (run) {
    case PR_ALL: return true;
    case PR_SERVER: return !isClient();
    case PR_CLIENT: return isClient();
    default: return false;
  }
}

// The world's updates in the order they run; a column per state of a run.
constexpr int32_t kUpdateStates[] = {GS_PLAYING, GS_STAGE_INTRO, GS_STAGE_CLEAR, GS_FLY_OFF, GS_GAME_OVER_EXPLOSION,
                                     GS_ATTRACT};
constexpr int kUpdateColumns = sizeof(kUpdateStates) / sizeof(kUpdateStates[0]);

struct UpdatePass {
  void (*run)(float dt);
  PassRun in[kUpdateColumns];
};

constexpr PassRun N = PR_NO, A = PR_ALL, S = PR_SERVER, C = PR_CLIENT;

// clang-format off
const UpdatePass kUpdatePasses[] = {
  //                                                   play intro clear flyoff gameover attract
  {[](float) { movePlayers(); },                       {A,   N,    N,    N,     N,       N}},
  {[](float) { checkPauseRequest(); },                 {A,   N,    N,    N,     N,       N}},
  {[](float) { updateEnemies(); },                     {S,   S,    N,    N,     S,       A}},
  {updatePowerUps,                                     {S,   S,    N,    N,     S,       N}},
  {[](float) { updatePlayerShots(); },                 {S,   N,    N,    N,     N,       N}},
  {[](float) { collideShipsWithEnemies(); },           {S,   N,    N,    N,     N,       N}},
  {[](float) { updateHyperAndSpecials(); },            {S,   S,    N,    N,     N,       N}},
  {updateRemoteObjects,                                {C,   C,    N,    N,     N,       N}},
  {updateExplosions,                                   {A,   A,    N,    A,     A,       N}},
  {[](float) { updateBeamSpeedFactors(); },            {A,   A,    N,    N,     N,       N}},
  {[](float) { updateExhaustTrails(); },               {A,   A,    N,    A,     N,       N}},
  {[](float) { updateChargeParticles(); },             {A,   A,    N,    N,     N,       N}},
  {[](float) { checkStageEnd(); },                     {A,   N,    N,    N,     N,       N}},
  {[](float) { updatePlayerDeaths(); },                {S,   S,    N,    N,     N,       N}},
  {[](float) { checkCutsceneSkipKey(); },              {N,   A,    N,    N,     N,       N}},
  {updateStageIntro,                                   {N,   A,    N,    N,     N,       N}},
  {[](float) { updateFlyOff(); },                      {N,   N,    N,    A,     N,       N}},
  {[](float) { updateGameOverExplosion(); },           {N,   N,    N,    N,     A,       N}},
  {updateTunnel,                                       {N,   N,    A,    N,     N,       N}},
  {[](float) { updateAttractDemo(); },                 {N,   N,    N,    N,     N,       A}},
  {[](float) { animateHudItems(); },                   {A,   A,    N,    A,     A,       N}},
};
// clang-format on

template <int kColumns>
int stateColumn(const int32_t (&states)[kColumns], int32_t state) {
  for (int i = 0; i < kColumns; ++i)
    if (states[i] == state) return i;
  return -1;
}

// The column is chosen once: a pass that changes the state (a pause, the
// stage's end) lets the rest of this frame's passes run as they began.
void runUpdatePasses(int column, float dt) {
  for (const UpdatePass& pass : kUpdatePasses)
    if (passRuns(pass.in[column])) pass.run(dt);
}

void updateState(float dt) {
  const int column = stateColumn(kUpdateStates, gameState);
  if (column >= 0) {
    runUpdatePasses(column, dt);
    return;
  }
  switch (gameState) {
    case GS_MULTIPLAYER_TYPE:
    case GS_QUIT_CONFIRM:
    case GS_MODE_SELECT:
    case GS_DIFFICULTY: animateMenuBackground(dt); break;
    case GS_TITLE:
      updateTitleIdle();
      animateMenuBackground(dt);
      break;
    default: break;
  }
}

// The unlock banner starts once per notice: the notice moves from 1..6 to 7..12.
void updateUnlockBanner() {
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
  if (pass == 2) glDisable(GL_DEPTH_TEST);
  drawEnemyBullets(enemyMng.bullets, pass);
  if (pass == 2) glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

// The world's drawing passes in the order they draw; a column per state of a run.
constexpr int32_t kDrawStates[] = {GS_PLAYING,  GS_PAUSED,  GS_STAGE_INTRO, GS_STAGE_CLEAR, GS_FLY_OFF,
                                   GS_GAME_OVER_EXPLOSION, GS_ATTRACT};
constexpr int kDrawColumns = sizeof(kDrawStates) / sizeof(kDrawStates[0]);

struct DrawPass {
  void (*run)();
  PassRun in[kDrawColumns];
};

// The enemy bullets of a run in progress are the server's and an arcade
// game's; the game over's explosion and the attract demo always show theirs.
// clang-format off
const DrawPass kDrawPasses[] = {
  //                                                   play pause intro clear flyoff gameover attract
  {drawTunnel,                                         {N,   N,    N,    A,    N,     N,       N}},
  {drawPlayerShips,                                    {A,   A,    A,    A,    A,     N,       N}},
  {drawExitEngineFlames,                               {N,   N,    N,    A,    N,     N,       N}},
  {drawRemoteObjects,                                  {C,   C,    C,    N,    N,     N,       N}},
  {drawEnemies,                                        {S,   S,    N,    N,    N,     A,       A}},
  {drawPowerUps,                                       {A,   S,    S,    N,    N,     A,       N}},
  {[] { drawExplosions(1); },                          {A,   A,    A,    N,    A,     A,       N}},
  {[] { drawEnemyBulletPass(1, false); },              {A,   A,    A,    N,    N,     N,       N}},
  {[] { drawEnemyBulletPass(1, true); },               {N,   N,    N,    N,    N,     A,       A}},
  {drawPlayerShots,                                    {S,   S,    N,    N,    N,     N,       N}},
  {drawHitSparks,                                      {A,   A,    A,    N,    N,     N,       N}},
  {drawExhaustTrails,                                  {A,   A,    A,    N,    A,     N,       N}},
  {drawHitSparks, /* over the trails */              {N,   N,    N,    N,    A,     N,       N}},
  {drawAimGuide,                                       {A,   N,    N,    N,    N,     N,       N}},
  {drawGameOverDebris,                                 {N,   N,    N,    N,    N,     A,       N}},
  {drawChargeParticles,                                {A,   A,    A,    N,    N,     N,       N}},
  {[] { drawEnemyBulletPass(2, false); },              {A,   A,    A,    N,    N,     N,       N}},
  {[] { drawEnemyBulletPass(2, true); },               {N,   N,    N,    N,    N,     A,       A}},
  {[] { drawExplosions(2); },                          {A,   A,    A,    N,    A,     A,       N}},
  {[] { drawScrollingParticles(streaksDimmed()); },    {A,   A,    A,    N,    A,     A,       A}},
  {drawPlayerMarkers,                                  {A,   A,    A,    N,    A,     N,       N}},
  {updateAndDrawBeams,                                 {A,   A,    N,    N,    N,     N,       N}},
  {drawStageIntroBeams,                                {N,   N,    A,    N,    N,     N,       N}},
  {drawHyperGlow,                                      {A,   A,    A,    N,    N,     N,       N}},
  {drawStageBanner,                                    {N,   N,    A,    N,    N,     N,       N}},
  {drawHudTexts,                                       {A,   A,    A,    N,    A,     A,       N}},
  {drawHudMeters,                                      {A,   A,    A,    N,    A,     A,       N}},
  {runPauseScreen,                                     {N,   A,    N,    N,    N,     N,       N}},
  {runStageClearScreen,                                {N,   N,    N,    A,    N,     N,       N}},
  {drawAttractOverlay,                                 {N,   N,    N,    N,    N,     N,       A}},
};
// clang-format on

void runDrawPasses(int column) {
  for (const DrawPass& pass : kDrawPasses)
    if (passRuns(pass.in[column])) pass.run();
}

void drawState() {
  const int column = stateColumn(kDrawStates, gameState);
  if (column >= 0) {
    runDrawPasses(column);
    return;
  }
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
    case GS_GAME_OVER: runGameOverScreen(); break;
    default: break;
  }
}

}  // namespace

int32_t updateFrame() {
  const float dt = frameDelta;
  handleChatInput();
  updateMessages(dt);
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
  if (gameState < GS_PLAYING) {
    updateTunnelParticles(dt);
    spawnTunnelParticles(dt);
  }
  watchClientLink();
  updateState(dt);
  updateDialogueBox(dt);
  updateScreenTransition(dt);
  updateUnlockBanner();
  return 1;
}

int32_t drawFrame() {
  screenDelta = frameDelta;
  glClear(GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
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
  drawScreenTransition();
  drawFpsCounter();
  drawUnlockBanner();
  drawMessages();
  return 1;
}
