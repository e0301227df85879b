// A pose: where a thing stands and how it is turned, shared by the camera,
// the scripted tracks and the cutscenes.
#pragma once

// A position and a rotation in degrees.
struct Pose {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;
};
