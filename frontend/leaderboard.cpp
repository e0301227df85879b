/*
 * Builds the web addresses that upload a run's score under a salted MD5 key or fetch a category's
 * list, and hands each to an external command-line client that writes the reply to a file. Until
 * usable settings have been loaded, a request still resets its answer file but starts no client.
 * Starting a request does not wait for the reply; the file is read separately as a bounded list of
 * lines. The MD5 functions work on one context in the order init, update, final, and md5Hex wraps
 * that sequence for the upload key.
 */
#include "frontend/leaderboard.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "core/clamp.h"
#include "frontend/high_scores.h"
#include "frontend/online_name.h"
#include "platform/system/sys_process.h"
#include "platform/system/sys_time.h"
#include "world/game_setup.h"
#include "world/players.h"

const char* const kUploadAnswerFile = "LBupload.dat";
const char* const kScoresAnswerFile = "LBscores.dat";
const char* const kLeaderboardConfigFile = "nx2leaderboard.cfg";
const char* const kHttpClientPath = "Data/curl";

LeaderboardConfig leaderboardConfig;

namespace {

constexpr size_t kConfigValueMax = 200;
constexpr size_t kSaltMax = 64;
// A client still running after this is stuck: the next request ends it.
const char* const kClientTimeLimit = "20";
// No answer of ours comes near this; more is not read.
const char* const kClientSizeLimit = "1048576";
constexpr int kKillWaitMs = 200;  // a killed child is gone in far less
constexpr int64_t kCountsPerMs = 10000;  // sysSleep counts 100 ns

// One client per answer file, so a newer request can end an older one.
SysProcess* uploadClient = nullptr;
SysProcess* scoresClient = nullptr;

// Accepts bytes 0x20 to 0x7e, with the space itself optional. An empty text passes, so a caller
// that needs content has to test for it.
bool printableAscii(const std::string& text, bool allowSpace) {
  for (const char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u > 0x7e || u < 0x20 || (!allowSpace && u == 0x20)) return false;
  }
  return true;
}

// Searching backwards from position 0 can only match at the start, so these are prefix tests, and
// they take the scheme in lower case only.
bool usableBaseAddress(const std::string& address) {
  const bool http = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
  return http && address.size() <= kConfigValueMax && printableAscii(address, false);
}

bool usableSalt(const std::string& salt) {
  return !salt.empty() && salt.size() <= kSaltMax && printableAscii(salt, true);
}

// Ends our own client still writing `answerFile`, so an older answer cannot land later.
void endClient(SysProcess*& client) {
  if (!client) return;
  sysKillProcess(client);
  // Polls about once a millisecond (10000 counts of 100 ns), at most 200 times, so a child that
  // will not end delays the caller by a bounded time. The handle is released either way.
  for (int waited = 0; waited < kKillWaitMs && sysProcessRunning(client); ++waited)
    sysSleep(kCountsPerMs);
  sysReleaseProcess(client);
  client = nullptr;
}

bool writePlaceholder(const char* path) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool ok = std::fwrite("empty", 1, 5, file) == 5;
  // The close stands first in the expression so that it runs even after a failed write. Its result
  // counts too, because buffered bytes may only be written out then.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

void startRequest(SysProcess*& client, const char* answerFile, const std::string& url) {
  // The old client has to end before the placeholder is written, or it could still overwrite it.
  endClient(client);
  // Without the placeholder a stale answer would read as this request's.
  if (!writePlaceholder(answerFile)) return;
  // Tested after the placeholder is written, so an unconfigured request leaves "empty" behind
  // instead of an earlier answer.
  if (!leaderboardConfigured()) return;
  const std::vector<std::string> arguments = httpClientArguments(url, answerFile);
  // These pointers refer into the strings of `arguments`, which must stay alive and unchanged
  // until the process has been started. The null marks the end of the list.
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  client = sysStartProcess(kHttpClientPath, argv.data());
}

// n must be 1 to 31, since shifting a 32-bit value by 32 is undefined; the shift table holds 4 to
// 23.
inline uint32_t rotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

bool leaderboardConfigured() { return !leaderboardConfig.baseAddress.empty() && !leaderboardConfig.salt.empty(); }

