// Input as the game starts with it, for fixtures that begin from a clean
// slate: no key held, fresh control records and the default key bindings.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/input.h"

inline void resetInput() {
  resetKeyboard();
  for (ControlState& c : playerControls) c = ControlState();
  std::memcpy(keyBindings, kDefaultKeyBindings, sizeof keyBindings);
}
