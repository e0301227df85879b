// Whole messages out of a TCP stream. A receive may hold a piece of a
// message, or the end of one and the start of the next; the wire carries no
// lengths, so each side finds a message's end by its grammar: the server by
// the client message's closing "!!", the client by the end of the server's
// zlib stream. Both also bound how long a peer may take to send one.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Both sides send every tick in every phase (lobby, play, cutscenes, pause,
// the game-over screens), so a live peer is heard within a tick, a frame
// and a round trip. Two things stretch that wait and must not end the link:
// - an outage of up to 10 s (a Wi-Fi hand-over, a router restarting): TCP
//   retries a lost segment after waits that double from a fraction of a
//   second, so a cut that ends just after one try waits for the next, up to
//   twice the cut's length later, about 21 s for a cut of 10 s;
// - a long frame on either side (a GL context rebuilt, a machine starved of
//   processors), while the main thread holds the world lock that the
//   network thread needs to answer.
// A peer that sends nothing, or does not finish a message it began, for
// this long is gone; it is still dropped within half a minute.
constexpr int32_t kPeerSilenceMs = 25000;
// The limit in force: kPeerSilenceMs in the game, shorter in the tests.
extern int32_t peerSilenceMs;

// Counts peerSilenceMs down from when it is made.
class PeerDeadline {
 public:
  PeerDeadline();
  // Milliseconds left, 0 once it has passed.
  int32_t remainingMs() const;

 private:
  std::chrono::steady_clock::time_point end;
};

// The longest client message the server takes.
constexpr size_t kMaxClientMessage = 4096;

// The length of the whole client message at the start of the text, read as
// the server's parser reads it (a chat text may hold "!!"); 0 while it is
// unfinished. A goodbye ('~' before the ship) ends at the "!!" after it.
size_t clientMessageLength(const char* text, size_t length);

// The server's collection of a client's bytes.
class ClientMessageStream {
 public:
  void append(const char* bytes, size_t length);
  // The length of the whole message at the front, 0 while it is unfinished.
  size_t wholeLength() const;
  // The front message is unfinished and already longer than a message may be.
  bool overlong() const;
  const char* data() const { return bytes.data(); }
  size_t size() const { return bytes.size(); }
  // Some of the next message has arrived (a stray '!' closing the last one
  // is none of it).
  bool begun() const;
  // Drops the front message once it has been read.
  void dropWhole();
  void clear() { bytes.clear(); }

 private:
  std::string bytes;
};

// The client's inflating of the server's messages, one zlib stream each, as
// their bytes arrive; what follows a stream's end begins the next message.
class ServerMessageStream {
 public:
  enum Status { SMS_MORE, SMS_WHOLE, SMS_BROKEN, SMS_TOO_LARGE };

  ServerMessageStream();
  ~ServerMessageStream();
  ServerMessageStream(const ServerMessageStream&) = delete;
  ServerMessageStream& operator=(const ServerMessageStream&) = delete;

  // Inflates received bytes into the message being collected.
  Status feed(const void* bytes, size_t length);
  // Starts the next message with the bytes kept after the last one's end.
  Status next();
  Status status() const { return state; }
  // Some of the message being collected has arrived.
  bool begun() const { return started; }
  // The inflated text (whole once status() is SMS_WHOLE).
  const char* text() const { return out.data(); }
  size_t length() const { return produced; }

 private:
  struct Inflater;
  std::unique_ptr<Inflater> inflater;
  std::vector<char> out;
  size_t produced = 0;
  std::vector<unsigned char> kept;
  Status state = SMS_MORE;
  bool started = false;
};
