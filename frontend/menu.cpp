#include "frontend/menu.h"

float screenDelta = 1.0f;
