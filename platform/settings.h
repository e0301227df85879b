// The settings file "nx2config.cfg". What it holds, and in which order, is a
// table the game hands in: one entry for each line, each of one of the kinds
// below and bound to the variables it reads and writes. Every line ends with
// CR LF. The entries after the device lines are read as numbers and words, so
// among them a line end counts as any other space.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "platform/window.h"

extern const char* const kSettingsFileName;

// One entry of the file.
class Setting {
 public:
  // Reads the entry in its place. Text that fits no value leaves the variable
  // as it was, unless the kind says otherwise.
  virtual void readEntry(std::istream& in) const = 0;
  // Writes the entry without its line end.
  virtual void writeEntry(std::ostream& out) const = 0;
  // The value a fresh install has.
  virtual void applyDefault() const = 0;

 protected:
  constexpr Setting() = default;
  ~Setting() = default;
};

// The file's entries in their order.
struct SettingsTable {
  const Setting* const* entries;
  size_t count;
};

// One value of a setting: its word in the file, after the entry's text, and
// its label on the settings screen.
template <typename T>
struct SettingChoice {
  T value;
  const char* word;
  const char* label;
};

template <typename T>
struct SettingChoices {
  const SettingChoice<T>* items = nullptr;
  size_t count = 0;
  constexpr SettingChoices() = default;
  template <size_t N>
  constexpr SettingChoices(const SettingChoice<T> (&list)[N]) : items(list), count(N) {}
  // The first choice of that value or word; null when none has it.
  const SettingChoice<T>* withValue(T value) const;
  const SettingChoice<T>* withWord(const std::string& word) const;
};

// A named value, "TextureDetail=High": a line of its own, or one word among
// the numbers. A value that is none of the choices is written as the default.
template <typename T>
class ChoiceSetting : public Setting {
 public:
  constexpr ChoiceSetting(const char* text, SettingChoices<T> choices, T defaultValue, T& variable)
      : text(text), choices(choices), defaultValue(defaultValue), variable(&variable) {}
  // Read as one word among the numbers, not as a line.
  constexpr ChoiceSetting asWord() const {
    ChoiceSetting s = *this;
    s.wordOnly = true;
    return s;
  }
  // Older words the file may hold: read as their values, never written.
  constexpr ChoiceSetting alsoReading(SettingChoices<T> older) const {
    ChoiceSetting s = *this;
    s.olderWords = older;
    return s;
  }
  // A line that fits no choice gives the default, not the value before.
  constexpr ChoiceSetting defaultWhenUnmatched() const {
    ChoiceSetting s = *this;
    s.unmatchedGivesDefault = true;
    return s;
  }
  // Called whenever the entry sets its variable, for what follows from it.
  constexpr ChoiceSetting then(void (*follow)()) const {
    ChoiceSetting s = *this;
    s.followUp = follow;
    return s;
  }
  void readEntry(std::istream& in) const override;
  void writeEntry(std::ostream& out) const override;
  void applyDefault() const override;

 private:
  const SettingChoice<T>* matchChoice(const std::string& text) const;
  void takeValue(T value) const;

  const char* text;
  SettingChoices<T> choices;
  T defaultValue;
  T* variable;
  SettingChoices<T> olderWords;
  bool wordOnly = false;
  bool unmatchedGivesDefault = false;
  void (*followUp)() = nullptr;
};
extern template struct SettingChoices<int32_t>;
extern template struct SettingChoices<uint8_t>;
extern template struct SettingChoices<float>;
extern template class ChoiceSetting<int32_t>;
extern template class ChoiceSetting<uint8_t>;
extern template class ChoiceSetting<float>;