bool loadLeaderboardConfigFrom(const char* path) {
  // Cleared first, so a failed load switches requests off instead of keeping the previous
  // settings.
  leaderboardConfig = {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  LeaderboardConfig read;
  std::string line;
  for (int n = 0; n < 64 && std::getline(in, line); ++n) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Splits at the first equals sign, so "salt=a=b" gives the value "a=b". Nothing is trimmed,
    // and a repeated name takes its last value.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string name = line.substr(0, equals), value = line.substr(equals + 1);
    if (name == "server") read.baseAddress = value;
    if (name == "salt") read.salt = value;
  }
  if (!usableBaseAddress(read.baseAddress) || !usableSalt(read.salt)) {
    std::fprintf(stderr, "nyxarion2: %s needs a server=http(s)://... line and a salt= line\n", path);
    return false;
  }
  leaderboardConfig = read;
  return true;
}

void loadLeaderboardConfig() { loadLeaderboardConfigFrom(kLeaderboardConfigFile); }

std::string intToString(int32_t value) { return std::to_string(value); }

// The stored length is clamped to 0..kOnlineNameMax before it is used to index onlineName.
std::string onlineNameText() {
  std::string name;
  const int32_t length = onlineNameLength < 0 ? 0 : (onlineNameLength > kOnlineNameMax ? kOnlineNameMax : onlineNameLength);
  for (int32_t i = 0; i < length; ++i) name += letterCodeDisplayChar(onlineName[i]);
  return name;
}

int32_t uploadScoreValue() { return truncToInt(runScore()); }

// The digest covers name, score, category and salt in this order with nothing between them;
// another order would give another key.
std::string uploadKey(const std::string& name, const std::string& score, const std::string& category,
                      const std::string& salt) {
  return md5Hex(name + score + category + salt);
}

// The same three strings go into the key and the parameters, so both describe one request. The
// salt enters only the digest and is not sent itself.
std::string uploadUrl() {
  const std::string name = onlineNameText();
  const std::string score = intToString(uploadScoreValue());
  const std::string category = intToString(scoreCategory);
  return leaderboardConfig.baseAddress + "/leaderboards/new_score.php?key=" +
         uploadKey(name, score, category, leaderboardConfig.salt) + "&name=" + name + "&score=" + score +
         "&category=" + category;
}

std::string scoresUrl() {
  return leaderboardConfig.baseAddress + "/leaderboards/get_score_raw.php?category=" + intToString(scoreCategory);
}

// With --fail, curl writes no body for an HTTP error status, so an error page does not end up as
// the answer.
std::vector<std::string> httpClientArguments(const std::string& url, const char* answerFile) {
  // -q first: no curlrc changes the request; --url: the address is never an option.
  return {kHttpClientPath, "-q",           "--silent",      "--fail",     "--proto", "=http,https",
          "--max-time",    kClientTimeLimit, "--max-filesize", kClientSizeLimit, "-o", answerFile,
          "--url",         url};
}

void uploadScore() { startRequest(uploadClient, kUploadAnswerFile, uploadUrl()); }

void requestWorldScores() { startRequest(scoresClient, kScoresAnswerFile, scoresUrl()); }

// Has to run before the first update, because the context's members have no initial values.
void md5Init(Md5Context& context) {
  context.state[0] = 0x67452301u;
  context.state[1] = 0xefcdab89u;
  context.state[2] = 0x98badcfeu;
  context.state[3] = 0x10325476u;
  context.bitCount = 0;
  std::memset(context.buffer, 0, sizeof context.buffer);
  std::memset(context.digest, 0, sizeof context.digest);
  context.hex[0] = '\0';
}

// Builds words low byte first whatever the host's byte order: 01 02 03 04 becomes 0x04030201.
// Trailing bytes that do not fill a word are ignored.
void md5Decode(uint32_t* output, const uint8_t* input, size_t length) {
  for (size_t i = 0, j = 0; j + 3 < length; ++i, j += 4)
    output[i] = static_cast<uint32_t>(input[j]) | (static_cast<uint32_t>(input[j + 1]) << 8) |
                (static_cast<uint32_t>(input[j + 2]) << 16) | (static_cast<uint32_t>(input[j + 3]) << 24);
}

