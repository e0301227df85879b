#include "frontend/ship_select.h"

void runShipSelectScreen() {}
