// Keyframe motion: poses and the easings shared by every scripted motion.
#pragma once
#include <cstdint>

// A position and a rotation in degrees.
struct Pose {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;
};
