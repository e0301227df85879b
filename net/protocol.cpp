/*
 * Turns game state into the text exchanged by server and client, and applies received text to the
 * game's globals. On the way out, header, events and records are joined into one message and
 * deflated; when the result is over the tick's budget, it is cut and the rest is kept for later.
 * On the way in, a field is a letter and a number read through the shared numberParser, so its
 * value must be taken before the next field is read. One event walk serves two purposes: applying
 * effects, or only measuring where the records begin.
 */
#include "net/protocol.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

#include "audio/sound.h"
#include "net/replicas.h"
#include "net/state.h"
#include "platform/input.h"
#include "render/layout.h"
#include "render/scroller.h"
#include "world/cutscenes.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/messages.h"
#include "world/players.h"
#include "world/shake.h"
#include "world/ship_control.h"

NumberParser numberParser;
// Zero counts as already sent, so until resetCameraEvent runs, a camera field that floors to 0 is
// left out of the event.
float lastSentCamera[6] = {};

namespace {

// The integer part stops growing here, so no reading is ever infinite.
constexpr float kMaxMagnitude = 1e30f;
// Past this many places the place value is 0 in single precision anyway.
constexpr int32_t kMaxPlaces = 64;
constexpr int kLastSoundId = kSoundRequestCount;
constexpr int32_t kShipClassMax = kShipClassCount - 1;
constexpr int32_t kMaxBandwidthCode = 15;
// Kill counts from the server stay far below where the HUD's quota
// arithmetic (kills per stage times the stage, minus the kills) could overflow.
constexpr int32_t kMaxPeerKillCount = 1 << 24;
// Where a peer's ship, explosion or camera can be: the play area with room for
// the fly-ins, the parked ships and the cutscene tracks; beyond it collisions,
// particles and drawing would meet values they cannot square.
constexpr float kMaxPeerPosition = 1000.0f;
constexpr size_t kScratchSize = 4096;

bool at(const char* text, size_t length, size_t pos, char c) { return pos < length && text[pos] == c; }
// A single '!' closes a header or an event; only two in a row end the message, so loops must test
// for the pair before stepping over one.
bool endsHere(const char* text, size_t length, size_t pos) {
  return at(text, length, pos, '!') && at(text, length, pos + 1, '!');
}

// Reads a field's number after its letter at pos; returns the next position.
size_t readField(const char* text, size_t length, size_t pos) {
  // The letter is skipped even when no number follows, so a loop built on this advances by at
  // least one character on any input.
  return readNumber(numberParser, text, length, pos + 1);
}

// The position of the next '"' from pos, or the length.
size_t closingQuote(const char* text, size_t length, size_t pos) {
  const void* found = pos < length ? std::memchr(text + pos, '"', length - pos) : nullptr;
  return found ? static_cast<size_t>(static_cast<const char*>(found) - text) : length;
}

// Posts the chat text from pos to the next '"'; returns the position after it.
size_t readChat(const char* text, size_t length, size_t pos, bool post) {
  // An unclosed quote takes the rest of the text as the line and returns the length, which ends
  // the caller's loop. With post off the text is still stepped over, so a dropped line is not read
  // as events.
  const size_t end = closingQuote(text, length, pos);
  if (post) postMessage(std::string(text + pos, end - pos).c_str(), kMessageLife);
  return end < length ? end + 1 : length;
}

// The client's message names only the buttons that are held, so a release is known by absence: all
// four are cleared before each message's V fields are read.
void clearRemoteButtons() {
  ControlState& remote = playerControls[2];
  remote.fire1 = remote.fire2 = remote.fire3 = remote.pause = false;
}

void setRemoteButton(int32_t which) {
  ControlState& remote = playerControls[2];
  switch (which) {
    case 1: remote.fire1 = true; break;
    case 2: remote.fire2 = true; break;
    case 3: remote.fire3 = true; break;
    case 4: remote.pause = true; break;
    default: break;
  }
}

int32_t clampShipClass(int32_t c) { return c < 0 ? 0 : (c > kShipClassMax ? kShipClassMax : c); }

float clampPosition(float v) {
  return v < -kMaxPeerPosition ? -kMaxPeerPosition : (v > kMaxPeerPosition ? kMaxPeerPosition : v);
}

// A turn of any size draws as the same turn within one revolution.
float wrapRotation(float v) { return std::fmod(v, 360.0f); }

bool isTickRateStep(int32_t rate) { return rate == 20 || rate == 30 || rate == 60; }

// The header's extent: the position of its first field, and whether it is empty.
bool findHeader(const char* text, size_t length, size_t& first) {
  size_t p = 0;
  while (p < length && text[p] != '?' && text[p] != '!') ++p;
  // Both "?!" and a '!' ahead of any '?' mean there is no header, and first is then left
  // unwritten. A continuation, "?!:" and records, takes this path.
  if (p >= length || text[p] == '!' || at(text, length, p + 1, '!')) return false;
  first = p + 1;
  return true;
}

void applyLobbyMode(int32_t code) {
  switch (code) {
    case LM_CLASSIC_A: gameMode = GM_CLASSIC; modeVariant = 0; break;
    case LM_ENHANCED: gameMode = GM_ENHANCED; modeVariant = 0; break;
    case LM_MISSION: gameMode = GM_MISSION; modeVariant = 0; break;
    case LM_CLASSIC_B: gameMode = GM_CLASSIC; modeVariant = 1; break;
    case LM_BLITZ: gameMode = GM_ENHANCED; modeVariant = 1; break;
    default: break;  // they would index the progress and score tables
  }
}

void applyLobbyDifficulty(int32_t code) {
  // Turbo travels as a code of its own but is stored as Pilot plus netTurbo. The two globals
  // change together, and an unknown code leaves both as they were.
  if (code == DIFF_TURBO_CODE) {
    difficulty = DIFF_PILOT;
    netTurbo = 1;
  } else if (code >= DIFF_TRAINING && code <= DIFF_VETERAN) {
    difficulty = code;
    netTurbo = 0;
  }
}

void applyHeaderField(char letter) {
  const int32_t n = numberParser.integer();
  const bool client = netMode == NM_CLIENT;
  switch (letter) {
    case '_': if (isPeerPhase(n)) netPhase = n; break;
    case '`': if (isTickRateStep(n)) tickRate = n; break;
    // The code counts steps of 10000 and is clamped before the multiplication: 0 becomes 1 and
    // gives 10000, 99 becomes 15 and gives 150000.
    case 'b': bandwidth = (n < 1 ? 1 : (n > kMaxBandwidthCode ? kMaxBandwidthCode : n)) * 10000; break;
    // From here on the fields describe the game being played, which the server owns, so they take
    // effect only on a client.
    case '<': if (client) applyLobbyMode(n); break;
    case '>': if (client) applyLobbyDifficulty(n); break;
    case '{': if (client) environment = n; break;
    case '/': if (client) killCount = n < 0 ? 0 : (n > kMaxPeerKillCount ? kMaxPeerKillCount : n); break;
    case ',': if (client) scrollingScenery = n == 1 ? 1 : 0; break;
    default: break;
  }
}

// Reads and drops fields up to the "!" that ends an event; returns its position.
size_t skipFields(const char* text, size_t length, size_t pos) {
  while (pos < length && text[pos] != '!') pos = readField(text, length, pos);
  return pos;
}

// Per-message limits on what a peer can make us do.
struct EventBudget {
  int explosions = kMaxExplosionsPerMessage;
  int chats = kMaxChatLinesPerMessage;
  int sounds = kMaxSoundsPerMessage;
};

void applyKnockback(int32_t kind) {
  PlayerObj& ship = playerMng.players[1];
  ship.moveRecovery = kind;
  if (kind == 1) ship.knockback = 0.25f;
  if (kind == 2) ship.knockback = 0.4f;
}

// One event at pos (its mark); returns the position after it. Effects only
// when `apply` is set: the same walk finds where the records start.
size_t readEvent(const char* text, size_t length, size_t pos, bool apply, EventBudget& budget) {
  const char mark = text[pos];
  // A mark without a number, such as 'c', gives n = 0 and next = pos + 1. For chat, next is the
  // first character of the text, because the "Server: " prefix starts with a letter and the number
  // reader refuses it.
  const size_t next = readField(text, length, pos);
  const int32_t n = numberParser.integer();
  switch (mark) {
    case '"': {
      const bool post = apply && budget.chats > 0;
      if (post) --budget.chats;
      return readChat(text, length, next, post);
    }
    case '*':
      // Over the budget the event is skipped, not left unread: the walk has to land on the same
      // closing '!' whether or not the explosion is spawned.
      if (!apply || budget.explosions <= 0) return skipFields(text, length, pos + 1);
      --budget.explosions;
      return parseExplosionEvent(text, length, pos + 1);
    case '|':
      if (!apply) return skipFields(text, length, pos + 1);
      return parseCameraEvent(text, length, pos + 1);
    default: break;
  }
  // The remaining marks carry at most one number, so next is already the end of the event and a
  // measuring walk can stop here.
  if (!apply) return next;
  switch (mark) {
    case '^':
      if (budget.sounds > 0) {
        --budget.sounds;
        raiseSoundRequest(n);
      }
      break;
    case 'c': playerMng.players[0].chainHit = 2; break;
    case 'h': startScreenShakeFromPeer(); break;
    case 'r': startPeerShipFlyIn(); break;
    case 's': applyPeerCutsceneSkip(); break;
    case '[':
    case ';': applyKnockback(n); break;
    default: break;
  }
  return next;
}

// Walks the events after the header; returns the position of the ':' or "!!"
// that ends them.
size_t walkEvents(const char* text, size_t length, bool apply) {
  size_t pos = 0;
  if (!findHeader(text, length, pos)) return length;
  while (pos < length && text[pos] != '!') ++pos;  // the header's end
  if (pos < length) ++pos;
  EventBudget budget;
  while (pos < length && text[pos] != ':' && !endsHere(text, length, pos)) {
    // Left over from an explosion or camera event, whose readers stop on their closing '!' instead
    // of after it.
    if (text[pos] == '!') {
      ++pos;
      continue;
    }
    pos = readEvent(text, length, pos, apply, budget);
  }
  return pos;
}

// The shortest cut that still makes progress, when none fits the budget.
size_t progressCut(const std::string& message, size_t colon) {
  // Cutting a continuation at its ':' would send no record and leave the same remainder for every
  // later tick. It is cut after its first record instead; any other message still has its header
  // and events to deliver, so the ':' is far enough.
  const bool continuation = colon == 2 && message.compare(0, 3, "?!:") == 0;
  if (!continuation) return colon;
  const size_t bang = message.find('!', colon + 1);
  return bang == std::string::npos ? message.size() : bang;
}

bool compressPart(const std::string& part, int32_t budget, std::vector<uint8_t>& out, bool force) {
  out.resize(static_cast<size_t>(budget));
  size_t size = out.size();
  int status = compressMessage(part.data(), part.size(), out.data(), size);
  // On overflow compressMessage has put the full compressed length in size, so the second attempt
  // has exactly the room it needs. Without force the caller tries a shorter part instead.
  if (status == kZlibBufferError && force) {
    out.resize(size);
    status = compressMessage(part.data(), part.size(), out.data(), size);
  }
  if (status != kZlibOk) return false;
  out.resize(size);
  return true;
}

void cutAt(const std::string& message, size_t p, std::string& part, std::string& remainder) {
  if (p >= message.size()) {
    part = message;
    remainder.clear();
    return;
  }
  // The character at p is dropped and replaced by "!!!": one closes the record, two end the
  // message. "?_2!:A1!B2!!!" cut at 7 gives the part "?_2!:A1!!!" and the remainder "B2!!!", which
  // already carries its own ending.
  part.assign(message, 0, p);
  part += "!!!";
  remainder.assign(message, p + 1, std::string::npos);
}

}  // namespace

