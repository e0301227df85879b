// Every setting the settings file holds back at its default, with `joysticks`
// attached: player 1 on the first of them, player 2 on none.
#pragma once
#include <cstdint>

#include "frontend/settings_table.h"
#include "platform/input.h"

inline void resetSettings(uint16_t joysticks) {
  joystickCount = joysticks;
  for (ControlState& c : playerControls) c = ControlState();
  applySettingDefaults(kSettingsTable);
}
