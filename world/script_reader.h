// The number reader of the game's text scripts: whitespace-separated numbers
// read one at a time, in the "C" locale whatever the process locale is.
#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// What a reader dropped or could not read: the script linter prints them,
// the game says them on standard error (sayScriptNotes).
struct ScriptNote {
  std::string file;
  int line = 0;
  std::string text;
};
using ScriptNotes = std::vector<ScriptNote>;

// Says on standard error what a reader dropped in play, in the linter's words.
// A looping script is read again and again, and every run reads its level
// anew: each note is said once a session, and no more than a few per file.
void sayScriptNotes(const ScriptNotes& notes);
// Forgets what was said, as a new session would (the tests play many in one process).
void forgetSaidScriptNotes();

class ScriptReader {
 public:
  explicit ScriptReader(std::istream& in);

  // A decimal number: digits with an optional sign, point and exponent. False
  // at the end of the file or at text that is not a finite number; from then
  // on every read fails.
  bool readFloat(float& out);
  // A whole number (digits with an optional sign) within 32 bits. A number
  // with a decimal point is not one: reading it here would split it in two.
  bool readInt(int32_t& out);
  // Any run of text without whitespace (a word of a dialogue line). A word
  // longer than the reader keeps fails like text that is no number.
  bool readWord(std::string& out);

  bool atEnd() const { return state == RS_END; }
  // Stopped at text that is not the kind of number asked for.
  bool stoppedOnText() const { return state == RS_TEXT; }
  // The line of the last token read (1 = the first line) and its text.
  int line() const { return tokenLine; }
  const std::string& lastToken() const { return token; }

 private:
  enum ReadState { RS_OK, RS_END, RS_TEXT };
  bool nextToken();

  std::istream& in;
  std::string token;
  int currentLine = 1;
  int tokenLine = 0;
  ReadState state = RS_OK;
};

// The whole-number and decimal forms the reader accepts, for a single token.
bool parseScriptInt(const std::string& text, int32_t& out);
bool parseScriptFloat(const std::string& text, float& out);
