#include "world/messages.h"

#include <epoxy/gl.h>

#include <cstring>

#include "audio/sound.h"
#include "core/game_state.h"
#include "core/net_link.h"
#include "platform/input.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "world/net_hooks.h"

MessageMng messageMng;
void (*chatLineHook)(const char* text) = nullptr;

MessageObj::MessageObj(GameObj*& head, const char* text, float life) : GameObj(head), life(life), text(text) {}

void MessageObj::update(float dt) {
  // A message lives one update past its time, then the next list pass removes it.
  if (life > 0.0f)
    life -= dt;
  else
    alive = 0;
}

MessageMng::~MessageMng() { clearObjList(messages, messages); }

namespace {

constexpr float kLineX = -0.45f;
constexpr float kInputLineY = 0.9f;
constexpr float kFirstMessageY = 0.85f;
constexpr float kMessageSpacing = 0.025f;

// Drops the oldest messages beyond the bound.
void trimMessages() {
  int kept = 0;
  for (GameObj* obj = messageMng.messages; obj; obj = obj->next) {
    if (++kept < kMaxMessages) continue;
    GameObj* rest = obj->next;
    obj->next = nullptr;
    clearObjList(rest, rest);
    return;
  }
}

bool isChatKey(int code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || code == VK_SPACE ||
         (code >= 186 && code <= 191) || (code >= 219 && code <= 222);
}

// The characters printed on the punctuation keys (US layout), 186-191 and 219-222.
char punctuationCharacter(int code) {
  static const char kLow[] = ";=,-./";
  static const char kHigh[] = "[\\]'";
  if (code >= 186 && code <= 191) return kLow[code - 186];
  if (code >= 219 && code <= 222) return kHigh[code - 219];
  return 0;
}

void sendTypedLine() {
  const char* const text = messageMng.input.c_str();
  postMessage(text, kMessageLife);
  if (netMode != NM_OFF) netHooks.reportChatLine(text);
  if (chatLineHook) chatLineHook(text);
  messageMng.input.clear();
  messageMng.typing = false;
}

}  // namespace

void initMessageMng() {
  clearObjList(messageMng.messages, messageMng.messages);
  messageMng.typing = false;
  messageMng.input.clear();
}

void postMessage(const char* text, float duration) {
  new MessageObj(messageMng.messages, text ? text : "", duration);
  trimMessages();
  requestSound(SND_MENU_BLIP);
}

void postNotice(const char* text, float duration) {
  postMessage(text, duration);
  static_cast<MessageObj*>(messageMng.messages)->notice = true;
  recordPrintedText(true);  // the next frame's texts, among which it finds its place
}

int messageCount() {
  int count = 0;
  for (const GameObj* obj = messageMng.messages; obj; obj = obj->next) ++count;
  return count;
}

char chatCharacter(int code, bool shift) {
  if (!isChatKey(code)) return 0;
  if (code >= 'A' && code <= 'Z') return static_cast<char>(shift ? code : code + 32);
  if (code == 191 && shift) return '?';
  if (const char c = punctuationCharacter(code)) return c;
  return static_cast<char>(code);
}

void handleChatInput() {
  if (!messageMng.typing) {
    // During key capture 'T' is a key being bound, not the chat key.
    if (!keyDown['T'] || gameState == GS_KEY_BIND) return;
    keyDown['T'] = 0;
    messageMng.typing = true;
    messageMng.input.clear();
  }
  if (keyDown[VK_ESCAPE]) {
    keyDown[VK_ESCAPE] = 0;
    messageMng.typing = false;
    return;
  }
  for (int code = 0; code < 256; ++code) {
    if (!keyDown[code]) continue;
    const char c = chatCharacter(code, shiftDown != 0);
    if (c && messageMng.input.size() < static_cast<size_t>(kChatInputLength)) messageMng.input += c;
  }
  if ((keyDown[VK_BACK] || keyDown[VK_DELETE]) && !messageMng.input.empty()) messageMng.input.pop_back();
  if (keyDown[VK_RETURN]) sendTypedLine();
  // While the line is open no key reaches the menus or the ships.
  std::memset(keyDown, 0, sizeof keyDown);
}

void updateMessages(float dt) { updateObjList(messageMng.messages, dt, messageMng.messages); }

void drawMessageLine(const MessageObj& message, float heightFraction) {
  // Peer text is printed as it stands, never as a format.
  printText(smallFont, toScreenX(kLineX), toScreenY(heightFraction), "%s", message.text.c_str());
}

namespace {

// Where a notice is printed: its baseline's start, clear of every text
// printed so far this frame, with about a space's width of room around it.
struct NoticePlace {
  float x, y;
};
NoticePlace noticePlace(const char* text) {
  const float x = toScreenX(kLineX), y = toScreenY(kFirstMessageY);
  const LineShift shift = placeClearOfText(lineInkBox(smallFont, x, y, text), printedBoxes(), smallFont.height / 3.0f);
  return {x + shift.dx, y + shift.dy};
}

// True when a notice was drawn.
bool drawNotices() {
  bool drawn = false;
  for (const GameObj* obj = messageMng.messages; obj; obj = obj->next) {
    const MessageObj& message = *static_cast<const MessageObj*>(obj);
    if (obj->alive == 0 || !message.notice) continue;
    const NoticePlace place = noticePlace(message.text.c_str());
    printText(smallFont, place.x, place.y, "%s", message.text.c_str());
    drawn = true;
  }
  return drawn;
}

}  // namespace

void drawMessages() {
  bool noticeShown = false;
  if (messageMng.typing) {
    glColor4ub(255, 255, 255, 255);
    printText(smallFont, toScreenX(kLineX), toScreenY(kInputLineY), "%s_", messageMng.input.c_str());
  }
  if (messageMng.messages) {
    glColor4ub(255, 255, 0, 255);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -1.0f);
    float height = kFirstMessageY;
    for (const GameObj* obj = messageMng.messages; obj; obj = obj->next) {
      const MessageObj& message = *static_cast<const MessageObj*>(obj);
      if (obj->alive == 0 || message.notice) continue;
      drawMessageLine(message, height);
      height -= kMessageSpacing;
    }
    // The notices last, so that they keep clear of the other lines too.
    noticeShown = drawNotices();
    glPopMatrix();
  }
  // The last text of the frame: the next frame's texts are recorded afresh,
  // and only while a notice is up.
  recordPrintedText(noticeShown);
  forgetPrintedText();
}
