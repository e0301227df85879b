/*
 * Appends numbers to a caller's string, so network text is built field by field. A decimal passes
 * through a clamp, a floor and a second clamp before it is written.
 */
#include "core/numbers.h"

#include <charconv>
#include <cmath>

namespace {

// Written decimals stay within six significant digits without an exponent.
constexpr float kMaxWritten = 999999.0f;

float clampWritten(float v) {
  // NaN fails both comparisons below, so without this test it would get through to the text.
  if (std::isnan(v)) return 0.0f;
  if (v > kMaxWritten) return kMaxWritten;
  if (v < -kMaxWritten) return -kMaxWritten;
  return v;
}

}  // namespace

float floorToPlaces(float value, int places) {
  float scale = 1.0f;
  for (int i = 0; i < places; ++i) scale *= 10.0f;
  // 1.239 to 2 places: floor(123.9) is 123, which ends near 1.23.
  float v = std::floor(clampWritten(value) * scale);
  for (int i = 0; i < places; ++i) v *= 0.1f;
  return v;
}

void appendInteger(std::string& out, int32_t value) {
  char text[16];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void appendDecimal(std::string& out, float value, int places) {
  char text[32];
  // Single-precision rounding can overshoot the limit: 999999 to 2 places comes back near
  // 999999.125, hence the second clamp.
  const float v = clampWritten(floorToPlaces(value, places));
  // to_chars is the C locale's %g whatever the process locale is.
  const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
  out.append(text, result.ptr);
}

void appendLetterInteger(std::string& out, char letter, int32_t value) {
  out += letter;
  appendInteger(out, value);
}

void appendLetterDecimal(std::string& out, char letter, float value, int places) {
  out += letter;
  appendDecimal(out, value, places);
}
