// The wire protocol without sockets: the number reader and writers, every
// message and event composed and read back, what a hostile peer cannot do,
// compression limits and the split of large server messages over ticks.
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "net/state.h"
#include "platform/input.h"
#include "render/layout.h"
#include "render/scroller.h"
#include "tests/input_reset.h"
#include "tests/net/inflated.h"
#include "world/cutscenes.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/messages.h"
#include "world/players.h"
#include "world/shake.h"

namespace {

// Two plain tests drive the number reader and writers directly; the ProtocolTest fixture resets
// the shared net, world and input state and holds the world lock through each test body. A round
// trip there runs through globals: a compose or send call writes text from them, the test
// overwrites them, switches netMode to the receiving side, parses the text and reads the same
// globals back. netMode decides what is written and what is taken, so it has to be set before each
// call. The split test at the end feeds what fitMessage left over back into it until nothing
// remains, then compares the collected records and events with those sent.
struct Reading {
  const char* text;
  float decimal;
  int32_t integer;
  size_t end;  // where the number stops
};

TEST(NumberReader, ReadsAsThePeerWrote) {
  // The end column matters as much as the value, since a caller goes on reading there: "X12"
  // consumes nothing, while a lone '-' consumes one character. In "1.2.5" the second '.' takes the
  // hundredths place, so the sum is 1 + 0.2 + 0.005 = 1.205.
  const Reading cases[] = {
      {"12", 12.0f, 12, 2},
      {"-5", -5.0f, -5, 2},
      {"3.25", 3.25f, 3, 4},
      {"7.9", 7.9f, 7, 3},     // integers truncate toward zero
      {"-7.9", -7.9f, -7, 4},  // ... then take the sign
      {"X12", 0.0f, 0, 0},     // no digits reads 0
      {"", 0.0f, 0, 0},
      {"-", -0.0f, 0, 1},
      {"1.2.5", 1.205f, 1, 5},  // a second '.' is a place of digit 0
      {"5-3", -53.0f, -53, 3},  // '-' anywhere before the point marks the number negative
      {"0.001!", 0.001f, 0, 5},
      {"99999999999", 99999999999.0f, INT32_MAX, 11},  // saturates
      {"-99999999999", -99999999999.0f, -INT32_MAX, 12},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(c.text);
    NumberParser parser;
    const size_t end = readNumber(parser, c.text, std::strlen(c.text), 0);
    EXPECT_EQ(end, c.end);
    EXPECT_FLOAT_EQ(parser.decimal(), c.decimal);
    EXPECT_EQ(parser.integer(), c.integer);
  }
}

TEST(NumberReader, LongTextsStayFiniteAndCheap) {
  NumberParser parser;
  // Far more digits than a float's range holds (about 39), so plain accumulation would end at
  // infinity.
  const std::string digits(100000, '9');
  readNumber(parser, digits.data(), digits.size(), 0);
  EXPECT_TRUE(std::isfinite(parser.decimal()));
  EXPECT_EQ(parser.integer(), INT32_MAX);
  // The same parser reads again, so each read has to start afresh: anything left of the saturated
  // number would spoil the 0.1111111 expected below.
  const std::string fraction = "0." + std::string(1000000, '1');
  EXPECT_EQ(readNumber(parser, fraction.data(), fraction.size(), 0), fraction.size());
  EXPECT_NEAR(parser.decimal(), 0.1111111f, 1e-6f);
  // The place values are the running product of 0.1, as n multiplications give.
  const std::string places = "0.000123";
  readNumber(parser, places.data(), places.size(), 0);
  // Compared with EXPECT_EQ, not a tolerance, so the expected value has to repeat the same float
  // multiplications in the same order; a value from pow or a literal could differ in the last bit.
  float p = 1.0f, expected = 0.0f;
  for (const char c : std::string("000123")) {
    p *= 0.1f;
    expected += static_cast<float>(c - '0') * p;
  }
  EXPECT_EQ(parser.decimal(), expected);
}

TEST(NumberWriter, FloorsAndNeverWritesAnExponent) {
  // Flooring goes toward minus infinity, so -1.2341 at 3 places becomes -1.235, not -1.234.
  // Trailing zeros and a bare point are dropped, sizes above 999999 are held there, and NaN is
  // written as 0.
  struct Case {
    float value;
    int places;
    const char* text;
  } cases[] = {
      {1.23456f, 3, "1.234"}, {-1.2341f, 3, "-1.235"}, {0.0f, 2, "0"},          {12.5f, 1, "12.5"},
      {0.001f, 3, "0.001"},   {-3.25f, 3, "-3.25"},    {1e7f, 2, "999999"},     {-1e30f, 1, "-999999"},
      {INFINITY, 2, "999999"}, {-INFINITY, 2, "-999999"}, {NAN, 3, "0"},      {999999.9f, 1, "999999"},
      {0.00001f, 3, "0"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendDecimal(out, c.value, c.places);
    EXPECT_EQ(out, c.text) << c.value;
  }
  // Both numbers go into one string to show that the writer appends. INT32_MIN is the edge: its
  // positive counterpart does not fit an int32_t.
  std::string out;
  appendInteger(out, -42);
  appendInteger(out, INT32_MIN);
  EXPECT_EQ(out, "-42-2147483648");
}

class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The player table is built only when absent, so it outlives a single test; a test that relies
    // on a field of a ship sets that field first.
    if (!playerMng.players) initPlayerMng();
    initNetState();
    resetInput();
    initMessageMng();
    for (auto& r : soundRequests) r = 0;
    clearExplosions();
    cameraPose = Pose();
    shakeTimer = 0.0f;
    cutsceneSkip = 0;
    particles = 1.0f;
    // The network threads parse under the world lock; so do these tests.
    worldLock.lock();
  }
  void TearDown() override {
    // Releases the lock that SetUp took. gtest runs TearDown after a failed assertion in the body
    // too, so a failing test does not leave the lock held for the next one.
    worldLock.unlock();
    clearExplosions();
    netMode = NM_OFF;
    netPhase = NP_LOBBY;
    netEvents.clear();
  }
  // Runs before and after each test, so that counts of explosionFlares start from zero.
  static void clearExplosions() {
    clearObjList(explosionParticles, explosionParticles);
    clearObjList(emitterParticles, emitterParticles);
    clearObjList(explosionFlares, explosionFlares);
    clearObjList(explosionEmitters, explosionEmitters);
  }
  static int count(const GameObj* head) {
    int n = 0;
    for (; head; head = head->next) ++n;
    return n;
  }
  static void parseServer(const std::string& text) {
    // Header and events are two passes over the same whole text. The records are not parsed here,
    // so a test can pass something like "@X1!" merely to fill their place.
    parseServerHeader(text.data(), text.size());
    parseServerEvents(text.data(), text.size());
  }
  static std::string newestMessage() {
    // Reads the head of the message list; an empty list gives an empty string.
    return messageMng.messages ? static_cast<MessageObj*>(messageMng.messages)->text : std::string();
  }
};