void NumberParser::reset() {
  value = 0.0f;
  places = 0;
  negative = 0;
  placeValue = 1.0f;
}

bool NumberParser::feedChar(char c) {
  const bool digit = c >= '0' && c <= '9';
  if (!digit && c != '-' && c != '.') return false;
  if (places == 0) {
    if (digit) {
      value = value * 10.0f + static_cast<float>(c - '0');
      if (value > kMaxMagnitude) value = kMaxMagnitude;
    } else if (c == '-') {
      // A minus is accepted anywhere before the point and only sets the flag; value itself stays
      // non-negative, and the sign is applied when the number is taken.
      negative = 1;
    } else {
      places = 1;
    }
    return true;
  }
  // Past the limit characters are still accepted, so a long tail of digits is consumed as part of
  // this number and not taken for the next field, while places stops counting.
  if (places <= kMaxPlaces) {
    placeValue *= 0.1f;
    if (digit) value += static_cast<float>(c - '0') * placeValue;
    ++places;
  }
  return true;
}

float NumberParser::decimal() const { return negative ? -value : value; }

int32_t NumberParser::integer() const {
  const float t = std::trunc(value);
  // The float constant rounds up to 2147483648, so anything that reaches the cast fits. Saturating
  // at INT32_MAX also means the negation below cannot overflow; the lowest result is -2147483647.
  const int32_t magnitude = t >= 2147483647.0f ? INT32_MAX : static_cast<int32_t>(t);
  return negative ? -magnitude : magnitude;
}

