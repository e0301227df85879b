// The GLSL programs.
#pragma once
#include <cstdint>

void loadShaders();
void deleteShaders();
