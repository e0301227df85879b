// On-screen messages and the chat line: short lines at the upper left for five
// seconds (network status, the peer's chat, our own), and the input line that
// 'T' opens.
#pragma once
#include <cstdint>
#include <string>

#include "core/objects.h"

constexpr int kChatInputLength = 60;
// Messages kept at most; the oldest give way, so a flooding peer cannot grow
// memory or draw time without limit.
constexpr int kMaxMessages = 16;
constexpr float kMessageLife = 300.0f;

class MessageObj : public GameObj {
 public:
  MessageObj(GameObj*& head, const char* text, float life);
  void update(float dt) override;

  float life = 0.0f;  // frame units left
  std::string text;
  bool notice = false;  // drawn after the other lines, where it covers no text
};

// Holds the message list and the chat line's state.
class MessageMng : public GameObj {
 public:
  ~MessageMng() override;

  GameObj* messages = nullptr;  // newest first
  bool typing = false;
  std::string input;
};

extern MessageMng messageMng;
// Receives every line the chat line sends, set by the front end at start-up
// (the online-name screen takes the line as the name); null: none.
extern void (*chatLineHook)(const char* text);

void initMessageMng();
// Shows a line for `duration` frame units (callers pass kMessageLife) and
// blips. Any thread holding worldLock may call it.
void postMessage(const char* text, float duration);
// The same for a notice the player must be able to read on whatever screen
// it comes: it keeps to the first line's place while that covers no text,
// and moves up or down as little as it takes where it would.
void postNotice(const char* text, float duration);
int messageCount();
// The character a chat key types, or 0 for a key the line does not take.
char chatCharacter(int virtualKey, bool shift);
// First step of every update pass: opens, edits, sends and closes the line.
void handleChatInput();
void updateMessages(float dt);
void drawMessages();
void drawMessageLine(const MessageObj& message, float heightFraction);