size_t readNumber(NumberParser& parser, const char* text, size_t length, size_t pos) {
  parser.reset();
  while (pos < length && parser.feedChar(text[pos])) ++pos;
  return pos;
}

bool isLobbyPhase(int32_t phase) { return phase == NP_LOBBY || phase == NP_GAME_OVER; }

bool isPeerPhase(int32_t phase) { return phase >= NP_LOBBY && phase <= NP_PAUSED; }

bool acceptClientPhase(int32_t phase) {
  // Only the server's own start leaves its lobby; a client's phase there is
  // stale or made up, and would cost the host its lobby at the next goodbye.
  return isPeerPhase(phase) && (netPhase != NP_LOBBY || phase == NP_LOBBY);
}

bool isGoodbye(const char* text, size_t length) {
  // The length test keeps memchr from being called for an empty message, whose pointer may be
  // null.
  const void* found = length ? std::memchr(text, '?', length) : nullptr;
  if (!found) return false;
  const size_t p = static_cast<size_t>(static_cast<const char*>(found) - text);
  return at(text, length, p + 1, '~');
}

void composeClientMessage(std::string& out, const PlayerObj& ship, uint8_t buttons, const std::string& events) {
  // parseClientMessage skips ahead to the '#', so the fields must follow it. The V numbers below
  // are the ones setRemoteButton maps back to buttons.
  out = "?#";
  appendLetterDecimal(out, 'X', ship.x, 3);
  appendLetterDecimal(out, 'Y', ship.y, 3);
  appendLetterDecimal(out, 'Z', ship.z, 2);
  appendLetterDecimal(out, 'R', ship.rotX, 1);
  appendLetterDecimal(out, 'A', ship.rotY, 1);
  appendLetterDecimal(out, 'P', ship.rotZ, 1);
  appendLetterInteger(out, 'M', ship.shipClass);
  if (buttons & NB_FIRE1) out += "V1";
  if (buttons & NB_FIRE2) out += "V2";
  if (buttons & NB_FIRE3) out += "V3";
  if (buttons & NB_PAUSE) out += "V4";
  out += events;
  out += "!!!";
}

