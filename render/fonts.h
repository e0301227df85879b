// Fonts and text.
#pragma once
#include <cstdint>

void buildFonts(int normalHeight, int largeHeight, int smallHeight);
void deleteFonts();

// Until the fonts land: the interface the screens print through.
constexpr float kCentred = 9999.0f;
struct Font {
  float height = 0.0f;
};
extern Font normalFont, largeFont, smallFont;
void printText(const Font& font, float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
