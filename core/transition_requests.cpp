/*
 * Holds the transition's request state. The helpers only set variables; a flash stores its kind
 * and time before raising the request.
 */
#include "core/transition_requests.h"

int32_t transitionOut = 0;
int32_t transitionOutKind = TOK_RANDOM;
float transitionOutTime = 0.0f;
int32_t transitionEnvChange = 0;
int32_t transitionIn = 0;
int32_t transitionInKind = TIK_DEFAULT;
float transitionInTime = 0.0f;

void requestCoverAndUncover() {
  transitionOut = kOutRequested;
  transitionIn = kInRequested;
}

void requestFlash(float time) {
  transitionInKind = TIK_FLASH;
  transitionInTime = time;
  transitionIn = kInRequested;
}
