#include "render/fonts.h"

void buildFonts(int /*normalHeight*/, int /*largeHeight*/, int /*smallHeight*/) {}
void deleteFonts() {}
