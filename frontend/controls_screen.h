// The controls screen and key capture.
#pragma once
#include <cstdint>

void runControlsScreen();
void runKeyBindScreen();
