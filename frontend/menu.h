// The menu screen pattern and the globals every screen shares.
#pragma once
#include <cstdint>

extern float screenDelta;
// The selected row of the current screen, 1-based.
extern int32_t menuCursor;
