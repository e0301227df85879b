// The cutscene player, its scripts and the dialogue box.
#pragma once
#include <cstdint>

enum CutsceneRequest { CR_STOP_RESET = -2, CR_STOP = -1, CR_NONE = 0, CR_RUNNING = 99 };

// Intro and level cutscene requests: 1..8 start cutscene N.
extern int32_t introCutsceneRequest;
extern int32_t levelCutsceneRequest;
// Set: every running script jumps to its end.
extern uint8_t cutsceneSkip;
extern int32_t dialogueTextAlpha;

void initCutscenes();
// (Re)starts one ship's tracks from basePath + ".p1m"/".p1r" (player 0) or
// ".p2m"/".p2r" (player 1); true when either file opened.
bool startPlayerTracks(const char* basePath, int32_t player);
// Either of the ship's two tracks is active.
bool isPlayerTrackActive(int32_t player);
void connectCutscenePlayer();
void updateCutscene(float dt);
void processCutsceneRequests();
void updateDialogueBox(float dt);
void drawDialogueBox();
// Tells the network peer to skip its cutscene too.
void sendCutsceneSkip();
// Makes every script and ship track inactive, without closing files (the new-game reset).
void deactivateCutsceneScripts();
