#include "platform/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/input.h"
#include "platform/system/sys_file.h"

const char* const kSettingsFileName = "nx2config.cfg";

namespace {

// One line without its line end; a failed read leaves it empty.
bool readLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) {
    line.clear();
    return false;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// What follows `head` at the start of `text`; false when `text` starts otherwise.
bool afterHead(const std::string& text, const char* head, std::string& rest) {
  const size_t length = std::strlen(head);
  if (text.compare(0, length, head) != 0) return false;
  rest = text.substr(length);
  return true;
}

int32_t deviceFromWord(const std::string& word) {
  if (word == "mouse") return joystickCount;
  for (int n = 1; n <= 8; ++n) {
    if (word == std::to_string(n)) return n - 1 < joystickCount ? n - 1 : -1;
  }
  return -1;
}

std::string deviceWord(int32_t device) {
  if (device == joystickCount) return "mouse";
  return std::to_string(device + 1);
}

}  // namespace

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
void ChoiceSetting<T>::readEntry(std::istream& in) const {
  std::string entry;
  if (wordOnly) {
    if (!(in >> entry)) return;
  } else {
    readLine(in, entry);
  }
  if (const SettingChoice<T>* const choice = matchChoice(entry))
    takeValue(choice->value);
  else if (unmatchedGivesDefault)
    takeValue(defaultValue);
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

void SizeSetting::readEntry(std::istream& in) const {
  std::string line;
  readLine(in, line);
  for (size_t i = 0; i < sizeCount; ++i) {
    const std::string size = std::to_string(sizes[i].width) + "x" + std::to_string(sizes[i].height);
    if (line == text + size) {
      chooseSize(static_cast<int32_t>(i));
      return;
    }
  }
}

void SizeSetting::writeEntry(std::ostream& out) const {
  const bool known = *index >= 0 && static_cast<size_t>(*index) < sizeCount;
  const Resolution& size = sizes[known ? *index : defaultIndex];
  out << text << size.width << "x" << size.height;
}

void SizeSetting::applyDefault() const { chooseSize(defaultIndex); }

void LevelSetting::readEntry(std::istream& in) const {
  std::string line;
  readLine(in, line);
  const std::string head(text);
  if (line == head + "Off") {
    *variable = 0;
    return;
  }
  for (int32_t n = 1; n <= top; ++n) {
    if (line == head + std::to_string(n)) *variable = n;
  }
}

void LevelSetting::writeEntry(std::ostream& out) const {
  const int32_t level = variable->load();
  out << text << (level == 0 ? std::string("Off") : std::to_string(level));
}

void LevelSetting::applyDefault() const { *variable = defaultValue; }

void DeviceSetting::readEntry(std::istream& in) const {
  std::string line, word;
  readLine(in, line);
  *device = afterHead(line, text, word) ? deviceFromWord(word) : -1;
  if (earlier && *earlier == *device) *earlier = -1;
}

void DeviceSetting::writeEntry(std::ostream& out) const { out << text << deviceWord(*device); }

void DeviceSetting::applyDefault() const { *device = player < joystickCount ? player : -1; }

void NumbersSetting::readEntry(std::istream& in) const {
  for (size_t i = 0; i < count; ++i) {
    int value = 0;
    if (in >> value && value >= low && value <= high) *variables[i] = value;
  }
}

void NumbersSetting::writeEntry(std::ostream& out) const {
  for (size_t i = 0; i < count; ++i) out << (i ? " " : "") << *variables[i];
}

void NumbersSetting::applyDefault() const {
  for (size_t i = 0; i < count; ++i) *variables[i] = defaults[i];
}

void CountedSetting::readEntry(std::istream& in) const {
  int count = 0;
  if (!(in >> count) || count < 0) return;
  const int kept = static_cast<int>(capacity);
  int stored = 0;
  for (int i = 0; i < count; ++i) {
    int value = 0;
    if (!(in >> value)) break;
    if (i < kept && value >= low && value <= high) values[i] = value;
    if (i < kept) stored = i + 1;
  }
  *length = stored;
}

void CountedSetting::writeEntry(std::ostream& out) const {
  out << *length;
  for (int32_t i = 0; i < *length && static_cast<size_t>(i) < capacity; ++i) out << " " << values[i];
}

void CountedSetting::applyDefault() const {
  *length = 0;
  for (size_t i = 0; i < capacity; ++i) values[i] = 0;
}

void readSettings(std::istream& in, const SettingsTable& table) {
  for (size_t i = 0; i < table.count; ++i) table.entries[i]->readEntry(in);
}

void writeSettings(std::ostream& out, const SettingsTable& table) {
  for (size_t i = 0; i < table.count; ++i) {
    table.entries[i]->writeEntry(out);
    out << "\r\n";
  }
}

void applySettingDefaults(const SettingsTable& table) {
  for (size_t i = 0; i < table.count; ++i) table.entries[i]->applyDefault();
}

bool loadSettingsFrom(const char* path, const SettingsTable& table) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  readSettings(in, table);
  return true;
}

bool saveSettingsTo(const char* path, const SettingsTable& table) {
  std::ostringstream text;
  writeSettings(text, table);
  return sysReplaceFile(path, text.str());
}

void loadSettings(const SettingsTable& table) {
  std::memcpy(keyBindings, kDefaultKeyBindings, sizeof keyBindings);
  if (!loadSettingsFrom(kSettingsFileName, table)) saveSettings(table);
}

bool saveSettings(const SettingsTable& table) {
  if (saveSettingsTo(kSettingsFileName, table)) return true;
  std::fprintf(stderr, "nyxarion2: could not save the settings to %s: %s\n", kSettingsFileName,
               std::strerror(errno));
  return false;
}
