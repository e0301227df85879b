#include "render/layout.h"

void initLights() {}
void updateLights() {}