TEST_F(ProtocolTest, ClientMessageRoundTrip) {
  PlayerObj sent;
  sent.x = -3.2567f;
  sent.y = 4.5f;
  sent.z = 0.129f;
  sent.rotX = -12.34f;
  sent.rotY = 1.0f;
  sent.rotZ = 359.99f;
  sent.shipClass = SC_B2;
  std::string text;
  // The last argument is ready-made event text that goes in before the closing "!!!": phase 3, the
  // cutscene skip and a chat line, whose ':' and '!' must survive inside the quotes.
  composeClientMessage(text, sent, NB_FIRE1 | NB_FIRE3, "_3s\"Client: 1 more:!\"");
  // Numbers are floored to a fixed number of places: three for X, two for Z, one for the angles.
  // So -3.2567 travels as -3.257 and -12.34 as -12.4, and the checks below expect these values
  // rather than the ones set above.
  EXPECT_EQ(text, "?#X-3.257Y4.5Z0.12R-12.4A1P359.9M4V1V3_3s\"Client: 1 more:!\"!!!");
  playerControls[2].fire2 = true;  // cleared by every message
  netMode = NM_SERVER;
  netPhase = NP_STARTED;  // in play, where a client's phase counts
  parseClientMessage(text.data(), text.size());
  // The client's ship is players[1], but its buttons are in playerControls[2]; the two indexes
  // differ by one.
  const PlayerObj& ship = playerMng.players[1];
  EXPECT_FLOAT_EQ(ship.x, -3.257f);
  EXPECT_FLOAT_EQ(ship.y, 4.5f);
  EXPECT_FLOAT_EQ(ship.z, 0.12f);
  EXPECT_FLOAT_EQ(ship.rotX, -12.4f);
  EXPECT_FLOAT_EQ(ship.rotZ, 359.9f);
  EXPECT_EQ(ship.shipClass, SC_B2);
  EXPECT_TRUE(playerControls[2].fire1);
  EXPECT_FALSE(playerControls[2].fire2);
  EXPECT_TRUE(playerControls[2].fire3);
  EXPECT_FALSE(playerControls[2].pause);
  EXPECT_EQ(netPhase, 3);
  EXPECT_EQ(cutsceneSkip, 1);
  EXPECT_EQ(newestMessage(), "Client: 1 more:!");
  EXPECT_EQ(netMode, NM_SERVER);
}

