#include "net/message_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "net/protocol.h"

int32_t peerSilenceMs = kPeerSilenceMs;

namespace {

constexpr size_t kFirstInflateSize = 8192;

bool isNumberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// The message closes with "!!" at pos (the client writes "!!!": a third '!'
// that has arrived goes with it, one still on its way reads as nothing).
size_t closedAt(const char* text, size_t length, size_t pos) {
  return pos + 2 < length && text[pos + 2] == '!' ? pos + 3 : pos + 2;
}

// A goodbye ("?~!!") is read at its '~' and ends at the "!!" after it.
size_t goodbyeLength(const char* text, size_t length, size_t tilde) {
  for (size_t pos = tilde + 1; pos + 1 < length; ++pos)
    if (text[pos] == '!' && text[pos + 1] == '!') return closedAt(text, length, pos);
  return 0;
}

}  // namespace

PeerDeadline::PeerDeadline() : end(std::chrono::steady_clock::now() + std::chrono::milliseconds(peerSilenceMs)) {}

int32_t PeerDeadline::remainingMs() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int32_t>(left.count()) : 0;
}

size_t clientMessageLength(const char* text, size_t length) {
  // Up to the ship, as parseClientMessage scans: a goodbye, or "!!" first.
  size_t pos = 0;
  for (; pos < length && text[pos] != '#'; ++pos) {
    if (text[pos] == '~') return goodbyeLength(text, length, pos);
    if (text[pos] != '!') continue;
    if (pos + 1 >= length) return 0;
    if (text[pos + 1] == '!') return closedAt(text, length, pos);
  }
  if (pos >= length) return 0;
  // The fields: a letter and its number each, or a chat text in quotes.
  ++pos;
  while (pos < length) {
    const char letter = text[pos];
    if (letter == '!') {
      if (pos + 1 >= length) return 0;
      if (text[pos + 1] == '!') return closedAt(text, length, pos);
    }
    if (letter == '"') {
      const void* quote = std::memchr(text + pos + 1, '"', length - pos - 1);
      if (!quote) return 0;
      pos = static_cast<size_t>(static_cast<const char*>(quote) - text) + 1;
      continue;
    }
    ++pos;
    while (pos < length && isNumberChar(text[pos])) ++pos;
  }
  return 0;
}

void ClientMessageStream::append(const char* data, size_t length) { bytes.append(data, length); }

size_t ClientMessageStream::wholeLength() const {
  return clientMessageLength(bytes.data(), std::min(bytes.size(), kMaxClientMessage));
}

bool ClientMessageStream::overlong() const { return bytes.size() >= kMaxClientMessage && wholeLength() == 0; }

bool ClientMessageStream::begun() const { return bytes.find_first_not_of('!') != std::string::npos; }

void ClientMessageStream::dropWhole() { bytes.erase(0, wholeLength()); }

struct ServerMessageStream::Inflater {
  z_stream stream{};
  bool ready = false;
};

ServerMessageStream::ServerMessageStream() : inflater(new Inflater), out(kFirstInflateSize, '\0') {
  inflater->ready = inflateInit(&inflater->stream) == Z_OK;
  if (!inflater->ready) state = SMS_BROKEN;
}

ServerMessageStream::~ServerMessageStream() {
  if (inflater->ready) inflateEnd(&inflater->stream);
}

ServerMessageStream::Status ServerMessageStream::feed(const void* bytes, size_t length) {
  if (state != SMS_MORE) return state;
  if (length == 0) return state;
  started = true;
  z_stream& z = inflater->stream;
  z.next_in = static_cast<Bytef*>(const_cast<void*>(bytes));
  z.avail_in = static_cast<uInt>(length);
  for (;;) {
    if (produced == out.size()) {
      // Doubling, as the buffer always grew; one byte past the cap tells a text beyond it.
      out.resize(std::min(out.size() * 2, kMaxInflatedSize + 1), '\0');
    }
    z.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
    z.avail_out = static_cast<uInt>(out.size() - produced);
    const int result = inflate(&z, Z_NO_FLUSH);
    produced = out.size() - z.avail_out;
    if (produced > kMaxInflatedSize) return state = SMS_TOO_LARGE;
    if (result == Z_STREAM_END) {
      kept.insert(kept.end(), z.next_in, z.next_in + z.avail_in);
      return state = SMS_WHOLE;
    }
    if (result != Z_OK && result != Z_BUF_ERROR) return state = SMS_BROKEN;
    if (z.avail_out == 0) continue;  // more room
    if (z.avail_in == 0) return state;  // the rest is still on its way
    return state = SMS_BROKEN;  // zlib stopped with input and room left
  }
}

ServerMessageStream::Status ServerMessageStream::next() {
  if (!inflater->ready || state == SMS_BROKEN || state == SMS_TOO_LARGE) return state;
  inflateReset(&inflater->stream);
  produced = 0;
  state = SMS_MORE;
  started = false;
  std::vector<unsigned char> rest;
  rest.swap(kept);
  return feed(rest.data(), rest.size());
}
