#include "frontend/level_select.h"

void runLevelSelectScreen() {}