TEST_F(ProtocolTest, ClientMessageEdges) {
  struct Case {
    const char* text;
    int32_t mode;       // netMode after it
    bool buttonsKept;   // the remote buttons were not cleared
    int32_t shipClass;  // -1: unchanged
  } cases[] = {
      {"?~!!", NM_OFF, true, -1},             // the goodbye
      {"?X1~#M3!!!", NM_OFF, true, -1},       // '~' before '#'
      {"?!!#M3!!!", NM_SERVER, false, -1},    // "!!" first: buttons cleared, nothing read
      {"no ship here", NM_SERVER, true, -1},  // no '#': nothing read
      {"?#M-3!!!", NM_SERVER, false, SC_A1},  // classes are clamped
      {"?#M99", NM_SERVER, false, SC_AB2},    // and the text may end anywhere
      {"?#M2!!!?#M5V1!!!", NM_SERVER, false, SC_A3},  // only the first of two messages
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    netMode = NM_SERVER;
    // Each case starts with a held button and class SC_B1, so a change shows how far the parser
    // got. In the two-message case the released button also proves that the second message's V1
    // was not read.
    playerControls[2].fire1 = true;
    playerMng.players[1].shipClass = SC_B1;
    parseClientMessage(c.text, std::strlen(c.text));
    EXPECT_EQ(netMode, c.mode);
    EXPECT_EQ(playerControls[2].fire1, c.buttonsKept);
    EXPECT_EQ(playerMng.players[1].shipClass, c.shipClass < 0 ? SC_B1 : c.shipClass);
  }
}