void md5Transform(uint32_t state[4], const uint8_t block[64]) {
  static const uint32_t kSine[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
  static const int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
  uint32_t x[16];
  md5Decode(x, block, 64);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    uint32_t f;
    int k;
    // Each round of 16 steps has its own mixing function and its own order of visiting the block's
    // words; round 1 starts at words 1, 6, 11.
    switch (round) {
      case 0: f = (b & c) | (~b & d); k = i; break;
      case 1: f = (b & d) | (c & ~d); k = (5 * i + 1) % 16; break;
      case 2: f = b ^ c ^ d; k = (3 * i + 5) % 16; break;
      default: f = c ^ (b | ~d); k = (7 * i) % 16; break;
    }
    // Computed before the four variables move along, because it needs their old values.
    const uint32_t next = b + rotateLeft(a + f + kSine[i] + x[k], kShift[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // Adding to the old state, not replacing it, chains this block to the ones before.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

void md5Update(Md5Context& context, const uint8_t* bytes, size_t length) {
  // The bit count also tells how full the buffer is, so it is read before being raised: after 70
  // bytes, 6 are waiting. Input may therefore arrive in pieces of any size.
  size_t used = static_cast<size_t>((context.bitCount >> 3) & 63);
  context.bitCount += static_cast<uint64_t>(length) << 3;
  for (size_t i = 0; i < length; ++i) {
    context.buffer[used++] = bytes[i];
    if (used == 64) {
      md5Transform(context.state, context.buffer);
      used = 0;
    }
  }
}

void md5Final(Md5Context& context) {
  uint8_t lengthBytes[8];
  // The length is saved before padding, since md5Update counts the padding bytes too.
  for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<uint8_t>(context.bitCount >> (8 * i));
  const size_t used = static_cast<size_t>((context.bitCount >> 3) & 63);
  // Fills up to 56 bytes modulo 64, leaving 8 for the length. With 3 bytes used it adds 53; with
  // 60 it adds 60 and runs into another block. The result is 1 to 64, so the 0x80 marker is always
  // included and `pad` is large enough.
  const size_t padding = used < 56 ? 56 - used : 120 - used;
  uint8_t pad[64] = {0x80};
  md5Update(context, pad, padding);
  md5Update(context, lengthBytes, 8);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) context.digest[4 * i + j] = static_cast<uint8_t>(context.state[i] >> (8 * j));
  // Each call writes two digits and a terminator that the next call overwrites; the last one lands
  // in hex[32].
  for (int i = 0; i < 16; ++i) std::snprintf(context.hex + 2 * i, 3, "%02x", context.digest[i]);
}

std::string md5Hex(const std::string& text) {
  Md5Context context;
  md5Init(context);
  md5Update(context, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  md5Final(context);
  return context.hex;
}

AnswerLines readAnswerFile(const char* path) {
  AnswerLines answer;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return answer;
  answer.opened = true;
  std::string line;
  bool lineEnded = false;
  // An int, so that EOF stays distinct from the byte 0xff.
  int c;
  while (answer.lines.size() < kAnswerLinesMax) {
    line.clear();
    lineEnded = false;
    while ((c = std::fgetc(file)) != EOF) {
      if (c == '\n') {
        lineEnded = true;
        break;
      }
      // The rest of an overlong line is read but dropped, so the next read starts at the next
      // line. With 256 characters and a CR, the CR is the 257th and is removed below, and nothing
      // is cut.
      if (line.size() <= kAnswerLineMax) line += static_cast<char>(c);  // one over: a CR may end it
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kAnswerLineMax) line.resize(kAnswerLineMax);
    const bool first = answer.lines.empty();
    if (!first) ++answer.readsAfterFirst;
    if (first) answer.firstLineEnded = lineEnded;
    // A read that met the end with nothing in it is counted, not kept.
    if (lineEnded || !line.empty() || first) answer.lines.push_back(line);
    if (!lineEnded) break;
  }
  std::fclose(file);
  return answer;
}