// One of the window sizes, "Resolution=1024x768", kept as its index and as
// the width and height it stands for.
class SizeSetting : public Setting {
 public:
  template <size_t N>
  constexpr SizeSetting(const char* text, const Resolution (&sizes)[N], int32_t defaultIndex, int32_t& index,
                        int32_t& width, int32_t& height)
      : text(text), sizes(sizes), sizeCount(N), defaultIndex(defaultIndex), index(&index), width(&width),
        height(&height) {}
  void readEntry(std::istream& in) const override;
  void writeEntry(std::ostream& out) const override;
  void applyDefault() const override;

 private:
  void chooseSize(int32_t i) const;

  const char* text;
  const Resolution* sizes;
  size_t sizeCount;
  int32_t defaultIndex;
  int32_t* index;
  int32_t* width;
  int32_t* height;
};

// A level from 0 to the top, "Sound=Off" or "Sound=7".
class LevelSetting : public Setting {
 public:
  constexpr LevelSetting(const char* text, int32_t top, int32_t defaultValue, std::atomic<int32_t>& variable)
      : text(text), top(top), defaultValue(defaultValue), variable(&variable) {}
  void readEntry(std::istream& in) const override;
  void writeEntry(std::ostream& out) const override;
  void applyDefault() const override;

 private:
  const char* text;
  int32_t top;
  int32_t defaultValue;
  std::atomic<int32_t>* variable;
};

// A player's input device, "Gamepad=2": 0 or anything unknown is none, 1..8 a
// joystick that must be attached, "mouse" the mouse (numbered joystickCount).
// A fresh install gives player n the n-th joystick, when there is one.
class DeviceSetting : public Setting {
 public:
  // `earlier` is the device of an entry read before this one: a device both
  // name stays with this one, and the earlier is left with none.
  constexpr DeviceSetting(const char* text, int32_t player, int32_t& device, int32_t* earlier = nullptr)
      : text(text), player(player), device(&device), earlier(earlier) {}
  void readEntry(std::istream& in) const override;
  void writeEntry(std::ostream& out) const override;
  void applyDefault() const override;

 private:
  const char* text;
  int32_t player;
  int32_t* device;
  int32_t* earlier;
};

// A row of numbers, each kept when it lies in the range.
class NumbersSetting : public Setting {
 public:
  template <size_t N>
  constexpr NumbersSetting(int32_t* const (&variables)[N], const int32_t (&defaults)[N], int32_t low, int32_t high)
      : variables(variables), defaults(defaults), count(N), low(low), high(high) {}
  void readEntry(std::istream& in) const override;
  void writeEntry(std::ostream& out) const override;
  void applyDefault() const override;

 private:
  int32_t* const* variables;
  const int32_t* defaults;
  size_t count;
  int32_t low, high;
};

// A count, then that many numbers in the range; those beyond the capacity
// are read past but not kept. A fresh install has none.
class CountedSetting : public Setting {
 public:
  template <size_t N>
  constexpr CountedSetting(int32_t (&values)[N], int32_t& length, int32_t low, int32_t high)
      : values(values), capacity(N), length(&length), low(low), high(high) {}
  void readEntry(std::istream& in) const override;
  void writeEntry(std::ostream& out) const override;
  void applyDefault() const override;

 private:
  int32_t* values;
  size_t capacity;
  int32_t* length;
  int32_t low, high;
};

// Sets the default key bindings, then reads the file; a missing file is
// written with the current values.
void loadSettings(const SettingsTable& table);
// Writes the file through a temporary beside it, flushed to the disk before
// it takes the file's place, so a failed write or a crash leaves the old file
// whole; false, with the reason on standard error, when it failed.
bool saveSettings(const SettingsTable& table);
// Every entry at its fresh install's value.
void applySettingDefaults(const SettingsTable& table);

// The readers and writers behind them, on any stream or path.
void readSettings(std::istream& in, const SettingsTable& table);
void writeSettings(std::ostream& out, const SettingsTable& table);
bool loadSettingsFrom(const char* path, const SettingsTable& table);
bool saveSettingsTo(const char* path, const SettingsTable& table);
