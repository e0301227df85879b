#include "frontend/online_name.h"

#include <cstring>

#include "frontend/high_scores.h"
#include "platform/dispatch.h"

int32_t onlineName[12] = {};
int32_t onlineNameLength = 0;

namespace {
constexpr int32_t kGridColumns = 9;
constexpr int32_t kLastGridRowStart = 55;  // r, the first letter of the seventh row
}  // namespace

void setOnlineNameFromText(const char* text) {
  if (gameState != GS_ONLINE_NAME || !text || !text[0]) return;
  const size_t length = std::strlen(text);
  onlineNameLength = static_cast<int32_t>(length < kOnlineNameMax ? length : kOnlineNameMax);
  for (int32_t i = 0; i < kOnlineNameMax; ++i) {
    const unsigned char c = i < onlineNameLength ? static_cast<unsigned char>(text[i]) : 0;
    onlineName[i] = i < onlineNameLength && c >= ' ' && c <= 'z' ? charToLetterCode(c - 32) : 0;
  }
}

int32_t onlineNameCursorUp(int32_t cursor) {
  return cursor <= kGridColumns ? kNameCellDone : cursor - kGridColumns;
}

int32_t onlineNameCursorDown(int32_t cursor) {
  if (cursor == kNameCellDone) return 1;
  return cursor >= kLastGridRowStart ? kNameCellDone : cursor + kGridColumns;
}

int32_t onlineNameCursorRight(int32_t cursor) { return cursor >= kNameCellDone ? 1 : cursor + 1; }

int32_t onlineNameCursorLeft(int32_t cursor) { return cursor <= 1 ? kNameCellDone : cursor - 1; }

void selectOnlineNameCell(int32_t cell) {
  if (cell >= 1 && cell <= kLetterCodeCount) {
    if (onlineNameLength < kOnlineNameMax) onlineName[onlineNameLength++] = cell;
  } else if (cell == kNameCellBackspace && onlineNameLength > 0) {
    onlineName[--onlineNameLength] = 0;
  }
}

void runOnlineNameScreen() {}
void setOnlineNameFromText(const char* /*text*/) {}
