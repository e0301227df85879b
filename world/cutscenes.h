// The cutscene player: an intro before each Mission level and a level
// cutscene while it is played, each a set of scripts that run side by side
// (camera, camera rotation and light tracks, an event script, a dialogue
// script, and in intros a track pair per ship). Game code starts and stops
// them through the two requests.
#pragma once
#include <cstdint>

#include "world/dialogue_box.h"

enum CutsceneRequest { CR_STOP_RESET = -2, CR_STOP = -1, CR_NONE = 0, CR_RUNNING = 99 };

// Intro and level cutscene requests: 1..8 start cutscene N; CR_RUNNING while
// one plays; the intro reports CR_STOP when it has finished; CR_STOP and
// CR_STOP_RESET (which also puts the camera and the sun back) stop a level
// cutscene.
extern int32_t introCutsceneRequest;
extern int32_t levelCutsceneRequest;
// Set: every running script jumps to its end (a music event still plays, one
// per update). Written on the main thread, or by a network thread under
// worldLock through applyPeerCutsceneSkip.
extern uint8_t cutsceneSkip;

// Where the cutscene files live, under the working directory.
extern const char* const kCutsceneFolder;  // "Levels/Cutscenes/"

void initCutscenes();
// Points the ship tracks at the two ships and makes the player idle (start-up).
void connectCutscenePlayer();
// (Re)starts one ship's tracks from basePath + ".p1m"/".p1r" (player 0) or
// ".p2m"/".p2r" (player 1); true when either file opened. A skip that is
// pending when they start does not reach them.
bool startPlayerTracks(const char* basePath, int32_t player);
// Either of the ship's two tracks is active.
bool isPlayerTrackActive(int32_t player);
// Steps every running script by one update.
void updateCutscene(float dt);
// Starts, stops and ends cutscenes from the two requests.
void processCutsceneRequests();
// Skips every running script to its end (the skip key, the boss's arrival).
void requestCutsceneSkip();
// Tells the network peer to skip its cutscene too.
void sendCutsceneSkip();
// The peer's skip event, from a network thread that holds worldLock.
void applyPeerCutsceneSkip();
// Makes every script and ship track inactive, without closing files (the new-game reset).
void deactivateCutsceneScripts();
// Any of the camera, camera-rotation, light, event or dialogue scripts runs.
bool isCutsceneScriptActive();
