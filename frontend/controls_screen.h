// The controls screen and key capture.
#pragma once
#include <cstdint>

void runControlsScreen();
void runKeyBindScreen();

// Prints the short name of a bound key (a virtual-key code 8 to 222) with
// normalFont at the layout fractions (u, v) in the current colour.
void drawKeyName(int32_t code, float u, float v);
