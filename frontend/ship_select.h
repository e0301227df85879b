// The ship select.
#pragma once
#include <cstdint>

void runShipSelectScreen();
