// The level select.
#pragma once
#include <cstdint>

void runLevelSelectScreen();
