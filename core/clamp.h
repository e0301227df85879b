// Clamps shared by every floor. A value below the range gives its low end,
// one above it the high end.
#pragma once
#include <cstdint>

inline int32_t clampInt(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

inline float clampFloat(float value, float low, float high) {
  return value < low ? low : (value > high ? high : value);
}
