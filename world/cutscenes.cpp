#include "world/cutscenes.h"

int32_t introCutsceneRequest = CR_NONE;
int32_t levelCutsceneRequest = CR_NONE;
uint8_t cutsceneSkip = 0;
int32_t dialogueTextAlpha = 0;
bool isPlayerTrackActive(int32_t /*player*/) { return false; }
void sendCutsceneSkip() {}
void deactivateCutsceneScripts() {}

void initCutscenes() {}
void connectCutscenePlayer() {}
void updateCutscene(float /*dt*/) {}
void processCutsceneRequests() {}
void updateDialogueBox(float /*dt*/) {}
void drawDialogueBox() {}
