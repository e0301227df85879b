// The world leaderboard's requests: the upload of a run's score and the
// download of one category's list, each answered into a text file by the
// external HTTP client.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

extern const char* const kUploadAnswerFile;  // "LBupload.dat"
extern const char* const kScoresAnswerFile;  // "LBscores.dat"
extern const char* const kLeaderboardConfigFile;  // "nx2leaderboard.cfg", beside the settings
extern const char* const kHttpClientPath;    // "Data/curl"

// The leaderboard server's base address and the salt the server knows too.
// Empty when the configuration file is missing or unusable: then no client
// is ever started.
struct LeaderboardConfig {
  std::string baseAddress;  // scheme and host, e.g. "http://scores.example"
  std::string salt;
};
extern LeaderboardConfig leaderboardConfig;
bool leaderboardConfigured();
// Reads the two named lines "server=" and "salt=" from a configuration file;
// false (and nothing configured) when it is missing or a value is unusable.
bool loadLeaderboardConfigFrom(const char* path);
void loadLeaderboardConfig();

// Starts the upload of the finished run's score (answer in "LBupload.dat").
void uploadScore();
// Starts the download of scoreCategory's list (answer in "LBscores.dat").
void requestWorldScores();

std::string intToString(int32_t value);

// The pieces of an upload.
std::string onlineNameText();   // the online name's characters
int32_t uploadScoreValue();     // the run's score, truncated toward zero and saturated
std::string uploadKey(const std::string& name, const std::string& score, const std::string& category,
                      const std::string& salt);
std::string uploadUrl();        // the whole request address
std::string scoresUrl();

// The client's argument vector for one request (argv[0] first).
std::vector<std::string> httpClientArguments(const std::string& url, const char* answerFile);

// MD5 (RFC 1321).
struct Md5Context {
  uint32_t state[4];
  uint64_t bitCount;
  uint8_t buffer[64];
  uint8_t digest[16];
  char hex[33];  // the digest as lowercase hexadecimal digits
};
void md5Init(Md5Context& context);
void md5Update(Md5Context& context, const uint8_t* bytes, size_t length);
void md5Final(Md5Context& context);
void md5Transform(uint32_t state[4], const uint8_t block[64]);
void md5Decode(uint32_t* output, const uint8_t* input, size_t length);
std::string md5Hex(const std::string& text);

// An answer file read as lines, each cut to a bounded length; a carriage
// return before a line feed is not part of the line.
struct AnswerLines {
  bool opened = false;
  std::vector<std::string> lines;
  // Reads after the first line until one met the end of the file, counted as
  // a line-by-line reader counts them: one more than the lines after the first
  // when the file ends in a line end.
  int32_t readsAfterFirst = 0;
  bool firstLineEnded = false;  // a line end followed the first line
};
constexpr size_t kAnswerLineMax = 256;
constexpr size_t kAnswerLinesMax = 2002;  // a thousand entries of a list, and the first line
AnswerLines readAnswerFile(const char* path);