int32_t lobbyModeCode(int32_t mode, int32_t variant) {
  if (mode == GM_CLASSIC && variant == 1) return LM_CLASSIC_B;
  if (mode == GM_ENHANCED && variant == 1) return LM_BLITZ;
  // Other pairs go out as the mode number itself, so the GM values have to agree with the LM codes
  // that applyLobbyMode reads.
  return mode;
}

void composeServerHeader(std::string& out) {
  // Read once, so the phase written and the set of fields chosen for it agree even if netPhase
  // changes meanwhile. The lobby sends the settings, play sends the running game's state; a tick
  // rate of 30 and a bandwidth of 50000 go out as "`30b5".
  const int32_t phase = netPhase;
  out.clear();
  appendLetterInteger(out, '_', phase);
  if (!isLobbyPhase(phase)) {
    appendLetterInteger(out, '{', environment);
    appendLetterInteger(out, '/', killCount);
    out += scrollingScenery ? ",1" : ",0";
  } else {
    appendLetterInteger(out, '`', tickRate);
    appendLetterInteger(out, 'b', bandwidth / 10000);
    appendLetterInteger(out, '<', lobbyModeCode(gameMode, modeVariant));
    appendLetterInteger(out, '>', difficulty == DIFF_PILOT && netTurbo ? DIFF_TURBO_CODE : difficulty);
  }
  out += '!';
}

