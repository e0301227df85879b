// Keyframe motion tracks and the pose they drive.
#pragma once

// A position in world units and a rotation in degrees.
struct Pose {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;
};
