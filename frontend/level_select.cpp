#include "frontend/level_select.h"

void runLevelSelectScreen() {}
uint8_t levelSelectStart = 0;
int32_t levelSelectChoice = 1;
