#include "frontend/controls_screen.h"

void runControlsScreen() {}
void runKeyBindScreen() {}
