#include "frontend/settings_screen.h"

const int32_t* soundVolumePtr = nullptr;
const int32_t* musicVolumePtr = nullptr;
void runConfigScreen() {}