size_t composeServerMessage(std::string& out, const std::string& header, const std::string& events,
                            const std::string& records) {
  out = "?";
  out += header;
  out += events;
  // Taken before the ':' is appended, so it is that character's index. Handing it to fitMessage
  // saves a search that chat text could mislead.
  const size_t colon = out.size();
  out += ':';
  out += records;
  out += "!!";
  return colon;
}

int compressMessage(const void* src, size_t srcLength, void* dst, size_t& dstLength) {
  z_stream stream{};
  if (deflateInit(&stream, 6) != Z_OK) return Z_MEM_ERROR;
  stream.next_in = static_cast<Bytef*>(const_cast<void*>(src));
  stream.avail_in = static_cast<uInt>(srcLength);
  stream.next_out = static_cast<Bytef*>(dst);
  stream.avail_out = static_cast<uInt>(dstLength);
  int status = deflate(&stream, Z_FINISH);
  bool overflowed = false;
  unsigned char scratch[kScratchSize];
  // Deflating on into scratch throws the bytes away but lets total_out reach the full length,
  // which fitMessage uses to choose its first cut and compressPart to size its buffer. What dst
  // holds is then only a truncated stream.
  while (status == Z_OK || status == Z_BUF_ERROR) {  // the destination is full: count the rest
    overflowed = true;
    stream.next_out = scratch;
    stream.avail_out = sizeof scratch;
    status = deflate(&stream, Z_FINISH);
  }
  const size_t total = stream.total_out;
  deflateEnd(&stream);
  // On any other failure dstLength keeps the capacity the caller passed in.
  if (status != Z_STREAM_END) return status;
  dstLength = total;
  return overflowed ? kZlibBufferError : kZlibOk;
}

void fitMessage(const std::string& message, size_t colon, int32_t budget, std::vector<uint8_t>& out,
                std::string& remainder) {
  if (budget < 1) budget = 1;
  if (budget > kMaxTickBudget) budget = kMaxTickBudget;
  remainder.clear();
  out.resize(static_cast<size_t>(budget));
  size_t full = out.size();
  const int status = compressMessage(message.data(), message.size(), out.data(), full);
  if (status == kZlibOk) {
    out.resize(full);
    return;
  }
  // Without a ':' there is no place to cut, so the message goes out whole, over the budget if need
  // be.
  if (status != kZlibBufferError || colon >= message.size()) {
    compressPart(message, budget, out, true);
    return;
  }
  const size_t b = static_cast<size_t>(budget);
  // Estimates how many parts are needed and starts at that fraction of the text. With 2500
  // compressed bytes and a budget of 1000, 2500 / 1001 + 1 is 3, so the search starts a third of
  // the way in.
  size_t n = full / (b + 1) + 1;
  if (n < 2) n = 2;
  std::string part;
  // Back from the start point through the records' ends, never before the ':'.
  size_t p = message.rfind('!', message.size() / n);
  // Each round gives up one more record. The ':' is the limit because a '!' before it belongs to
  // the header or an event, and a cut there would put events among the records.
  while (p != std::string::npos && p > colon) {
    cutAt(message, p, part, remainder);
    if (compressPart(part, budget, out, false)) return;
    p = p > 0 ? message.rfind('!', p - 1) : std::string::npos;
  }
  // Not even one record fits beside the header and events, so those go alone and all records wait
  // for the next tick.
  cutAt(message, colon, part, remainder);
  const bool continuation = colon == 2 && message.compare(0, 3, "?!:") == 0;
  if (!continuation && compressPart(part, budget, out, false)) return;
  // Last resort, forced through above the budget: the header and events as a whole, or the first
  // record of a continuation.
  cutAt(message, progressCut(message, colon), part, remainder);
  compressPart(part, budget, out, true);
}

