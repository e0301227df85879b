#include "world/dialogue_box.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/window.h"
#include "render/fonts.h"
#include "render/layout.h"

DialogueBox dialogueBox;
int32_t dialogueTextAlpha = 0;

namespace {

// The panel sits 1.4 above the centre at the screen depth and grows with boxTime.
constexpr PanelShape kDialoguePanel = {1.4f, 0.125f, 0.03f, 0.9f};
constexpr float kLineLeft = -0.425f;  // fraction of the 4:3 width, from its centre
constexpr float kFirstLineY = 0.925f;
constexpr float kLineStep = 0.05f;
constexpr float kCloseLength = kDialogueHideTime - kDialogueOpenTime;

int32_t textAlphaFor(const DialogueBox& box) {
  float opacity = 0.0f;
  if (box.state == DB_OPENING)
    opacity = box.boxTime * 0.05f;
  else if (box.state == DB_OPEN)
    opacity = 1.0f;
  else
    opacity = 1.0f - (box.boxTime - kDialogueOpenTime) * (1.0f / kCloseLength);
  return std::clamp(static_cast<int32_t>(opacity * 255.0f), 0, 255);
}

}  // namespace

void showDialogueLine(const DialogueRecord& record) {
  dialogueBox.state = DB_START;
  for (int k = 0; k < kDialogueLines; ++k) dialogueBox.lines[k] = record.lines[k];
}

void closeDialogueBox() {
  if (dialogueBox.state != DB_HIDDEN) dialogueBox.state = DB_CLOSING;
}

void hideDialogueBox() {
  dialogueBox.state = DB_HIDDEN;
  dialogueBox.boxTime = 0.0f;
  dialogueTextAlpha = 0;
}

void updateDialogueBox(float dt) {
  DialogueBox& box = dialogueBox;
  if (box.state == DB_HIDDEN) return;
  if (box.state == DB_START) {
    box.boxTime = 0.0f;
    box.state = DB_OPENING;
  } else if (box.state == DB_OPENING && box.boxTime > kDialogueOpenTime) {
    box.boxTime = kDialogueOpenTime;
    box.state = DB_OPEN;
  }
  box.panelFade = 1.0f - box.boxTime * 0.035f;
  if (box.state == DB_OPENING) {
    box.boxTime += dt;
  } else if (box.state == DB_CLOSING) {
    box.boxTime += dt;
    box.panelFade = std::min(1.0f, 0.3f - (box.boxTime - kDialogueOpenTime) * 0.03f);
  }
  dialogueTextAlpha = textAlphaFor(box);
}

float dialogueLineX() { return toScreenX(kLineLeft); }

float dialogueLineY(int k) {
  return std::floor(static_cast<float>(windowHeight) * (kFirstLineY - kLineStep * static_cast<float>(k)));
}

float dialogueLineRoom(int32_t height) {
  // The inner rectangle spans 0.9 x 0.125 x 20 = 2.25 either side of the centre
  // at depth 5, where a 45-degree view shows 5 tan(22.5) = 2.071 above it. The
  // text starts 0.425 of the 4:3 width left of the centre and may run as far right.
  const float areaWidth = static_cast<float>(height) * 4.0f / 3.0f;
  const float innerHalf = kDialoguePanel.innerRatio * kDialoguePanel.widthFactor * kDialogueOpenTime;
  const float visibleHalfHeight = 5.0f * std::tan(22.5f * 3.14159265f / 180.0f);
  const float innerRight = innerHalf / (visibleHalfHeight * 4.0f / 3.0f) * 0.5f;  // of the area, from its centre
  return (innerRight - kLineLeft) * areaWidth;
}

void drawDialogueBox() {
  DialogueBox& box = dialogueBox;
  if (box.state == DB_HIDDEN) return;
  beginScreen(-5.0f);
  drawGrowingPanel(kDialoguePanel, box.boxTime, box.panelFade);
  beginScreenTexts();
  glColor4ub(255, 255, 255, static_cast<GLubyte>(dialogueTextAlpha));
  const float x = dialogueLineX();
  for (int k = 0; k < kDialogueLines; ++k) printText(normalFont, x, dialogueLineY(k), "%s", box.lines[k].c_str());
  glDisable(GL_BLEND);
  endScreenTexts();
  if (box.boxTime > kDialogueHideTime && box.state == DB_CLOSING) {
    box.state = DB_HIDDEN;
    box.boxTime = 0.0f;
  }
  endScreen();
}
