// The wire protocol: the number reader and writers, the client's message, the
// server's header, events and message, compression, splitting a message over
// ticks, and the event writers. Every reader is bounded by the length it is
// given: received text carries no terminator.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/numbers.h"

class PlayerObj;

// The decimal reader of all network text, fed one character at a time.
struct NumberParser {
  float value = 0.0f;
  int32_t places = 0;  // 0 before the point; then the next place's number
  int32_t negative = 0;
  float placeValue = 1.0f;  // 0.1 to the power of the places read, as a running product

  void reset();
  // Takes '0'-'9', '-' and '.'; anything else is refused and ends the number.
  bool feedChar(char c);
  float decimal() const;
  // Truncated toward zero, saturated to the int32 range.
  int32_t integer() const;
};

// The reader shared by the message parsers (the network thread's).
extern NumberParser numberParser;

// Lobby mode codes of the header's "<" field.
enum LobbyModeCode { LM_CLASSIC_A = 1, LM_ENHANCED = 2, LM_MISSION = 3, LM_CLASSIC_B = 4, LM_BLITZ = 5 };
// The header's difficulty code for Turbo (Pilot with netTurbo set).
constexpr int32_t DIFF_TURBO_CODE = 4;

// zlib results the callers tell apart.
constexpr int kZlibOk = 0;
constexpr int kZlibBufferError = -5;
// A server message that inflates past this ends the link.
constexpr size_t kMaxInflatedSize = size_t{1} << 20;

// Per received message, at most this many of each take effect.
constexpr int kMaxExplosionsPerMessage = 128;
constexpr int kMaxChatLinesPerMessage = 8;
constexpr int kMaxSoundsPerMessage = 64;

// Feeds text from `pos` to the parser (reset first) until a character is
// refused or the text ends; returns that position.
size_t readNumber(NumberParser& parser, const char* text, size_t length, size_t pos);


bool isLobbyPhase(int32_t phase);
// A phase the peer may set: the lobby, the start, a stage number, or the
// game-over and pause marks (NP_LOBBY to NP_PAUSED).
bool isPeerPhase(int32_t phase);
// A client's phase event is taken on the server: a phase there is, and none
// but the lobby's while the server is in its lobby.
bool acceptClientPhase(int32_t phase);
// The message is a goodbye: its first '?' is followed by '~'.
bool isGoodbye(const char* text, size_t length);

// "?#X..Y..Z..R..A..P..M.." then the held buttons, the events and "!!!".
void composeClientMessage(std::string& out, const PlayerObj& ship, uint8_t buttons, const std::string& events);
// The header fields and the "!" that ends them (without the leading "?").
void composeServerHeader(std::string& out);
int32_t lobbyModeCode(int32_t mode, int32_t variant);
// "?" header events ":" records "!!"; returns the position of the ':'.
size_t composeServerMessage(std::string& out, const std::string& header, const std::string& events,
                            const std::string& records);

// Deflates (level 6) into dst. When it does not fit: kZlibBufferError and
// dstLength the full compressed length; otherwise 0 and the length.
int compressMessage(const void* src, size_t srcLength, void* dst, size_t& dstLength);

// Compresses a server message into at most `budget` bytes, splitting it at a
// record's end when it does not fit; what is left goes to `remainder`, sent
// next tick as "?!:" + remainder. `colon` is the position of the records' ':'.
// A part that makes progress is always produced, even above the budget.
void fitMessage(const std::string& message, size_t colon, int32_t budget, std::vector<uint8_t>& out,
                std::string& remainder);
// The same, for a message composed by composeServerMessage or a continuation.
void fitMessage(const std::string& message, int32_t budget, std::vector<uint8_t>& out, std::string& remainder);

// The client's whole reading of an inflated server message: header, events
// and records (the caller holds worldLock).
void readServerMessage(const char* text, size_t length);

// The server's reading of a client message (the caller holds worldLock).
void parseClientMessage(const char* text, size_t length);
// The client's reading of a server message, in this order.
void parseServerHeader(const char* text, size_t length);
void parseServerEvents(const char* text, size_t length);
// Where the records start: just after the ':' that ends the events (the
// length when there is none). Chat text may hold ':' of its own.
size_t serverRecordsStart(const char* text, size_t length);
// Raises a sound request from the server: ids 1 to kSoundRequestCount, others ignored.
void raiseSoundRequest(int32_t id);
// Read from the first letter after the event mark; return the position of the
// closing "!" (or the length).
size_t parseExplosionEvent(const char* text, size_t length, size_t pos);
size_t parseCameraEvent(const char* text, size_t length, size_t pos);

// The event writers (each takes netEventMutex unless said otherwise).
// Only on a server: "*X..Y..[Z..]T..!".
void sendExplosionEvent(float x, float y, float z, int32_t kind);
// Only on a server in play; the camera fields changed since the last one. The
// caller holds netEventMutex.
void sendCameraEvent();
// Forgets the camera last sent, so a new client gets all of it.
void resetCameraEvent();
// Sends a chat line to the peer with the "Server: " or "Client: " prefix.
void sendChatText(const char* text);
// Tells the client that its ship fired a charge (1) or super charge (2) bolt.
void sendKnockbackEvent(int32_t kind);
// Tells the client that a laser shot made a Double Chain.
void sendDoubleChainEvent();

// The camera fields last sent (x, y, z, rotX, rotY, rotZ), floored.
extern float lastSentCamera[6];
