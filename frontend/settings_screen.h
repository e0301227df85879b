// The settings screen.
#pragma once
#include <cstdint>

extern const int32_t* soundVolumePtr;
extern const int32_t* musicVolumePtr;
void runConfigScreen();
