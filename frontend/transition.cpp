#include "frontend/transition.h"

int32_t transitionOut = 0;
int32_t transitionOutKind = 0;
float transitionOutTime = 0.0f;
int32_t transitionEnvChange = 0;
int32_t transitionIn = 0;
int32_t transitionInKind = 0;
float transitionInTime = 0.0f;
float transitionAlpha = 0.0f;
float transitionAlphaRate = 0.0f;
float transitionWipePos = 0.0f;
float transitionWipeRate = 0.0f;
TransitionVertex transitionQuad[4] = {};

void initScreenTransition() {}
void requestCoverAndUncover() {}
void requestFlash(float /*time*/) {}
void updateScreenTransition(float /*dt*/) {}
void drawScreenTransition() {}
