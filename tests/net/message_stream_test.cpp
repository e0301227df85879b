// Whole messages out of a byte stream: every exchange below cut at every
// place (and in random pieces) reads as it reads whole, and the bounds on
// what a peer may leave unfinished.
#include "net/message_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "net/protocol.h"
#include "net/state.h"
#include "platform/input.h"
#include "world/messages.h"
#include "world/players.h"

namespace {

// A lobby-and-play exchange as the client writes it: chat (with "!!" and a
// '#' of its own), phase events, held buttons, a skip, and its goodbye.
const std::vector<std::string> kClientMessages = {
    "?#X0Y0Z0R0A0P0M2_0!!!",
    "?#X0Y0Z0R0A0P0M3\"Client: wow!!! #1 ~ok\"!!!",
    "?#X-1.25Y2.5Z0R10.5A0P-3M3V1!!!",
    "?#X1.5Y2.5Z0R0A0P0M2V1!!!",
    "?#X1.625Y2.75Z0.5R0A0P0M2V1V3s_999!!!",
    "?#X1.75Y-2.001Z0R0A0P0M2V2V4_3\"Client: 3:2 \"!!!",
    "?!!",  // no ship: only the buttons are cleared
    "?#X2Y3Z0R0A0P0M1!!!",
    "?~!!",
};

// What the server takes from a client message.
struct ClientReading {
  // Everything here is read back from shared game state after a message is parsed, so one reading
  // reflects all messages parsed so far and not just the latest.
  float x, y, z, rotX, rotZ;
  int32_t shipClass;
  bool fire1, fire2, fire3, pause;
  int32_t phase, mode;
  int messages;
  std::string lastMessage;

  // Floats are compared exactly on purpose: both runs parse the same characters, so even the
  // smallest difference means that the cutting changed the text.
  bool operator==(const ClientReading& o) const {
    return x == o.x && y == o.y && z == o.z && rotX == o.rotX && rotZ == o.rotZ && shipClass == o.shipClass &&
           fire1 == o.fire1 && fire2 == o.fire2 && fire3 == o.fire3 && pause == o.pause && phase == o.phase &&
           mode == o.mode && messages == o.messages && lastMessage == o.lastMessage;
  }
};

// Lets gtest print a reading when a comparison fails. It leaves out z, both rotations, fire2,
// fire3 and pause, so two unequal readings can print alike.
std::ostream& operator<<(std::ostream& out, const ClientReading& r) {
  return out << "x " << r.x << " y " << r.y << " class " << r.shipClass << " fire1 " << r.fire1 << " phase "
             << r.phase << " mode " << r.mode << " messages " << r.messages << " '" << r.lastMessage << "'";
}

class ClientStream : public ::testing::Test {
 protected:
  void SetUp() override {
    // The players are made once and stay for later tests, which is why resetServer has to clear
    // the ship's fields before each run.
    if (!playerMng.players) initPlayerMng();
    // The lock is a member of the fixture, so it is held through the test body and TearDown until
    // the fixture is destroyed.
    hold = std::unique_lock<WorldLock>(worldLock);
    initMessageMng();
  }
  void TearDown() override { netMode = NM_OFF; }

  // The server's state reset, as at the start of a link.
  static void resetServer() {
    // Readings include the message count and the last text, so both runs must begin with the same
    // message list.
    initMessageMng();
    PlayerObj& ship = playerMng.players[1];
    ship.x = ship.y = ship.z = ship.rotX = ship.rotY = ship.rotZ = 0.0f;
    ship.shipClass = 0;
    // Controls are indexed one above the ships: slot 2 belongs to players[1]. readingNow reads the
    // same pair.
    playerControls[2] = ControlState{};
    netPhase = NP_LOBBY;
    // The goodbye that ends the exchange turns the mode to NM_OFF, so every run has to switch it
    // back before it parses anything.
    netMode = NM_SERVER;
  }

  static ClientReading readingNow() {
    const PlayerObj& ship = playerMng.players[1];
    const ControlState& c = playerControls[2];
    std::string last;
    // Walks to the end of the list, leaving the text of its final entry, or an empty string when
    // there are no messages.
    for (GameObj* obj = messageMng.messages; obj; obj = obj->next) last = static_cast<MessageObj*>(obj)->text;
    return {ship.x,  ship.y,  ship.z,   ship.rotX, ship.rotZ, ship.shipClass, c.fire1, c.fire2,
            c.fire3, c.pause, netPhase, netMode,   messageCount(), last};
  }

  // Each message read on its own, one after the other.
  static std::vector<ClientReading> wholeReadings() {
    resetServer();
    std::vector<ClientReading> out;
    for (const std::string& m : kClientMessages) {
      // The state is not reset between messages. A button or phase left over from an earlier
      // message therefore shows in the later readings, as it would in play.
      parseClientMessage(m.data(), m.size());
      out.push_back(readingNow());
    }
    return out;
  }

