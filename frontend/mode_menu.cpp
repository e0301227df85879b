#include "frontend/mode_menu.h"

void runModeSelectScreen() {}
