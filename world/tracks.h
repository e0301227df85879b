// Keyframe motion: poses and the easings shared by every scripted motion.
#pragma once
#include <cmath>
#include <cstdint>

// A position and a rotation in degrees.
struct Pose {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;
};

// The end of an eased axis' phase: a little under pi/2.
constexpr float kEaseEnd = 1.570795f;

// One axis of a key at its phase: linear (0: the phase is the distance
// covered), 1 slow start, 2 slow start and arrival, -1 slow arrival. Any other
// ease writes nothing and returns false.
inline bool easedValue(int32_t ease, float start, float phase, float delta, float& out) {
  switch (ease) {
    case 0: out = start + phase; return true;
    case 1: out = start + (1.0f - std::cos(phase)) * delta; return true;
    case 2: out = start + (0.5f - 0.5f * std::cos(2.0f * phase)) * delta; return true;
    case -1: out = start + std::sin(phase) * delta; return true;
    default: return false;
  }
}
