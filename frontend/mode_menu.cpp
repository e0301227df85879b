#include "frontend/mode_menu.h"

void runModeSelectScreen() {}
int32_t modeMenuPage = MMP_TOP;
