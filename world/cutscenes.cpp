#include "world/cutscenes.h"

int32_t introCutsceneRequest = CR_NONE;
int32_t levelCutsceneRequest = CR_NONE;
uint8_t cutsceneSkip = 0;
int32_t dialogueTextAlpha = 0;
void sendCutsceneSkip() {}
void deactivateCutsceneScripts() {}

void initCutscenes() {}
bool startPlayerTracks(const char* /*basePath*/, int32_t /*player*/) { return false; }
bool isPlayerTrackActive(int32_t /*player*/) { return false; }
void connectCutscenePlayer() {}
void updateCutscene(float /*dt*/) {}
void processCutsceneRequests() {}
void updateDialogueBox(float /*dt*/) {}
void drawDialogueBox() {}
