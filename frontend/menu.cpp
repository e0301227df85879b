#include "frontend/menu.h"

float screenDelta = 1.0f;
int32_t menuCursor = 1;
