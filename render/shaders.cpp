#include "render/shaders.h"

void loadShaders() {}
void deleteShaders() {}
