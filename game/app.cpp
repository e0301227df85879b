#include "game/app.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "audio/music.h"
#include "audio/sound.h"
#include "core/game_state.h"
#include "core/random.h"
#include "frontend/front_end_state.h"
#include "frontend/high_scores.h"
#include "frontend/hud.h"
#include "frontend/menu_background.h"
#include "frontend/mouse_cursor.h"
#include "frontend/saves.h"
#include "frontend/settings_screen.h"
#include "frontend/settings_table.h"
#include "frontend/transition.h"
#include "game/dispatch.h"
#include "net/sockets.h"
#include "net/state.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "platform/save_hand_back.h"
#include "platform/save_writer.h"
#include "platform/settings.h"
#include "platform/settings_file.h"
#include "platform/system/sys_crash.h"
#include "platform/system/sys_file.h"
#include "platform/system/sys_folder.h"
#include "platform/system/sys_memory.h"
#include "platform/system/sys_session.h"
#include "platform/system/sys_sound_libraries.h"
#include "platform/system/sys_thread.h"
#include "platform/system/sys_time.h"
#include "platform/system/sys_window.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/context_contents.h"
#include "render/environment.h"
#include "render/scroller.h"
#include "world/cutscenes.h"
#include "world/display_lists.h"
#include "world/enemy_manager.h"
#include "world/game_setup.h"
#include "world/level_script.h"
#include "world/messages.h"
#include "world/mouse_steering.h"
#include "world/players.h"
#include "world/powerups.h"

namespace {

SysThread* audioThread = nullptr;
// A thread that would not stop: the process then ends without waiting for it.
bool threadLeftRunning = false;

constexpr int kStartUpFailedStatus = 1;
constexpr int kSavesLostStatus = 1;
constexpr int kHotkeyAltEnter = 123;
constexpr int kHotkeyAltTab = 124;
constexpr int kThreadStopMs = 2000;
constexpr int kMinimisedWaitMs = 100;

void startAudioThread() {
  audioRunning = 1;
  audioThread = sysStartThread(audioThreadProc, nullptr, 0);  // default stack: the decoder needs more than 64 KiB
  if (!audioThread) std::fprintf(stderr, "nyxarion2: the audio thread could not start\n");
}

void stopAudioThread() {
  audioRunning = 0;
  if (!sysJoinThread(audioThread, kThreadStopMs)) {
    std::fprintf(stderr, "nyxarion2: the audio thread did not stop in time\n");
    threadLeftRunning = true;
  }
  audioThread = nullptr;
}

// The window re-create of this frame was asked for by a hotkey.
bool hotkeyRecreate = false;

void handleHotkey(int id) {
  if (id == kHotkeyAltEnter) {
    recreateWindowRequest = 1;
    windowed = windowed ? 0 : 1;
    hotkeyRecreate = true;
  } else if (id == kHotkeyAltTab && windowed == 0) {
    windowed = 1;
    recreateWindowRequest = 1;
    hotkeyRecreate = true;
  }
}

void stopNetworkThreadIfAny() {
  if (netMode != NM_OFF)
    stopNetworkThread();
  else
    closeNetworkThreadHandle();
}

// The exit's status when one of its saves failed: a failed end's own, else kSavesLostStatus.
int statusWithSavesLost(int status) { return status == 0 ? kSavesLostStatus : status; }

// The session's end waits for the saves still on their way; a quit signal
// meanwhile changes nothing, unless the wait is said (it then ends the game
// at once). Once they are done, one ends the game with the exit's status:
// `status` when every save reached the disk. True when none of them failed.
bool finishSaves(int status) {
  sysHoldQuitSignals(status, statusWithSavesLost(status));
  stopSaveWriter();
  return takeFailedSaves().empty();
}

// What the shutdown does before the window goes; all of it when the display is
// gone. The writer takes these saves, and any still on their way, to the disk
// first. True when the session's end saved everything: a save held back (its
// file could not be read) saved nothing either. `status`: the exit's, when it does.
bool saveAndStopThreads(int status) {
  // What failed before, the screen has told, and these saves write it again.
  takeFailedSaves();
  const bool settingsSaved = saveSettings(kSettingsTable);
  const bool scoresSaved = saveHighScores();
  const bool written = finishSaves(settingsSaved && scoresSaved ? status : statusWithSavesLost(status));
  stopAudioThread();
  stopNetworkThreadIfAny();
  return settingsSaved && scoresSaved && written;
}

// A hotkey can be pressed on any screen: what the display refused of it is
// told as a notice among the message lines, which every screen shows, placed
// where it covers none of the screen's texts. Told once: the settings screen
// says it in its own line while it stays up, so there no notice repeats it.
void tellHotkeyFallback() {
  const char* const text = videoFallbackText();
  if (!text) return;
  std::lock_guard<WorldLock> hold(worldLock);
  if (configScreenShowsVideoFallback()) return;
  postNotice(text, kMessageLife);
  videoFallbackNotice = VF_NONE;
}

bool recreateWindowIfAsked() {
  const bool byHotkey = hotkeyRecreate && recreateWindowRequest == 1;
  hotkeyRecreate = false;
  if (byHotkey) videoFallbackNotice = VF_NONE;  // an earlier notice is not this re-create's
  if (!recreateWindowIfRequested()) return false;
  if (byHotkey) tellHotkeyFallback();
  return true;
}

bool runFrame() {
  updateControls();
  updateMouseSteering();
  publishNetButtons();
  {
    std::lock_guard<WorldLock> hold(worldLock);
    showFailedSaves();
    takeSavedMerges();
    updateFrame();
  }
  {
    std::lock_guard<WorldLock> hold(worldLock);
    drawFrame();
  }
  endKeyFrame();
  drawMouseCursor();
  sysSwapBuffers();
  frameDelta = endFrame();
  return recreateWindowIfAsked();
}

// What saves killed in the middle of their write left beside the player's
// files: the temporaries of processes that are gone.
void removeStaleSaveTemporaries() {
  sysRemoveStaleReplacements(kSettingsFileName);
  sysRemoveStaleReplacements(kHighScoreFileName);
  sysRemoveStaleReplacements((std::string(kHighScoreFileName) + kDamagedCopySuffix).c_str());
}

}  // namespace