  // The exchange as one byte stream received in the given pieces.
  static std::vector<ClientReading> piecewiseReadings(const std::vector<size_t>& cuts) {
    // Starts from the same state as wholeReadings, otherwise the two lists of readings could not
    // be equal.
    resetServer();
    std::string all;
    for (const std::string& m : kClientMessages) all += m;
    std::vector<ClientReading> out;
    ClientMessageStream stream;
    size_t from = 0;
    // The end of the stream is added as the last cut. Cuts must ascend and stay within the stream,
    // because to - from is unsigned and would wrap.
    std::vector<size_t> ends = cuts;
    ends.push_back(all.size());
    for (const size_t to : ends) {
      stream.append(all.data() + from, to - from);
      from = to;
      // One piece may finish several messages, so the loop runs until no whole one is left. With
      // the single cut 5, the first piece "?#X0Y" gives no reading and the second gives all nine.
      // dropWhole comes after the body because data() must still point at the message being
      // parsed.
      for (size_t length; (length = stream.wholeLength()) > 0; stream.dropWhole()) {
        parseClientMessage(stream.data(), length);
        out.push_back(readingNow());
      }
    }
    return out;
  }

  std::unique_lock<WorldLock> hold;
};

TEST_F(ClientStream, EveryCutReadsAsTheWholeMessages) {
  const std::vector<ClientReading> whole = wholeReadings();
  ASSERT_EQ(whole.size(), kClientMessages.size());
  EXPECT_EQ(whole.back().mode, NM_OFF);  // the goodbye
  size_t total = 0;
  for (const std::string& m : kClientMessages) total += m.size();
  // Neither piece is empty, as cuts run from 1 to total - 1. Some fall between the second and
  // third '!' of an ending: the message is whole already, and the late '!' must not add a reading,
  // which comparing the complete vectors would reveal.
  for (size_t cut = 1; cut < total; ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_EQ(piecewiseReadings({cut}), whole);
  }
}

TEST_F(ClientStream, RandomPiecesReadAsTheWholeMessages) {
  const std::vector<ClientReading> whole = wholeReadings();
  size_t total = 0;
  for (const std::string& m : kClientMessages) total += m.size();
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // A fixed seed makes a failure repeatable, and the trace names the seed.
    std::mt19937 random(seed);
    std::vector<size_t> cuts;
    for (size_t at = 0;;) {
      // Pieces are 1 to 40 bytes long, so some cut a message several times and others span the end
      // of one and the start of the next.
      at += 1 + random() % 40;
      // A cut at the very end is left out because piecewiseReadings adds that one itself.
      if (at >= total) break;
      cuts.push_back(at);
    }
    ASSERT_EQ(piecewiseReadings(cuts), whole);
  }
}