void fitMessage(const std::string& message, int32_t budget, std::vector<uint8_t>& out, std::string& remainder) {
  const size_t start = serverRecordsStart(message.data(), message.size());
  // serverRecordsStart returns the length when it finds no ':', so the character before it is
  // checked. For "?!:" it returns 3 and colon becomes 2, the value by which continuations are
  // recognized.
  const size_t colon = start > 0 && start <= message.size() && message[start - 1] == ':' ? start - 1 : message.size();
  fitMessage(message, colon, budget, out, remainder);
}

void parseClientMessage(const char* text, size_t length) {
  size_t pos = 0;
  while (pos < length && text[pos] != '#') {
    if (text[pos] == '~') {
      netMode = NM_OFF;  // the client said goodbye
      return;
    }
    // A message that ends before any '#' still goes on to release the remote buttons; the field
    // loop then stops at once on the same "!!".
    if (endsHere(text, length, pos)) break;
    ++pos;
  }
  if (pos >= length) return;
  clearRemoteButtons();
  if (text[pos] == '#') ++pos;
  PlayerObj& ship = playerMng.players[1];
  int chats = kMaxChatLinesPerMessage;
  while (pos < length && !endsHere(text, length, pos)) {
    const char letter = text[pos];
    if (letter == '"') {
      // Eight lines are posted; later ones are stepped over so that the fields after them are
      // still read.
      pos = readChat(text, length, pos + 1, chats-- > 0);
      continue;
    }
    pos = readField(text, length, pos);
    const float v = numberParser.decimal();
    const int32_t n = numberParser.integer();
    switch (letter) {
      case 'X': ship.x = clampPosition(v); break;
      case 'Y': ship.y = clampPosition(v); break;
      case 'Z': ship.z = clampPosition(v); break;
      // The sign is kept: 725 becomes 5 and -450 becomes -90.
      case 'R': ship.rotX = wrapRotation(v); break;
      case 'A': ship.rotY = wrapRotation(v); break;
      case 'P': ship.rotZ = wrapRotation(v); break;
      case 'M': ship.shipClass = clampShipClass(n); break;
      case 'V': setRemoteButton(n); break;
      case '_': if (acceptClientPhase(n)) netPhase = n; break;
      case 's': applyPeerCutsceneSkip(); break;
      default: break;
    }
  }
}

void parseServerHeader(const char* text, size_t length) {
  size_t pos = 0;
  if (!findHeader(text, length, pos)) return;
  while (pos < length && text[pos] != '!') {
    // Saved before readField moves pos, since the letter decides how the number is applied.
    const char letter = text[pos];
    pos = readField(text, length, pos);
    applyHeaderField(letter);
  }
}

void parseServerEvents(const char* text, size_t length) { walkEvents(text, length, true); }

size_t serverRecordsStart(const char* text, size_t length) {
  size_t pos = 0;
  if (findHeader(text, length, pos)) {
    // A dry walk, because a plain search would stop inside chat. In the text ?_2!"Server: hi": the
    // ':' at 11 is passed over with the quoted line, the one at 16 ends the events, and 17 is
    // returned.
    pos = walkEvents(text, length, false);
  } else {
    // An empty header: no events, the records follow its ':'.
    const void* found = length ? std::memchr(text, ':', length) : nullptr;
    pos = found ? static_cast<size_t>(static_cast<const char*>(found) - text) : length;
  }
  return at(text, length, pos, ':') ? pos + 1 : length;
}

void raiseSoundRequest(int32_t id) {
  if (id >= 1 && id <= kLastSoundId) requestSound(id);
}

