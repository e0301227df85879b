// Stand-in number writer and reader until the protocol's own land; replaced then.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

// Rounds down rather than toward zero: -1.25 at 1 place scales to -12.5, floors to -13 and comes
// back as about -1.3.
inline float floorToPlaces(float v, int places) {
  float scale = 1.0f;
  for (int i = 0; i < places; ++i) scale *= 10.0f;
  float r = std::floor(v * scale);
  for (int i = 0; i < places; ++i) r *= 0.1f;
  return r;
}

inline void appendDecimal(std::string& out, float v, int places) {
  v = floorToPlaces(v, places);
  char buf[32];
  // Six significant digits hide the residue left by the repeated 0.1 factors, and %g drops
  // trailing zeros, so 1.5 at 3 places is written as 1.5.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  out += buf;
}

inline void appendInteger(std::string& out, int32_t v) { out += std::to_string(v); }

struct NumberParser {
  float value = 0.0f;
  int32_t places = 0;
  int32_t negative = 0;
  void reset() { value = 0.0f; places = 0; negative = 0; }
  bool feedChar(char c) {
    if ((c < '0' || c > '9') && c != '-' && c != '.') return false;
    if (places == 0) {
      if (c == '-') negative = 1;
      else if (c == '.') places = 1;
      else value = value * 10.0f + static_cast<float>(c - '0');
    } else {
      float p = 1.0f;
      // places is 1 right after the point, so the first digit weighs 0.1: "2.5" gives 2, then adds
      // 5 * 0.1.
      for (int i = 0; i < places; ++i) p *= 0.1f;
      if (c >= '0' && c <= '9') value += static_cast<float>(c - '0') * p;
      ++places;
    }
    return true;
  }
  float decimal() const { return negative ? -value : value; }
  int32_t integer() const {
    const float t = std::trunc(value);
    // As a float, 2147483647 rounds up to 2147483648, so a value that reaches the cast always fits
    // in int32_t.
    const int32_t i = t >= 2147483647.0f ? 2147483647 : static_cast<int32_t>(t);
    return negative ? -i : i;
  }
};

// Reads the number that starts at p; returns the position after it.
inline size_t readNumber(NumberParser& parser, const char* text, size_t length, size_t p) {
  parser.reset();
  while (p < length && parser.feedChar(text[p])) ++p;
  return p;
}

inline bool isLobbyPhase(int32_t phase) { return phase == 0 || phase == 998; }
inline size_t serverRecordsStart(const char* text, size_t length) {
  size_t p = 0;
  while (p < length && text[p] != ':') ++p;
  return p < length ? p + 1 : length;
}

#include <mutex>
// inline makes this one mutex shared by the sources that include the header.
inline std::mutex netObjectMutex;