TEST(ClientMessageLength, FindsTheEndAsTheParserReadsIt) {
  struct Case {
    const char* text;
    size_t length;  // 0: unfinished
  } const cases[] = {
      {"?#X1Y2!!!", 9},
      {"?#X1Y2!!!?#X3", 9},  // the start of the next stays
      {"?#X1Y2!!", 8},       // the third '!' still on its way
      {"?#X1Y2!", 0},
      {"?#X1\"a!!b", 0},  // "!!" inside an unclosed chat text
      {"?#X1\"a!!b\"!!!", 13},
      {"?#X1!Y2!!!", 10},  // a lone '!' is a letter
      {"?~!!", 4},  // a goodbye
      {"?~", 0},
      {"?X~#X0!!!", 9},
      {"?!!", 3},  // no ship
      {"?!", 0},
      {"?", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // strlen leaves out the terminating zero, so the function sees only the bytes that have
    // arrived; for the empty text that is none.
    EXPECT_EQ(clientMessageLength(c.text, std::strlen(c.text)), c.length);
  }
}

TEST(ClientMessageStreamBound, AMessageMayRunTo4096BytesAndNoFurther) {
  const std::string head = "?#X1\"";
  // The filler makes room for the 5 bytes of head and the 4 of the closing quote and "!!!". With a
  // limit of 4096 that is 4087 letters.
  std::string longest = head + std::string(kMaxClientMessage - head.size() - 4, 'a') + "\"!!!";
  ASSERT_EQ(longest.size(), kMaxClientMessage);
  ClientMessageStream stream;
  stream.append(longest.data(), longest.size());
  EXPECT_EQ(stream.wholeLength(), kMaxClientMessage);
  EXPECT_FALSE(stream.overlong());

  ClientMessageStream endless;
  // One byte below the limit with the quote still open: unfinished, but not yet overlong.
  const std::string piece = head + std::string(kMaxClientMessage - head.size() - 1, 'a');
  endless.append(piece.data(), piece.size());
  EXPECT_FALSE(endless.overlong());
  endless.append("a!!!", 4);  // the end arrives one byte too late
  EXPECT_EQ(endless.wholeLength(), 0u);
  EXPECT_TRUE(endless.overlong());
}

// ---- the client's side: the server's zlib streams ----

std::string packed(const std::string& text) {
  // Data that does not compress comes out slightly longer than it went in, hence the spare room.
  std::vector<uint8_t> bytes(text.size() + 256);
  size_t size = bytes.size();
  // size goes in as the room available and comes back as the bytes used. EXPECT is used because
  // ASSERT cannot leave a function that returns a value.
  EXPECT_EQ(compressMessage(text.data(), text.size(), bytes.data(), size), kZlibOk);
  return std::string(bytes.begin(), bytes.begin() + static_cast<long>(size));
}

// A lobby and then play as the server writes it: headers, sounds, an
// explosion, the camera, chat holding ':' and "!!", records, a message split
// over two ticks, and its goodbye.
const std::vector<std::string> kServerMessages = {
    "?_0`30b5<3>2!:@X0Y0Z0R0A0P0M2!#M3!!!",
    "?_0`30b5<1>4!\"Server: go!! 1:0\":@M1!#!!!",
    "?_1{2/0,1!^3^17|X0Y1.5Z-20R0A0P0!r:@X1Y2Z0!#M2!+X0Y0Z60M1S3K100H5000T0J0g!!!",
    "?_1{2/3,1!*X1.5Y2.25T2!*X-4Y0Z3.5T5!hc[1;2s|X0.5!:$17X1Y2Z3R0A0P0S1K3M4g!%5X0Y0Z0R0A0P0S1C1!!!",
    "?_1{2/3,1!:$18X9Y9Z9R0A0P0S1K3M4!$19X8Y8Z8R0A0P0S1K3M4!!!",
    "?!:$20X7Y7Z7R0A0P0S1K3M4!&2X1Y1Z1R0A0P0S1C1N1!=3X0Y0Z0R0A0P0M2!$17}!!!",
    "?_998`30b10<1>1!:@M1!#!!",
    "?~!!",
};

std::vector<std::string> inflatedInPieces(const std::string& bytes, const std::vector<size_t>& cuts) {
  std::vector<std::string> texts;
  ServerMessageStream stream;
  size_t from = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(bytes.size());
  for (const size_t to : ends) {
    ServerMessageStream::Status status = stream.feed(bytes.data() + from, to - from);
    from = to;
    // A piece may hold the end of one message and all of the next. The text is copied before
    // next() moves the stream on.
    while (status == ServerMessageStream::SMS_WHOLE) {
      texts.emplace_back(stream.text(), stream.length());
      status = stream.next();
    }
    // SMS_MORE is the only good way to end a piece, the last included. A broken or oversized
    // stream leaves the loop too and is caught here.
    EXPECT_EQ(status, ServerMessageStream::SMS_MORE);
  }
  return texts;
}

TEST(ServerStream, EveryCutInflatesTheWholeMessages) {
  std::string all;
  // Each message is a zlib stream of its own, and the streams simply follow one another, so the
  // reader has to find where each ends.
  for (const std::string& m : kServerMessages) all += packed(m);
  for (size_t cut = 1; cut < all.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    ASSERT_EQ(inflatedInPieces(all, {cut}), kServerMessages);
  }
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::vector<size_t> cuts;
    for (size_t at = 0;;) {
      at += 1 + random() % 40;
      if (at >= all.size()) break;
      cuts.push_back(at);
    }
    ASSERT_EQ(inflatedInPieces(all, cuts), kServerMessages);
  }
}

TEST(ServerStream, AMessageCutShortStaysUnfinished) {
  const std::string bytes = packed(kServerMessages[2]);
  ServerMessageStream stream;
  EXPECT_FALSE(stream.begun());
  // A zlib stream closes with a checksum, so it is unfinished without its last byte even if the
  // text is already inflated.
  EXPECT_EQ(stream.feed(bytes.data(), bytes.size() - 1), ServerMessageStream::SMS_MORE);
  EXPECT_TRUE(stream.begun());
  EXPECT_EQ(stream.feed(bytes.data() + bytes.size() - 1, 1), ServerMessageStream::SMS_WHOLE);
  EXPECT_EQ(std::string(stream.text(), stream.length()), kServerMessages[2]);
  EXPECT_EQ(stream.next(), ServerMessageStream::SMS_MORE);
  // begun() tells a link that is idle between messages from one that stopped in the middle of one.
  EXPECT_FALSE(stream.begun());
}

TEST(ServerStream, TextsBeyondTheCapAndBrokenStreamsEndIt) {
  struct Case {
    const char* name;
    std::string bytes;
    ServerMessageStream::Status status;
  } const cases[] = {
      {"at the cap", packed(std::string(kMaxInflatedSize, 'a')), ServerMessageStream::SMS_WHOLE},
      {"past the cap", packed(std::string(kMaxInflatedSize + 1, 'a')), ServerMessageStream::SMS_TOO_LARGE},
      {"not zlib", "?_0`30b10<1>1!:!!", ServerMessageStream::SMS_BROKEN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerMessageStream stream;
    EXPECT_EQ(stream.feed(c.bytes.data(), c.bytes.size()), c.status);
    // An error stays: next() repeats it and does not resume. After a whole message it merely asks
    // for more.
    EXPECT_EQ(stream.next(), c.status == ServerMessageStream::SMS_WHOLE ? ServerMessageStream::SMS_MORE : c.status);
  }
}

}  // namespace