size_t parseExplosionEvent(const char* text, size_t length, size_t pos) {
  // A coordinate missing from the event stays 0, which lets sendExplosionEvent leave out a Z that
  // floors to 0.
  float x = 0.0f, y = 0.0f, z = 0.0f;
  int32_t kind = 0;
  while (pos < length && text[pos] != '!') {
    const char letter = text[pos];
    pos = readField(text, length, pos);
    switch (letter) {
      case 'X': x = clampPosition(numberParser.decimal()); break;
      case 'Y': y = clampPosition(numberParser.decimal()); break;
      case 'Z': z = clampPosition(numberParser.decimal()); break;
      case 'T': kind = numberParser.integer(); break;
      default: break;
    }
  }
  // Kinds above 3 are all spawned as kind 3 with EM_DEBRIS, so spawnExplosion gets no kind above
  // 3.
  if (kind <= 3)
    spawnExplosion(x, y, z, kind, EM_BLAST);
  else
    spawnExplosion(x, y, z, 3, EM_DEBRIS);
  return pos;
}

size_t parseCameraEvent(const char* text, size_t length, size_t pos) {
  // Written in place: the event carries only the fields that changed, and the others must keep
  // their current values.
  Pose& c = cameraPose;
  while (pos < length && text[pos] != '!') {
    const char letter = text[pos];
    pos = readField(text, length, pos);
    const float v = numberParser.decimal();
    switch (letter) {
      case 'X': c.x = clampPosition(v); break;
      case 'Y': c.y = clampPosition(v); break;
      case 'Z': c.z = clampPosition(v); break;
      case 'R': c.rotX = wrapRotation(v); break;
      case 'A': c.rotY = wrapRotation(v); break;
      case 'P': c.rotZ = wrapRotation(v); break;
      default: break;
    }
  }
  return pos;
}

void sendExplosionEvent(float x, float y, float z, int32_t kind) {
  if (netMode != NM_SERVER) return;
  std::string event = "*";
  appendLetterDecimal(event, 'X', x, 2);
  appendLetterDecimal(event, 'Y', y, 2);
  if (floorToPlaces(z, 2) != 0.0f) appendLetterDecimal(event, 'Z', z, 2);
  appendLetterInteger(event, 'T', kind);
  // The number of fields varies, so the reader needs this '!' to know where the explosion ends.
  event += '!';
  sendNetEvent(event.c_str());
}

void sendCameraEvent() {
  if (netMode != NM_SERVER || netPhase == NP_LOBBY) return;
  static const char kLetters[6] = {'X', 'Y', 'Z', 'R', 'A', 'P'};
  const Pose& c = cameraPose;
  const float values[6] = {c.x, c.y, c.z, c.rotX, c.rotY, c.rotZ};
  // Appended directly, not through sendNetEvent, since the caller already holds the mutex. When
  // nothing has changed the event is just "|!", which the reader accepts as no change.
  netEvents += '|';
  for (int i = 0; i < 6; ++i) {
    const float v = floorToPlaces(values[i], 2);
    // Exact comparison works because both sides are floored. It is made against the value last
    // sent, not the last frame's, so a slow drift goes out once it crosses a hundredth.
    if (v == lastSentCamera[i]) continue;
    lastSentCamera[i] = v;
    appendLetterDecimal(netEvents, kLetters[i], v, 2);
  }
  netEvents += '!';
}

void resetCameraEvent() {
  // Equal to nothing: every field goes out in the next camera event.
  for (float& v : lastSentCamera) v = std::nanf("");
}

void sendChatText(const char* text) {
  // One read of netMode serves both the test and the prefix.
  const int32_t mode = netMode;
  if (mode == NM_OFF) return;
  std::string event = mode == NM_SERVER ? "\"Server: " : "\"Client: ";
  event += text;
  // The reader ends the line at the first '"' it meets, so text must not contain one.
  event += '"';
  sendNetEvent(event.c_str());
}

void sendKnockbackEvent(int32_t kind) {
  // No closing '!' is needed: the number ends at the first character the reader refuses, which is
  // the next event's mark or the end of the events.
  std::string event = "[";
  appendInteger(event, kind);
  sendNetEvent(event.c_str());
}

void sendDoubleChainEvent() { sendNetEvent("c"); }

// The header is applied first, so the events already act on the new phase and settings. Both steps
// scan from the start of the text and pass no position between them.
void readServerMessage(const char* text, size_t length) {
  parseServerHeader(text, length);
  parseServerEvents(text, length);
  parseServerRecords(text, length);
}
