#include "world/shake.h"

#include <cmath>

#include "core/net_link.h"
#include "core/world_lock.h"

float shakeTimer = 0.0f;
float shakeX = 0.0f;
float shakeY = 0.0f;

void startScreenShakeFromPeer() {
  requireWorldLock("startScreenShakeFromPeer");
  startScreenShake();
}

void updateScreenShake(float dt) {
  // The timer leaves 1 in this same update, so one event goes out per shake.
  if (shakeTimer == 1.0f && netMode == NM_SERVER) sendNetEvent("h");
  if (isScreenShaking()) {
    shakeTimer += dt;
    shakeX = 0.1f * std::sin(2.0f * shakeTimer);
    shakeY = 0.1f * std::sin(3.0f * shakeTimer);
  } else if (shakeTimer >= kShakeEnd) {
    // The offsets keep their last values; they are no longer applied.
    shakeTimer = 0.0f;
  }
}
