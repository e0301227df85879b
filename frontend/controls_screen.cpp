#include "frontend/controls_screen.h"

void runControlsScreen() {}
void runKeyBindScreen() {}
void drawKeyName(int32_t /*code*/, float /*u*/, float /*v*/) {}
