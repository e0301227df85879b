#include "platform/settings.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input.h"

namespace {

// A line's text as a note shows it.
constexpr size_t kNoteTextLength = 48;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string trimmed(const std::string& text) {
  size_t start = 0, end = text.size();
  while (start < end && isBlank(text[start])) ++start;
  while (end > start && isBlank(text[end - 1])) --end;
  return text.substr(start, end - start);
}

// The blank-separated words of a line.
std::vector<std::string> wordsOf(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A word that is wholly a number, "-12"; one too large for any setting
// saturates, so that it is out of every range instead of wrapping into one.
bool numberOf(const std::string& word, int64_t& value) {
  size_t i = word[0] == '-' ? 1 : 0;
  if (i == word.size()) return false;
  constexpr int64_t kBeyond = int64_t{1} << 40;
  int64_t magnitude = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    magnitude = std::min(magnitude * 10 + (word[i] - '0'), kBeyond);
  }
  value = word[0] == '-' ? -magnitude : magnitude;
  return true;
}

// Every word of the line as a number; false when one is none.
bool numbersOf(const std::string& line, std::vector<int64_t>& numbers) {
  numbers.clear();
  for (const std::string& word : wordsOf(line)) {
    int64_t value = 0;
    if (!numberOf(word, value)) return false;
    numbers.push_back(value);
  }
  return true;
}

// A line that starts with a number: a row of numbers, if damaged.
bool startsWithNumber(const std::string& line) {
  const std::vector<std::string> words = wordsOf(line);
  int64_t number = 0;
  return !words.empty() && numberOf(words[0], number);
}

// What follows `head` at the start of `text`; false when `text` starts otherwise.
bool afterHead(const std::string& text, const char* head, std::string& rest) {
  const size_t length = std::strlen(head);
  if (text.compare(0, length, head) != 0) return false;
  rest = text.substr(length);
  return true;
}

// The device a word names; false for a word that names none.
bool deviceFromWord(const std::string& word, int32_t& device) {
  if (word == "mouse") {
    device = joystickCount;
    return true;
  }
  for (int n = 0; n <= 8; ++n) {
    if (word == std::to_string(n)) {
      device = n >= 1 && n - 1 < joystickCount ? n - 1 : -1;
      return true;
    }
  }
  return false;
}

// Whether a word names a device at all, whichever joysticks are attached:
// a save places the file's lines by it on the writer's thread.
bool isDeviceWord(const std::string& word) {
  return word == "mouse" || (word.size() == 1 && word[0] >= '0' && word[0] <= '8');
}

std::string deviceWord(int32_t device) {
  if (device == joystickCount) return "mouse";
  return std::to_string(device + 1);
}

// A line as a note quotes it: printable, and short.
std::string quoted(const std::string& text) {
  std::string shown;
  for (size_t i = 0; i < text.size() && i < kNoteTextLength; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
  }
  if (text.size() > kNoteTextLength) shown += "...";
  return "\"" + shown + "\"";
}

std::string writtenEntry(const Setting& entry) {
  std::ostringstream out;
  entry.writeEntry(out);
  return out.str();
}

bool isCommentOrBlank(const std::string& line) {
  const std::string text = trimmed(line);
  return text.empty() || text[0] == '#' || text[0] == ';';
}

// The named entry whose name starts the line (blanks before it aside); -1 when none.
int namedEntryOf(const std::string& line, const SettingsTable& table) {
  size_t start = 0;
  while (start < line.size() && isBlank(line[start])) ++start;
  for (size_t e = 0; e < table.count; ++e) {
    const char* const name = table.entries[e]->name();
    if (*name && line.compare(start, std::strlen(name), name) == 0) return static_cast<int>(e);
  }
  return -1;
}

// The file's lines without their line ends, as far as the reader reads.
std::vector<std::string> linesOf(std::istream& in, bool& cut) {
  std::string text(kSettingsReadLimit + 1, '\0');
  in.read(&text[0], static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  cut = text.size() > kSettingsReadLimit;
  if (cut) {
    // Up to the last whole line.
    const size_t lastEnd = text.rfind('\n', kSettingsReadLimit);
    text.resize(lastEnd == std::string::npos ? 0 : lastEnd);
  }
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string lineNote(size_t index, const std::string& line, const std::string& what) {
  return "line " + std::to_string(index + 1) + " " + quoted(line) + " " + what;
}

constexpr size_t kNoLine = static_cast<size_t>(-1);

// What giving a line to an entry is worth: any number of entries given a line
// of their kind is worth less than one more line read.
int fitWorth(LineFit fit, size_t entryCount) {
  if (fit == LINE_READ) return static_cast<int>(entryCount) + 1;
  return fit == LINE_DAMAGED ? 1 : 0;
}

// Lines given to entries, both taken in their order, as a table of worths:
// worth[i * n + j] of candidate i to entry j. Entry (i, j) of the result, of
// (m + 1) x (n + 1), is the most candidates i.. and entries j.. can be worth.
std::vector<int> bestWorths(const std::vector<int>& worth, size_t m, size_t n) {
  std::vector<int> best((m + 1) * (n + 1), 0);
  for (size_t i = m; i-- > 0;) {
    for (size_t j = n; j-- > 0;) {
      const int w = worth[i * n + j];
      const int given = w > 0 ? w + best[(i + 1) * (n + 1) + j + 1] : 0;
      best[i * (n + 1) + j] = std::max({given, best[(i + 1) * (n + 1) + j], best[i * (n + 1) + j + 1]});
    }
  }
  return best;
}

// The entries without a name take lines among the candidates, both in their
// order: of all the ways to do so, one that reads the most lines and then
// gives the most entries a line of their kind; among those, earlier lines go
// to earlier entries. A stray line among theirs thus shifts none of them.
void placeUnnamedLines(const std::vector<std::string>& lines, const SettingsTable& table,
                       const std::vector<size_t>& candidates, std::vector<size_t>& lineOf,
                       std::vector<std::string>& notes) {
  std::vector<size_t> unnamed;
  for (size_t e = 0; e < table.count; ++e)
    if (!*table.entries[e]->name()) unnamed.push_back(e);
  const size_t m = candidates.size(), n = unnamed.size();
  std::vector<int> worth(m * n);
  for (size_t i = 0; i < m; ++i)
    for (size_t j = 0; j < n; ++j)
      worth[i * n + j] = fitWorth(table.entries[unnamed[j]]->fitOf(lines[candidates[i]]), n);
  const std::vector<int> best = bestWorths(worth, m, n);
  const auto bestFrom = [&best, n](size_t i, size_t j) { return best[i * (n + 1) + j]; };
  size_t i = 0, j = 0;
  while (i < m) {
    const int w = j < n ? worth[i * n + j] : 0;
    if (w > 0 && w + bestFrom(i + 1, j + 1) == bestFrom(i, j)) {
      lineOf[unnamed[j++]] = candidates[i++];
    } else if (j == n || bestFrom(i + 1, j) == bestFrom(i, j)) {
      notes.push_back(lineNote(candidates[i], lines[candidates[i]], "is not a line of the settings; it is not read"));
      ++i;
    } else {
      ++j;  // this entry has no line
    }
  }
}

// The line each entry reads (kNoLine: none); a note for each line none reads.
std::vector<size_t> placeLines(const std::vector<std::string>& lines, const SettingsTable& table,
                               std::vector<std::string>& notes) {
  std::vector<size_t> lineOf(table.count, kNoLine);
  std::vector<size_t> candidates;
  for (size_t k = 0; k < lines.size(); ++k) {
    if (isCommentOrBlank(lines[k])) continue;
    const int e = namedEntryOf(lines[k], table);
    if (e >= 0 && lineOf[e] == kNoLine)
      lineOf[e] = k;
    else if (e >= 0)
      notes.push_back(lineNote(k, lines[k], "repeats line " + std::to_string(lineOf[e] + 1) + "; it is not read"));
    else
      candidates.push_back(k);
  }
  placeUnnamedLines(lines, table, candidates, lineOf, notes);
  return lineOf;
}

}  // namespace

LineFit Setting::fitOf(const std::string&) const { return LINE_FOREIGN; }

const NumbersSetting* Setting::risingRow() const { return nullptr; }

template <typename T>
const SettingChoice<T>* SettingChoices<T>::withValue(T value) const {
  for (size_t i = 0; i < count; ++i)
    if (items[i].value == value) return &items[i];
  return nullptr;
}

template <typename T>
const SettingChoice<T>* SettingChoices<T>::withWord(const std::string& word) const {
  for (size_t i = 0; i < count; ++i)
    if (word == items[i].word) return &items[i];
  return nullptr;
}

template <typename T>
const SettingChoice<T>* ChoiceSetting<T>::matchChoice(const std::string& entry) const {
  std::string word;
  if (!afterHead(entry, text, word)) return nullptr;
  const SettingChoice<T>* const choice = choices.withWord(word);
  return choice ? choice : olderWords.withWord(word);
}

template <typename T>
void ChoiceSetting<T>::takeValue(T value) const {
  *variable = value;
  if (followUp) followUp();
}

template <typename T>
const char* ChoiceSetting<T>::name() const {
  return text;
}

template <typename T>
bool ChoiceSetting<T>::readEntry(const std::string& line) const {
  if (const SettingChoice<T>* const choice = matchChoice(wordOnly ? trimmed(line) : line)) {
    takeValue(choice->value);
    return true;
  }
  if (unmatchedGivesDefault) takeValue(defaultValue);
  return false;
}

template <typename T>
void ChoiceSetting<T>::writeEntry(std::ostream& out) const {
  const SettingChoice<T>* const choice = choices.withValue(*variable);
  out << text << (choice ? choice : choices.withValue(defaultValue))->word;
}

template <typename T>
void ChoiceSetting<T>::applyDefault() const {
  takeValue(defaultValue);
}

template struct SettingChoices<int32_t>;
template struct SettingChoices<uint8_t>;
template struct SettingChoices<float>;
template class ChoiceSetting<int32_t>;
template class ChoiceSetting<uint8_t>;
template class ChoiceSetting<float>;

void SizeSetting::chooseSize(int32_t i) const {
  *index = i;
  *width = sizes[i].width;
  *height = sizes[i].height;
}

const char* SizeSetting::name() const { return text; }

bool SizeSetting::readEntry(const std::string& line) const {
  for (size_t i = 0; i < sizeCount; ++i) {
    const std::string size = std::to_string(sizes[i].width) + "x" + std::to_string(sizes[i].height);
    if (line == text + size) {
      chooseSize(static_cast<int32_t>(i));
      return true;
    }
  }
  return false;
}

void SizeSetting::writeEntry(std::ostream& out) const {
  const bool known = *index >= 0 && static_cast<size_t>(*index) < sizeCount;
  const Resolution& size = sizes[known ? *index : defaultIndex];
  out << text << size.width << "x" << size.height;
}

void SizeSetting::applyDefault() const { chooseSize(defaultIndex); }

const char* LevelSetting::name() const { return text; }

bool LevelSetting::readEntry(const std::string& line) const {
  const std::string head(text);
  if (line == head + "Off") {
    *variable = 0;
    return true;
  }
  for (int32_t n = 1; n <= top; ++n) {
    if (line == head + std::to_string(n)) {
      *variable = n;
      return true;
    }
  }
  return false;
}

void LevelSetting::writeEntry(std::ostream& out) const {
  const int32_t level = variable->load();
  out << text << (level == 0 ? std::string("Off") : std::to_string(level));
}

void LevelSetting::applyDefault() const { *variable = defaultValue; }

const char* DeviceSetting::name() const { return text; }

bool DeviceSetting::readEntry(const std::string& line) const {
  std::string word;
  const bool known = afterHead(line, text, word) && deviceFromWord(word, *device);
  if (!known) *device = -1;
  if (earlier && *earlier == *device) *earlier = -1;
  return known;
}

LineFit DeviceSetting::fitOf(const std::string& line) const {
  std::string word;
  if (afterHead(line, text, word) && isDeviceWord(word)) return LINE_READ;
  return wordsOf(line).size() == 1 && line.find('=') == std::string::npos ? LINE_DAMAGED : LINE_FOREIGN;
}

void DeviceSetting::writeEntry(std::ostream& out) const { out << text << deviceWord(*device); }

void DeviceSetting::applyDefault() const { *device = player < joystickCount ? player : -1; }

const char* NumbersSetting::name() const { return ""; }

LineFit NumbersSetting::fitOf(const std::string& line) const {
  std::vector<int64_t> numbers;
  if (!startsWithNumber(line)) return LINE_FOREIGN;
  if (!numbersOf(line, numbers)) return LINE_DAMAGED;
  // Which number a short or long row lost or gained cannot be told.
  if (numbers.size() != count) return LINE_DAMAGED;
  for (const int64_t number : numbers)
    if (number < low || number > high) return LINE_DAMAGED;
  return LINE_READ;
}

bool NumbersSetting::valuesOf(const std::string& line, std::vector<int32_t>& row) const {
  row.clear();
  if (fitOf(line) != LINE_READ) return false;
  std::vector<int64_t> numbers;
  numbersOf(line, numbers);
  for (const int64_t number : numbers) row.push_back(static_cast<int32_t>(number));
  return true;
}

bool NumbersSetting::readEntry(const std::string& line) const {
  std::vector<int32_t> read;
  if (!valuesOf(line, read)) return false;
  for (size_t i = 0; i < count; ++i) *variables[i] = read[i];
  return true;
}

std::vector<int32_t> NumbersSetting::values() const {
  std::vector<int32_t> now;
  for (size_t i = 0; i < count; ++i) now.push_back(*variables[i]);
  return now;
}

void NumbersSetting::writeValues(std::ostream& out, const std::vector<int32_t>& row) const {
  for (size_t i = 0; i < row.size(); ++i) out << (i ? " " : "") << row[i];
}

void NumbersSetting::writeEntry(std::ostream& out) const { writeValues(out, values()); }

void NumbersSetting::raiseTo(const std::vector<int32_t>& row) const {
  for (size_t i = 0; i < count && i < row.size(); ++i) *variables[i] = std::max(*variables[i], row[i]);
}

const NumbersSetting* NumbersSetting::risingRow() const { return rising ? this : nullptr; }

void NumbersSetting::applyDefault() const {
  for (size_t i = 0; i < count; ++i) *variables[i] = defaults[i];
}

const char* CountedSetting::name() const { return ""; }

LineFit CountedSetting::fitOf(const std::string& line) const {
  std::vector<int64_t> numbers;
  if (!startsWithNumber(line)) return LINE_FOREIGN;
  if (!numbersOf(line, numbers)) return LINE_DAMAGED;
  if (numbers[0] != static_cast<int64_t>(numbers.size() - 1)) return LINE_DAMAGED;
  for (size_t i = 1; i < numbers.size(); ++i)
    if (numbers[i] < low || numbers[i] > high) return LINE_DAMAGED;
  return LINE_READ;
}

bool CountedSetting::readEntry(const std::string& line) const {
  if (fitOf(line) != LINE_READ) return false;
  std::vector<int64_t> numbers;
  numbersOf(line, numbers);
  const size_t count = numbers.size() - 1;
  const size_t stored = std::min(count, capacity);
  for (size_t i = 0; i < stored; ++i) values[i] = static_cast<int32_t>(numbers[i + 1]);
  *length = static_cast<int32_t>(stored);
  return count <= capacity;
}

void CountedSetting::writeEntry(std::ostream& out) const {
  out << *length;
  for (int32_t i = 0; i < *length && static_cast<size_t>(i) < capacity; ++i) out << " " << values[i];
}

void CountedSetting::applyDefault() const {
  *length = 0;
  for (size_t i = 0; i < capacity; ++i) values[i] = 0;
}

std::vector<std::string> readSettings(std::istream& in, const SettingsTable& table) {
  std::vector<std::string> notes;
  bool cut = false;
  const std::vector<std::string> lines = linesOf(in, cut);
  if (cut) notes.push_back("the file goes on beyond " + std::to_string(kSettingsReadLimit) + " bytes; the rest is not read");
  const std::vector<size_t> lineOf = placeLines(lines, table, notes);
  for (size_t e = 0; e < table.count; ++e) {
    const Setting& entry = *table.entries[e];
    const size_t k = lineOf[e];
    const bool whole = entry.readEntry(k == kNoLine ? std::string() : lines[k]);
    if (k == kNoLine)
      notes.push_back("no line for " + quoted(writtenEntry(entry)) + "; that value is in force");
    else if (!whole)
      notes.push_back(lineNote(k, lines[k], "is not valid; " + quoted(writtenEntry(entry)) + " is in force"));
  }
  return notes;
}

void applySettingDefaults(const SettingsTable& table) {
  for (size_t i = 0; i < table.count; ++i) table.entries[i]->applyDefault();
}

std::vector<std::string> entryLines(const SettingsTable& table) {
  std::vector<std::string> lines;
  for (size_t e = 0; e < table.count; ++e) lines.push_back(writtenEntry(*table.entries[e]));
  return lines;
}

std::string settingsText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void writeSettings(std::ostream& out, const SettingsTable& table) { out << settingsText(entryLines(table)); }

std::vector<std::string> placedLines(const std::string& text, const SettingsTable& table) {
  std::istringstream in(text);
  bool cut = false;
  const std::vector<std::string> lines = linesOf(in, cut);
  std::vector<std::string> notes;  // the file's faults are the loader's to tell
  std::vector<std::string> placed;
  for (const size_t k : placeLines(lines, table, notes)) placed.push_back(k == kNoLine ? std::string() : lines[k]);
  return placed;
}
