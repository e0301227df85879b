// Fonts and text.
#pragma once
#include <cstdint>

void buildFonts(int normalHeight, int largeHeight, int smallHeight);
void deleteFonts();
