#include "render/fonts.h"

void buildFonts(int /*normalHeight*/, int /*largeHeight*/, int /*smallHeight*/) {}
void deleteFonts() {}
Font normalFont, largeFont, smallFont;
void printText(const Font& /*font*/, float /*x*/, float /*y*/, const char* /*format*/, ...) {}
