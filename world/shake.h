// Screen shake: heavy events set shakeTimer to 1; the picture then wobbles for
// about a third of a second.
#pragma once
#include <cstdint>

// 0 idle; 1 starts (or restarts) a shake; runs up to 20 frame units.
extern float shakeTimer;
// The offsets the frame's drawing applies while the timer runs.
extern float shakeX;
extern float shakeY;

constexpr float kShakeEnd = 20.0f;

// Starts a shake (any code on the main thread; the client thread on the server's "h").
inline void startScreenShake() { shakeTimer = 1.0f; }
// True while the drawing applies the offsets.
inline bool isScreenShaking() { return shakeTimer > 0.0f && shakeTimer < kShakeEnd; }
// The server's shake event, from the client thread, which holds worldLock.
void startScreenShakeFromPeer();
void updateScreenShake(float dt);
