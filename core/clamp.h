// Clamps shared by every floor. A value below the range gives its low end,
// one above it the high end.
#pragma once
#include <cstdint>
#include <limits>

inline int32_t clampInt(int32_t value, int32_t low, int32_t high) {
  return value < low ? low : (value > high ? high : value);
}

inline float clampFloat(float value, float low, float high) {
  return value < low ? low : (value > high ? high : value);
}

// A float truncated toward zero, saturated to the int32 range (NaN gives 0):
// a plain cast of a value outside the range is undefined.
inline int32_t truncToInt(float v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}