void initGlobals() {
  initNetState();  // also the TCP port text
  initScreenTransition();
  initPlayerMng();
  initEnvironment();
  initEnemyManager();  // loads the enemy definitions and scripts
  initCutscenes();
  initClouds();
  initScrollingParticles();
  initPowerUpMeshes();
  initHudItems();
  initMenuBackground();
  musicActive = 0;
  initFrontEnd();  // loads the high-score file
  connectScreensToPlay();
  initMessageMng();
  initLevelScript();
  initSockets();
  initAudioTimer();
  initMusicStream();
}

bool startUp(unsigned randomSeed) {
  sysInstallCrashReport();
  sysQuietSoundLibrariesWithoutCard();  // before any thread reads the environment
  sysKeepFreedMemory();
  sysTreatHangUpAsQuit();
  sysOnDisplayLost([](int status) { saveAndStopThreads(status); });  // that end has a status of its own
  removeStaleSaveTemporaries();
  startSaveWriter();
  initGlobals();
  registerWorldDisplayLists();
  registerContextContents();
  setMouseButtonAction(applyMouseButton);
  seedRandom(randomSeed);
  initJoysticks();  // without joysticks, or with one that failed, the game plays on
  loadSettings(kSettingsTable);
  tellUnreadableFiles();
  scrollSpeed = 1.0f;
  level = 1;
  startAudioThread();
  // Nothing reads a quit while one of the window's start-up boxes waits.
  sysEndBoxesOnSignal(kStartUpFailedStatus);
  const bool windowUp = createGLWindow();
  sysEndBoxesOnSignal(-1);
  if (!windowUp) return false;
  connectCutscenePlayer();
  soundVolumePtr = &soundVolume;
  musicVolumePtr = &musicVolume;
  startFrameClock();
  requestSound(SND_MUSIC_MENU_THEME);
  return true;
}

int runMainLoop() {
  for (;;) {
    SysEvent event;
    const bool got = windowActive ? sysPollEvent(event) : sysWaitEvent(event, kMinimisedWaitMs);
    if (got) {
      if (event.type == SE_QUIT) return event.code;
      if (event.type == SE_HOTKEY)
        handleHotkey(event.key);
      else
        windowProc(event);
      continue;
    }
    if (!windowActive) continue;
    if (quitRequested) return 0;
    if (!runFrame()) return 0;
  }
}

bool shutDown(int status) {
  const bool saved = saveAndStopThreads(status);
  destroyGLWindow();
  return saved;
}

int runGame() {
  // First of all: every path the game reads and writes is relative to the
  // game folder, whatever folder the player starts it from. (The benchmark,
  // a program of its own, runs in the game folder and starts at startUp.)
  sysEnterGameFolder();
  if (!startUp(static_cast<unsigned>(sysTimeSeconds()))) {
    finishSaves(kStartUpFailedStatus);
    stopAudioThread();
    if (threadLeftRunning) sysExitNow(kStartUpFailedStatus);
    return kStartUpFailedStatus;
  }
  int status = runMainLoop();
  // A launcher or a script can tell that the session's last saves were lost.
  if (!shutDown(status)) status = statusWithSavesLost(status);
  if (threadLeftRunning) sysExitNow(status);
  return status;
}
