// The wave and area clear screen.
#pragma once
#include <cstdint>

void runStageClearScreen();
