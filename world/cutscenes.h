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
void connectCutscenePlayer();
void updateCutscene(float dt);
void processCutsceneRequests();
void updateDialogueBox(float dt);
void drawDialogueBox();
// Either of the ship's two tracks is active.
bool isPlayerTrackActive(int32_t player);
// Tells the network peer to skip its cutscene too.
void sendCutsceneSkip();
// Makes every script and ship track inactive, without closing files (the new-game reset).
void deactivateCutsceneScripts();
