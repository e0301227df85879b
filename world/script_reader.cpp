#include "world/script_reader.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <map>
#include <mutex>
#include <set>

namespace {

// No number of ours is near this long; a longer run of text is read past, not kept.
constexpr size_t kMaxTokenLength = 64;

bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Digits, an optional point and an optional exponent: what a script may write.
// from_chars alone would also take "inf", "nan" and hexadecimal forms.
bool looksDecimal(const std::string& text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == text.size();
}

// What has been said of one file this session.
struct FileNotesSaid {
  std::set<std::pair<int, std::string>> said;
  bool more = false;  // the line that the rest is not shown
};

// Scripts are read by whichever thread runs the world; the lines must not mix.
std::mutex notesSaidGuard;
std::map<std::string, FileNotesSaid> notesSaid;

// A file of garbage could give a line for every record.
constexpr size_t kNotesPerFile = 3;

void sayScriptNote(const ScriptNote& note) {
  FileNotesSaid& file = notesSaid[note.file];
  if (file.said.count({note.line, note.text}) != 0) return;
  if (file.said.size() >= kNotesPerFile) {
    if (!file.more)
      std::fprintf(stderr, "nyxarion2: %s has more such faults; they are not shown\n", note.file.c_str());
    file.more = true;
    return;
  }
  file.said.insert({note.line, note.text});
  if (note.line > 0)
    std::fprintf(stderr, "nyxarion2: %s:%d: %s\n", note.file.c_str(), note.line, note.text.c_str());
  else
    std::fprintf(stderr, "nyxarion2: %s: %s\n", note.file.c_str(), note.text.c_str());
}

}  // namespace

void sayScriptNotes(const ScriptNotes& notes) {
  if (notes.empty()) return;
  std::lock_guard<std::mutex> hold(notesSaidGuard);
  for (const ScriptNote& note : notes) sayScriptNote(note);
}

void forgetSaidScriptNotes() {
  std::lock_guard<std::mutex> hold(notesSaidGuard);
  notesSaid.clear();
}

bool parseScriptInt(const std::string& text, int32_t& out) {
  const char* first = text.data();
  const char* const last = text.data() + text.size();
  if (first != last && *first == '+') ++first;
  if (first == last || *first == '+') return false;
  int32_t value = 0;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last) return false;
  out = value;
  return true;
}

bool parseScriptFloat(const std::string& text, float& out) {
  if (!looksDecimal(text)) return false;
  const char* first = text.data();
  const char* const last = text.data() + text.size();
  if (*first == '+') ++first;
  double value = 0.0;
  const auto result = std::from_chars(first, last, value);
  if (result.ptr != last) return false;
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond even a double: far too small reads as zero, far too large is no number of ours.
    const size_t e = text.find_first_of("eE");
    if (e == std::string::npos || e + 1 >= text.size() || text[e + 1] != '-') return false;
    value = 0.0;
  } else if (result.ec != std::errc()) {
    return false;
  }
  const float narrowed = static_cast<float>(value);
  if (!std::isfinite(narrowed)) return false;
  out = narrowed;
  return true;
}

ScriptReader::ScriptReader(std::istream& in) : in(in) {}

bool ScriptReader::nextToken() {
  if (state != RS_OK) return false;
  token.clear();
  int c = in.get();
  while (c != std::char_traits<char>::eof() && isSpace(c)) {
    if (c == '\n') ++currentLine;
    c = in.get();
  }
  if (c == std::char_traits<char>::eof()) {
    state = RS_END;
    return false;
  }
  tokenLine = currentLine;
  bool tooLong = false;
  while (c != std::char_traits<char>::eof() && !isSpace(c)) {
    if (token.size() < kMaxTokenLength)
      token.push_back(static_cast<char>(c));
    else
      tooLong = true;
    c = in.get();
  }
  if (c == '\n') ++currentLine;
  if (tooLong) {
    state = RS_TEXT;
    return false;
  }
  return true;
}

bool ScriptReader::readFloat(float& out) {
  if (!nextToken()) return false;
  if (parseScriptFloat(token, out)) return true;
  state = RS_TEXT;
  return false;
}

bool ScriptReader::readInt(int32_t& out) {
  if (!nextToken()) return false;
  if (parseScriptInt(token, out)) return true;
  state = RS_TEXT;
  return false;
}

bool ScriptReader::readWord(std::string& out) {
  if (!nextToken()) return false;
  out = token;
  return true;
}
