// The white screen transition's requests, which play and the screens make.
//
// Any code may ask for a cover (the picture whitens by a fade or is swept by a
// white wall) by setting transitionOut := 1, and for an uncover (a white veil
// that fades away) by setting transitionIn := 1, each optionally with a kind and
// a time first. An uncover waits for a running cover to end, so asking for both
// hides a change of scene behind the white. A weak uncover is the game-event flash.
// The front end's transition plays them and keeps their phases here.
#pragma once
#include <cstdint>

enum TransitionOutKind { TOK_RANDOM = 0, TOK_FADE = 1, TOK_WIPE_X = 2, TOK_WIPE_Y = 3 };
enum TransitionInKind { TIK_DEFAULT = 0, TIK_FADE = 1, TIK_FLASH = 2 };

// Covering half: 0 idle, 1 requested, 2 covering.
constexpr int32_t kOutRequested = 1;
constexpr int32_t kOutCovering = 2;
extern int32_t transitionOut;
extern int32_t transitionOutKind;  // TransitionOutKind; back to 0 when the half ends
extern float transitionOutTime;    // time left; 0 or less when requested means 30
extern int32_t transitionEnvChange;  // 1: change the environment when the cover ends
// Uncovering half: 0 idle, 1 requested, 3 uncovering.
constexpr int32_t kInRequested = 1;
constexpr int32_t kInUncovering = 3;
extern int32_t transitionIn;
extern int32_t transitionInKind;  // TransitionInKind; back to 0 when the half ends
extern float transitionInTime;

constexpr float kTransitionDefaultTime = 30.0f;
constexpr float kFlashTime = 6.0f;
constexpr float kBossFlashTime = 15.0f;

// Asks for a cover immediately followed by an uncover, with the default kinds and times.
void requestCoverAndUncover();
// Asks for the short event flash (a quarter-white veil fading away).
void requestFlash(float time);
