// Every setting the settings file holds back at its default, with `joysticks`
// attached: player 1 on the first of them, player 2 on none.
#pragma once
#include <cstdint>

#include "audio/sound.h"
#include "frontend/online_name.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "platform/window.h"
#include "render/clouds.h"
#include "render/simple_models.h"
#include "render/textures.h"
#include "world/explosions.h"
#include "world/stages.h"

inline void resetSettings(uint16_t joysticks) {
  joystickCount = joysticks;
  resolutionIndex = 2;
  windowWidth = 1024;
  windowHeight = 768;
  vSyncMode = -1;
  fullscreen = 1;
  windowed = 0;
  textureDetail = 4;
  aaSamples = 1;
  anisotropy = 1;
  frameRate = FR_60;
  viewDistance = 4;
  clouds = 2;
  particles = 2.0f;
  models = 1;
  soundVolume = 5;
  musicVolume = 5;
  for (ControlState& c : playerControls) c = ControlState();
  playerControls[0].device = 0;
  playerControls[1].device = -1;
  const int32_t keys[8] = {38, 40, 37, 39, 90, 88, 67, 80};
  for (int i = 0; i < 8; ++i) keyBindings[i] = keys[i];
  onlineNameLength = 0;
  for (int32_t& code : onlineName) code = 0;
  unlockProgress[0] = -1;
  unlockProgress[1] = 0;
  unlockProgress[2] = 0;
  enableS3TC = 1;
  shadersEnabled = 1;
}
