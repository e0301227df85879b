// A private folder to play cutscenes in: the test writes the files of a
// cutscene under Levels/Cutscenes/ there and steps the player as the update
// pass does, one frame unit at a time.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "audio/sound.h"
#include "core/random.h"
#include "frontend/transition.h"
#include "platform/frame_clock.h"
#include "render/environment.h"
#include "render/layout.h"
#include "render/scroller.h"
#include "world/cutscenes.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/shake.h"
#include "world/ship_effects.h"
#include "world/stages.h"

class CutsceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (home.empty()) home = std::filesystem::current_path();
    dir = std::filesystem::temp_directory_path() /
          ("nx2_cutscenes_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Levels" / "Cutscenes");
    std::filesystem::current_path(dir);
    seedRandom(5);
    frameDelta = 1.0f;
    gameMode = GM_MISSION;
    playerCount = 1;
    level = 1;
    environment = ENV_DEFAULT;
    for (int i = 0; i < 2; ++i) {
      ships[i].x = -15.0f;
      ships[i].y = 2.0f * static_cast<float>(i);
      ships[i].z = 0.0f;
      ships[i].rotX = ships[i].rotY = ships[i].rotZ = 0.0f;
      ships[i].state = i < playerCount ? PS_FLY_IN : PS_OUT;
    }
    // Tests that loop over cases call SetUp again: keep the ships from before the first.
    if (playerMng.players != ships) savedPlayers = playerMng.players;
    playerMng.players = ships;
    connectCutscenePlayer();
    cameraPose = Pose();
    resetSunPosition();
    resetScrolling();
    scrollingScenery = 0;
    showPlayerMarkers = 0;
    shakeTimer = 0.0f;
    transitionOut = transitionIn = 0;
    transitionOutKind = TOK_RANDOM;
    transitionInKind = TIK_DEFAULT;
    transitionOutTime = transitionInTime = 0.0f;
    stageIntroTimer = 0.0f;
    hideDialogueBox();
    clearExplosions();
    clearSounds();
  }

  void TearDown() override {
    deactivateCutsceneScripts();
    processCutsceneRequests();
    levelCutsceneRequest = CR_STOP;  // closes the files before the folder goes
    processCutsceneRequests();
    introCutsceneRequest = CR_NONE;
    cutsceneSkip = 0;
    hideDialogueBox();
    clearExplosions();
    clearSounds();
    playerMng.players = savedPlayers;
    connectCutscenePlayer();
    std::filesystem::current_path(home);
    std::filesystem::remove_all(dir);
  }

  // Writes Levels/Cutscenes/<name>.
  void write(const std::string& name, const std::string& text) {
    std::ofstream(dir / "Levels" / "Cutscenes" / name, std::ios::binary) << text;
  }

  // One update pass's share: the scripts, the requests, the dialogue box.
  static void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      updateCutscene(1.0f);
      processCutsceneRequests();
      updateDialogueBox(1.0f);
    }
  }
  // Starts level cutscene n as the stage intro's end does.
  static void startLevelCutscene(int32_t n = 1) {
    levelCutsceneRequest = n;
    processCutsceneRequests();
  }

  static void clearSounds() {
    for (auto& r : soundRequests) r = 0;
  }
  static int32_t sound(int id) { return soundRequests[soundRequestIndex(id)]; }
  static int requestedSounds() {
    int n = 0;
    for (auto& r : soundRequests) n += r != 0 ? 1 : 0;
    return n;
  }

  std::filesystem::path home, dir;
  PlayerObj ships[2];
  PlayerObj* savedPlayers = nullptr;
};
