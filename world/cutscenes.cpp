#include "world/cutscenes.h"

#include <initializer_list>

#include "render/layout.h"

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
namespace {

bool isStartRequest(int32_t request) { return request >= 1 && request <= 8; }

}  // namespace

// No cutscene script is played yet, so every cutscene is one whose files are
// missing: a start request simply becomes 0 and the stage goes on; a stop
// has nothing to close.
void processCutsceneRequests() {
  // Starting either kind clears both requests and the skip.
  if (isStartRequest(introCutsceneRequest) || isStartRequest(levelCutsceneRequest)) {
    introCutsceneRequest = CR_NONE;
    levelCutsceneRequest = CR_NONE;
    cutsceneSkip = 0;
  }
  for (int32_t* request : {&introCutsceneRequest, &levelCutsceneRequest}) {
    if (*request == CR_STOP_RESET) {
      cameraPose = Pose();
      resetSunPosition();
    }
    if (*request == CR_STOP || *request == CR_STOP_RESET) *request = CR_NONE;
  }
}
void updateDialogueBox(float /*dt*/) {}
void drawDialogueBox() {}
