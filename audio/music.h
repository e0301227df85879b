// The streamed music.
#pragma once
#include <cstdint>

extern int32_t musicActive;
void initMusicStream();
