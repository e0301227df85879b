/*
 * Drives the chat line and the on-screen message list through simulated key presses. The chat
 * tests write key-down flags into the shared keyDown array, run handleChatInput once per frame and
 * then read messageMng, keyDown or the online name. All of that state is global, so the fixture
 * resets it before and after each test. The last two tests work without the fixture: they post
 * messages directly to check their lifetime and the cap on the list, and must reset the manager
 * themselves.
 */
#include "world/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frontend/front_end_state.h"
#include "frontend/leaderboard.h"
#include "frontend/online_name.h"
#include "game/dispatch.h"
#include "platform/input.h"

namespace {

class ChatLine : public ::testing::Test {
 protected:
  void SetUp() override {
    initMessageMng();
    std::memset(keyDown, 0, sizeof keyDown);
    shiftDown = 0;
    gameState = GS_PLAYING;
  }
  void TearDown() override {
    initMessageMng();
    std::memset(keyDown, 0, sizeof keyDown);
    shiftDown = 0;
    gameState = GS_TITLE;
  }
  // One frame with these keys newly down.
  void frame(std::initializer_list<int> keys) {
    // Flags are only set here, not released. An open line, or the T that opens it, clears them in
    // handleChatInput; with the line closed they stay at 1 into the next frame.
    for (int k : keys) keyDown[k] = 1;
    handleChatInput();
  }
  void type(const std::string& letters) {
    // Letters become key codes by subtracting 32, so 'h' (104) gives 'H' (72); digits and spaces
    // are already their own codes. One frame per character keeps the order, because keys that
    // share a frame are sorted by code.
    for (char c : letters) frame({c >= 'a' && c <= 'z' ? c - 32 : c});
  }
  static std::vector<std::string> shown() {
    std::vector<std::string> texts;
    // Walks from the head, which is the latest post, so the texts come out newest first.
    for (GameObj* o = messageMng.messages; o; o = o->next) texts.push_back(static_cast<MessageObj*>(o)->text);
    return texts;
  }
};

TEST_F(ChatLine, TOpensTheLineWithoutTypingAndThenTypes) {
  frame({'T'});
  EXPECT_TRUE(messageMng.typing);
  EXPECT_EQ(messageMng.input, "");
  frame({'T'});
  shiftDown = 1;
  frame({'T'});
  shiftDown = 0;
  frame({'1', VK_SPACE});
  EXPECT_EQ(messageMng.input, "tT 1");  // ascending key codes: Space before the digit
}

TEST_F(ChatLine, KeysOfOneFrameGoInAscendingCodeOrderAndNoKeyPassesThrough) {
  frame({'T'});
  // The codes run VK_LEFT 37, '5' 53, 'A' 65, 'Z' 90, VK_F1 112. The arrow and F1 type nothing but
  // are still consumed.
  frame({'Z', 'A', '5', VK_LEFT, VK_F1});
  EXPECT_EQ(messageMng.input, "5az");
  for (int code = 0; code < 256; ++code) EXPECT_EQ(keyDown[code], 0) << code;
}

TEST_F(ChatLine, PunctuationKeysTypeTheirPrintedCharacters) {
  struct Case {
    int code;
    bool shift;
    char expected;
  };
  // An expected 0 means the key types nothing. Shift changes 191 from '/' to '?' but leaves the
  // digit 7 as it is.
  const Case cases[] = {
      {186, false, ';'}, {187, false, '='}, {188, false, ','}, {189, false, '-'}, {190, false, '.'},
      {191, false, '/'}, {191, true, '?'},  {219, false, '['}, {220, false, '\\'}, {221, false, ']'},
      {222, false, '\''}, {'Q', false, 'q'}, {'Q', true, 'Q'}, {'7', true, '7'}, {VK_SPACE, false, ' '},
      {192, false, 0},   {0x60, false, 0},  {VK_RETURN, false, 0}, {VK_SHIFT, true, 0}, {255, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(chatCharacter(c.code, c.shift), c.expected) << c.code;
}

TEST_F(ChatLine, SixtyCharactersAtMostAndBackspaceOrDeleteRemoveTheLast) {
  frame({'T'});
  type(std::string(61, 'x'));
  EXPECT_EQ(messageMng.input.size(), 60u);
  frame({VK_BACK});
  EXPECT_EQ(messageMng.input.size(), 59u);
  frame({VK_DELETE});
  EXPECT_EQ(messageMng.input.size(), 58u);
  // Emptying the text directly lets the next Backspace meet an open line with nothing to remove.
  messageMng.input.clear();
  frame({VK_BACK});
  EXPECT_EQ(messageMng.input, "");
}

TEST_F(ChatLine, EnterPostsTheLineAndEscapeCancelsIt) {
  frame({'T'});
  type("hi");
  frame({VK_RETURN});
  EXPECT_FALSE(messageMng.typing);
  EXPECT_EQ(shown(), (std::vector<std::string>{"hi"}));

  frame({'T'});
  frame({VK_RETURN});  // an empty line is posted too
  EXPECT_EQ(shown(), (std::vector<std::string>{"", "hi"}));

  frame({'T'});
  type("gone");
  frame({VK_ESCAPE});
  EXPECT_FALSE(messageMng.typing);
  EXPECT_EQ(messageCount(), 2);
  // Reopening must start from empty text, or the cancelled "gone" would come back.
  frame({'T'});
  EXPECT_EQ(messageMng.input, "");
}

TEST_F(ChatLine, ALineSentOnTheOnlineNameScreenBecomesTheName) {
  connectScreensToPlay();
  // The fixture does not reset the name, so this test clears it before and after.
  onlineNameLength = 0;
  const struct {
    int32_t state;
    const char* line;
    const char* name;
  } sends[] = {{GS_PLAYING, "ace", ""}, {GS_ONLINE_NAME, "ace", "ace"}, {GS_ONLINE_NAME, "", "ace"}};
  // The cases build on each other: the last one sends an empty line and expects the "ace" set by
  // the case before it to survive.
  for (const auto& send : sends) {
    gameState = send.state;
    frame({'T'});
    type(send.line);
    frame({VK_RETURN});
    EXPECT_EQ(onlineNameText(), send.name) << send.state << " '" << send.line << "'";
  }
  onlineNameLength = 0;
}

TEST_F(ChatLine, TIsLeftToTheKeyCaptureWhileKeysAreBound) {
  gameState = GS_KEY_BIND;
  frame({'T'});
  EXPECT_FALSE(messageMng.typing);
  EXPECT_EQ(keyDown['T'], 1);
}

TEST_F(ChatLine, AClosedLineLeavesTheKeysAlone) {
  frame({'A', VK_RETURN});
  EXPECT_FALSE(messageMng.typing);
  EXPECT_EQ(keyDown['A'], 1);
  EXPECT_EQ(keyDown[VK_RETURN], 1);
  EXPECT_EQ(messageCount(), 0);
}

TEST(Messages, LiveFiveSecondsAtAnyFrameRate) {
  for (float dt : {1.0f, 3.0f, 0.5f}) {
    initMessageMng();
    postMessage("Client connected!", kMessageLife);
    int updates = 0;
    // The limit of 10000 ends the loop if a message never expires; the upper bound below then
    // fails.
    while (messageMng.messages && updates < 10000) {
      updateMessages(dt);
      ++updates;
    }
    // dt counts sixtieths of a second, so five seconds take 300 updates at 1.0, 100 at 3.0 and 600
    // at 0.5.
    const float seconds = static_cast<float>(updates) * dt / 60.0f;
    EXPECT_GE(seconds, 5.0f) << dt;
    // Expiry may come up to three updates late: at dt 3.0 that is 0.15 s, so at most 5.15 s.
    EXPECT_LE(seconds, 5.0f + 3.0f * dt / 60.0f) << dt;
  }
}

TEST(Messages, AFloodKeepsOnlyTheNewest) {
  initMessageMng();
  for (int i = 0; i < 1000; ++i) postMessage(std::to_string(i).c_str(), kMessageLife);
  ASSERT_EQ(messageCount(), kMaxMessages);
  EXPECT_EQ(static_cast<MessageObj*>(messageMng.messages)->text, "999");
  GameObj* last = messageMng.messages;
  while (last->next) last = last->next;
  // The tail is the oldest survivor. Posts are numbered 0 to 999, so keeping the last kMaxMessages
  // leaves 1000 - kMaxMessages as the lowest number.
  EXPECT_EQ(static_cast<MessageObj*>(last)->text, std::to_string(1000 - kMaxMessages));
  // Format characters are kept as text.
  postMessage("%s%n%x", kMessageLife);
  EXPECT_EQ(static_cast<MessageObj*>(messageMng.messages)->text, "%s%n%x");
  initMessageMng();
}

}  // namespace
