#include "frontend/ship_select.h"

int32_t shipSelectPlayer = 0;

void runShipSelectScreen() {}
