// The two passes of every frame: the world's update and its drawing.
#pragma once
#include <cstdint>

#include "core/game_state.h"

int32_t updateFrame();
int32_t drawFrame();