TEST_F(ProtocolTest, LobbyHeaderRoundTrip) {
  struct Case {
    int32_t mode, variant, difficulty;
    // Turbo has no field of its own. With pilot difficulty it turns the code 1 into 4; with
    // veteran the code stays 2, so the flag is lost on the way and reads back as 0.
    uint8_t turbo;
    // The number after '<' packs mode and variant: classic is 1, or 4 with variant 1, and enhanced
    // is 2 or 5. The number after 'b' counts steps of 10000, so b10 reads back as a bandwidth of
    // 100000.
    const char* header;
  } cases[] = {
      {GM_CLASSIC, 0, DIFF_PILOT, 0, "_0`30b10<1>1!"}, {GM_ENHANCED, 0, DIFF_TRAINING, 0, "_0`30b10<2>0!"},
      {GM_MISSION, 0, DIFF_VETERAN, 0, "_0`30b10<3>2!"}, {GM_CLASSIC, 1, DIFF_PILOT, 1, "_0`30b10<4>4!"},
      {GM_ENHANCED, 1, DIFF_VETERAN, 1, "_0`30b10<5>2!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    netMode = NM_SERVER;
    netPhase = NP_LOBBY;
    gameMode = c.mode;
    modeVariant = c.variant;
    difficulty = c.difficulty;
    netTurbo = c.turbo;
    std::string header;
    composeServerHeader(header);
    EXPECT_EQ(header, c.header);
    // One set of globals serves as the server's source and the client's target. Without this wipe,
    // a parser that stored nothing would pass.
    gameMode = modeVariant = difficulty = 0;
    netTurbo = 0;
    // These must come back from the parse for the next case too: the loop does not set them for
    // the server, so the next header's "`30b10" is written from what this parse stored.
    tickRate = 60;
    bandwidth = 1;
    netMode = NM_CLIENT;
    std::string message;
    composeServerMessage(message, header, "", "@X1!");
    parseServer(message);
    EXPECT_EQ(tickRate, 30);
    EXPECT_EQ(bandwidth, 100000);
    EXPECT_EQ(gameMode, c.mode);
    EXPECT_EQ(modeVariant, c.variant);
    EXPECT_EQ(difficulty, c.difficulty);
    EXPECT_EQ(netTurbo, c.difficulty == DIFF_PILOT ? c.turbo : 0);
  }
}

TEST_F(ProtocolTest, PlayHeaderRoundTripAndWhatTheClientIgnores) {
  netMode = NM_SERVER;
  netPhase = 3;
  environment = ENV_CAVERNS;
  killCount = 57;
  scrollingScenery = 1;
  std::string header;
  composeServerHeader(header);
  // Outside the lobby the header carries the play state instead of the setup: phase 3, environment
  // 4, 57 kills, and the scenery flag after the comma.
  EXPECT_EQ(header, "_3{4/57,1!");
  environment = killCount = scrollingScenery = 0;
  netMode = NM_CLIENT;
  parseServer("?" + header + ":!!");
  EXPECT_EQ(netPhase, 3);
  EXPECT_EQ(environment, ENV_CAVERNS);
  EXPECT_EQ(killCount, 57);
  EXPECT_EQ(scrollingScenery, 1);
  // Codes outside their tables would index the progress and score tables.
  gameMode = GM_MISSION;
  difficulty = DIFF_VETERAN;
  parseServer("?_0`30b99<7>3!:!!");
  EXPECT_EQ(gameMode, GM_MISSION);
  EXPECT_EQ(difficulty, DIFF_VETERAN);
  // Bandwidth is clamped while mode and difficulty are refused: b99 becomes the upper limit of
  // 150000 and b-4 below becomes 10000, but the mode codes 7 and 0 leave the old mode in place.
  EXPECT_EQ(bandwidth, 150000);
  parseServer("?_0b-4<0>-1!:!!");
  EXPECT_EQ(bandwidth, 10000);
  EXPECT_EQ(gameMode, GM_MISSION);
  EXPECT_EQ(difficulty, DIFF_VETERAN);
  // Only a connected client takes the game setup.
  netMode = NM_CONNECTING;
  parseServer("?_0<1>0{2/9!:!!");
  EXPECT_EQ(gameMode, GM_MISSION);
  EXPECT_EQ(killCount, 57);
}

TEST_F(ProtocolTest, ServerValuesStayInTheLobbysRanges) {
  netMode = NM_CLIENT;
  struct Case {
    const char* message;
    int32_t tickRate, phase, kills;
  } cases[] = {
      {"?_0`99999!:!!", 60, NP_LOBBY, 7},  // a rate the lobby cannot set is not taken
      {"?_0`0!:!!", 60, NP_LOBBY, 7},
      {"?_0`45!:!!", 60, NP_LOBBY, 7},
      {"?_0`20!:!!", 20, NP_LOBBY, 7},
      {"?_0`30!:!!", 30, NP_LOBBY, 7},
      {"?_-5/3!:!!", 60, NP_STARTED, 3},  // no such phase
      {"?_1000/3!:!!", 60, NP_STARTED, 3},
      {"?_999/-2147483647!:!!", 60, NP_PAUSED, 0},  // kills below 0 are none
      {"?_4/99999999999!:!!", 60, 4, 1 << 24},      // and stay far from overflowing the quota
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The starting values differ from what the accepted fields carry, so an unchanged one means a
    // refusal. A refused field does not drop the rest: "_-5/3" leaves the phase alone yet sets the
    // kills to 3.
    tickRate = 60;
    netPhase = NP_STARTED;
    killCount = 7;
    parseServer(c.message);
    EXPECT_EQ(tickRate, c.tickRate);
    EXPECT_EQ(netPhase, c.phase);
    // In the last case the number first saturates at INT32_MAX and is then cut to 1 << 24, which
    // is 16777216.
    EXPECT_EQ(killCount, c.kills);
  }
}

TEST_F(ProtocolTest, ClientPhasesAndPosesStayInRange) {
  netMode = NM_SERVER;
  struct PhaseCase {
    int32_t before;
    const char* message;
    int32_t after;
  } phases[] = {
      {NP_LOBBY, "?#_999!!!", NP_LOBBY},  // only the server's own start leaves its lobby
      {NP_LOBBY, "?#_3!!!", NP_LOBBY},
      {NP_LOBBY, "?#_0!!!", NP_LOBBY},
      {NP_STARTED, "?#_999!!!", NP_PAUSED},
      {NP_GAME_OVER, "?#_997!!!", NP_GAME_OVER_SEEN},
      {3, "?#_4!!!", 4},
      {3, "?#_0!!!", NP_LOBBY},
      {3, "?#_1000!!!", 3},  // no such phase
      {3, "?#_-1!!!", 3},
  };
  for (const PhaseCase& c : phases) {
    SCOPED_TRACE(c.message);
    // The result depends on the phase the server is in: "_999" pauses a started game but does
    // nothing in the lobby.
    netPhase = c.before;
    parseClientMessage(c.message, std::strlen(c.message));
    EXPECT_EQ(netPhase, c.after);
  }
  const char* poses = "?#X-99999999999Y99999999999Z1234.5R725.5A-370P359.5!!!";
  parseClientMessage(poses, std::strlen(poses));
  const PlayerObj& ship = playerMng.players[1];
  // Positions are clamped to 1000 either way, while angles lose whole turns and keep their sign:
  // 725.5 - 720 = 5.5 and -370 + 360 = -10.
  EXPECT_FLOAT_EQ(ship.x, -1000.0f);
  EXPECT_FLOAT_EQ(ship.y, 1000.0f);
  EXPECT_FLOAT_EQ(ship.z, 1000.0f);
  EXPECT_FLOAT_EQ(ship.rotX, 5.5f);  // a turn draws the same within one revolution
  EXPECT_FLOAT_EQ(ship.rotY, -10.0f);
  EXPECT_FLOAT_EQ(ship.rotZ, 359.5f);
}

TEST_F(ProtocolTest, EveryEventReachesTheClient) {
  netMode = NM_SERVER;
  sendExplosionEvent(1.256f, -2.0f, 0.0f, 2);
  sendExplosionEvent(3.0f, 4.0f, -1.5f, 4);
  cameraPose.x = 2.5f;
  netPhase = NP_STARTED;
  // The reset makes the next camera event write all six fields, zeros included; the second send
  // then finds no difference and writes a bare "|!".
  resetCameraEvent();  // a new client gets the whole camera
  sendCameraEvent();
  sendCameraEvent();  // unchanged: no fields
  sendChatText("9 lives: yes!");
  sendDoubleChainEvent();
  sendKnockbackEvent(2);
  sendNetEvent("^12h");
  sendNetEvent("r;1s");
  // Copied before netEvents is cleared, because the same process now plays the client.
  const std::string events = netEvents;
  // Explosion fields equal to 0 are left out, as Z is in the first event, and 1.256 is floored to
  // 1.25.
  EXPECT_EQ(events,
            "*X1.25Y-2T2!*X3Y4Z-1.5T4!|X2.5Y0Z0R0A0P0!|!\"Server: 9 lives: yes!\"c[2^12hr;1s");
  netEvents.clear();
  netMode = NM_CLIENT;
  cameraPose = Pose();
  // A value other than 0 shows that the event's "Y0" is really applied; from a zeroed pose a
  // skipped field would go unnoticed.
  cameraPose.y = 7.0f;
  playerMng.players[0].chainHit = 0;
  std::string message;
  composeServerMessage(message, "_1{0/0,0!", events, "");
  parseServer(message);
  EXPECT_EQ(count(explosionFlares), 1);  // kind 2 as a blast, kind 4 as debris
  EXPECT_FLOAT_EQ(cameraPose.x, 2.5f);
  EXPECT_FLOAT_EQ(cameraPose.y, 0.0f);
  EXPECT_EQ(newestMessage(), "Server: 9 lives: yes!");
  EXPECT_EQ(playerMng.players[0].chainHit, 2);
  EXPECT_EQ(soundRequests[soundRequestIndex(12)], 1);
  EXPECT_FLOAT_EQ(shakeTimer, 1.0f);
  EXPECT_EQ(playerMng.players[1].moveRecovery, 1);  // ";1" came after "[2"
  EXPECT_FLOAT_EQ(playerMng.players[1].knockback, 0.25f);
  EXPECT_EQ(cutsceneSkip, 1);
  // A camera event with only X changes only x; "*!" spawns at the origin.
  parseServer("?_1!|X-1!*!:!!");
  EXPECT_FLOAT_EQ(cameraPose.x, -1.0f);
  EXPECT_FLOAT_EQ(cameraPose.y, 0.0f);
  EXPECT_EQ(count(explosionFlares), 2);
}

TEST_F(ProtocolTest, ServerCameraAndExplosionsStayInRange) {
  netMode = NM_CLIENT;
  parseServer("?_1!|X-99999999999Y99999999999Z1234.5R725.5A-370P359.5!*X99999999999Y-99999999999Z-5000T1!:!!");
  EXPECT_FLOAT_EQ(cameraPose.x, -1000.0f);
  EXPECT_FLOAT_EQ(cameraPose.y, 1000.0f);
  EXPECT_FLOAT_EQ(cameraPose.z, 1000.0f);
  EXPECT_FLOAT_EQ(cameraPose.rotX, 5.5f);  // a turn draws the same within one revolution
  EXPECT_FLOAT_EQ(cameraPose.rotY, -10.0f);
  EXPECT_FLOAT_EQ(cameraPose.rotZ, 359.5f);
  ASSERT_EQ(count(explosionFlares), 1);
  const ExplosionFlare& flare = *static_cast<const ExplosionFlare*>(explosionFlares);
  EXPECT_NEAR(flare.flareX, 1000.0f, 1.0f);  // less its first step of drift
  EXPECT_FLOAT_EQ(flare.flareY, -1000.0f);
  EXPECT_FLOAT_EQ(flare.flareZ, -1000.0f);
  // Values within the range arrive as sent.
  parseServer("?_1!|X12.5Y-3Z40R-20A380P0!:!!");
  EXPECT_FLOAT_EQ(cameraPose.x, 12.5f);
  EXPECT_FLOAT_EQ(cameraPose.y, -3.0f);
  EXPECT_FLOAT_EQ(cameraPose.z, 40.0f);
  EXPECT_FLOAT_EQ(cameraPose.rotX, -20.0f);
  // 380 is more than one turn, so it arrives as 380 - 360 = 20; the other values pass through
  // unchanged.
  EXPECT_FLOAT_EQ(cameraPose.rotY, 20.0f);
}

TEST_F(ProtocolTest, OnlyAServerWritesServerEvents) {
  // NM_LISTENING is in the list because a server without a client yet has nobody to write events
  // for.
  for (const int32_t mode : {NM_OFF, NM_CLIENT, NM_LISTENING}) {
    netMode = mode;
    sendExplosionEvent(1.0f, 1.0f, 0.0f, 1);
    sendCameraEvent();
  }
  EXPECT_EQ(netEvents, "");
  netMode = NM_CLIENT;
  // Chat is the exception: a client may write it, and netMode picks the speaker's prefix.
  sendChatText("hi");
  EXPECT_EQ(netEvents, "\"Client: hi\"");
}

TEST_F(ProtocolTest, PlayWritesItsEventsOnceTheNetworkStartedUp) {
  netMode = NM_SERVER;
  // No send call is made here: spawning the explosion writes the event by itself, again without
  // the zero Z.
  spawnExplosion(1.0f, 2.0f, 0.0f, 3, EM_BLAST);
  EXPECT_EQ(netEvents, "*X1Y2T3!");
}

TEST_F(ProtocolTest, PerMessageCapsAndUnknownIds) {
  netMode = NM_CLIENT;
  std::string events;
  // 300 explosions and 20 chat lines lie above both caps; the surplus is dropped without stopping
  // the parse, since the chat after the explosions still arrives.
  for (int i = 0; i < 300; ++i) events += "*X1Y1T1!";
  for (int i = 0; i < 20; ++i) events += "\"Server: line\"";
  std::string message;
  composeServerMessage(message, "_1!", events, "");
  parseServer(message);
  EXPECT_EQ(count(explosionFlares), kMaxExplosionsPerMessage);
  EXPECT_EQ(messageCount(), kMaxChatLinesPerMessage);
  for (auto& r : soundRequests) r = 0;
  // Sound ids select an entry of soundRequests, so ids outside the table, including a negative and
  // a saturated one, must leave every entry at 0.
  parseServer("?_1!^0^34^-5^99999999999:!!");
  for (const auto& r : soundRequests) EXPECT_EQ(r, 0);
}

TEST_F(ProtocolTest, GoodbyesAndTheRecordsStart) {
  EXPECT_TRUE(isGoodbye("?~!!", 4));
  EXPECT_TRUE(isGoodbye("ab?~", 4));
  // The order counts: a '~' ahead of the '?' is no goodbye.
  EXPECT_FALSE(isGoodbye("~?x", 3));
  EXPECT_FALSE(isGoodbye("?~", 1));  // the '~' lies beyond the received bytes
  EXPECT_FALSE(isGoodbye("", 0));
  // The ':' and '!' of chat text do not start the records.
  const std::string text = "?_1!\"Server: a:b!\"*X1T0!:@X1!!!";
  EXPECT_EQ(text.substr(serverRecordsStart(text.data(), text.size())), "@X1!!!");
  EXPECT_EQ(serverRecordsStart("?!:$5!!!", 8), 3u);
  // Without a ':' the result is the text's length, which callers take as "no records".
  EXPECT_EQ(serverRecordsStart("?_1!^3", 6), 6u);
}

TEST(Compression, TooSmallADestinationGivesTheFullCompressedLength) {
  const std::string text = "?_1!:" + std::string(3000, 'x') + "!!";
  std::vector<uint8_t> packed(4096);
  // The size goes in as the buffer's capacity and comes back as the compressed length, even on
  // kZlibBufferError, so a caller learns how much room was needed.
  size_t size = packed.size();
  ASSERT_EQ(compressMessage(text.data(), text.size(), packed.data(), size), kZlibOk);
  std::vector<uint8_t> small(8);
  size_t smallSize = small.size();
  EXPECT_EQ(compressMessage(text.data(), text.size(), small.data(), smallSize), kZlibBufferError);
  EXPECT_EQ(smallSize, size);
}

// The records of a text, from its records' start to the "!!" that ends them.
std::vector<std::string> recordsOf(const std::string& text) {
  std::vector<std::string> records;
  size_t pos = serverRecordsStart(text.data(), text.size());
  while (pos < text.size()) {
    const size_t bang = text.find('!', pos);
    // An empty piece means that a record's own '!' is followed by the closing "!!", so the records
    // end there.
    if (bang == std::string::npos || bang == pos) break;
    records.push_back(text.substr(pos, bang - pos));
    pos = bang + 1;
  }
  return records;
}

struct SplitCase {
  int32_t budget;
  int records;
  int explosions;  // events that barely compress
};

class MessageSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(MessageSplit, PartsReparseToTheSameRecordsAndEvents) {
  const SplitCase& c = GetParam();
  // The chat line holds a ':' and a '!' so that a split that ignores quotes would cut the events
  // in the wrong place.
  std::string events = "^3\"Server: ok: go!\"";
  unsigned seed = 7;
  for (int i = 0; i < c.explosions; ++i) {
    // A fixed seed and wrapping unsigned arithmetic give the same varied digits on every run,
    // which keeps the text hard to compress yet repeatable.
    seed = seed * 1103515245u + 12345u;
    events += "*X" + std::to_string(seed % 10007) + "Y" + std::to_string(seed % 997) + "T1!";
  }
  std::vector<std::string> sent;
  std::string records;
  for (int i = 1; i <= c.records; ++i) {
    // The running number makes a lost, doubled or reordered record visible. For i = 1 the record
    // is "$1X37.5Y-1S1.5K2g".
    std::string r = "$" + std::to_string(i) + "X" + std::to_string((i * 37) % 1000) + ".5Y-" +
                    std::to_string(i % 7) + "S1.5K" + std::to_string(1 + i % 13) + "g";
    sent.push_back(r);
    records += r + "!";
  }
  std::string message;
  composeServerMessage(message, "_1{0/5,1!", events, records);

  std::vector<std::string> got;
  std::string gotEvents;
  std::vector<uint8_t> bytes;
  std::string remainder;
  std::string text = message;
  for (int part = 0;; ++part) {
    // The loop ends only on an empty remainder; this bound stops it should the remainder cease to
    // shrink.
    ASSERT_LT(part, 100000);
    fitMessage(text, c.budget, bytes, remainder);
    // Checked against kMaxTickBudget and not the case's own budget, because events go out whole
    // even when they exceed that budget.
    ASSERT_LE(bytes.size(), static_cast<size_t>(kMaxTickBudget));
    const std::string received = inflatedText(bytes);
    if (part == 0) {
      const size_t headerEnd = received.find('!') + 1;
      const size_t start = serverRecordsStart(received.data(), received.size());
      // With records present, the events end before the ':' at start - 1. Without them there is no
      // ':' and the closing "!!!" is cut off instead.
      gotEvents = start < received.size() ? received.substr(headerEnd, start - 1 - headerEnd)
                                          : received.substr(headerEnd, received.size() - 3 - headerEnd);
    } else {
      // Later parts carry an empty header and no events, so an explosion or sound is not played
      // again for each part.
      EXPECT_EQ(received.compare(0, 3, "?!:"), 0);
    }
    if (!remainder.empty()) {
      EXPECT_EQ(received.substr(received.size() - 3), "!!!");
      EXPECT_LT(remainder.size(), text.size());  // always progress
    }
    for (const std::string& r : recordsOf(received)) got.push_back(r);
    if (remainder.empty()) break;
    // The remainder is bare records, so it needs an empty header and the ':' in front before it
    // can be fitted and parsed again.
    text = "?!:" + remainder;
  }
  EXPECT_EQ(gotEvents, events);
  EXPECT_EQ(got, sent);
}

INSTANTIATE_TEST_SUITE_P(Budgets, MessageSplit,
                         ::testing::Values(SplitCase{166, 1, 0}, SplitCase{166, 40, 0}, SplitCase{166, 3000, 0},
                                           SplitCase{500, 7, 0}, SplitCase{500, 1000, 0}, SplitCase{3584, 1, 0},
                                           SplitCase{3584, 300, 0}, SplitCase{3584, 3000, 0},
                                           // events alone above the budget still go out whole
                                           SplitCase{166, 50, 40}, SplitCase{500, 2000, 30}));

}  // namespace
