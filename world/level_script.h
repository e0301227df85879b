// The level-script stream of Mission mode.
#pragma once
#include <cstdint>

void initLevelScript();
