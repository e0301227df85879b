// The settings file's format. What it holds, and in which order, is a
// table the game hands in: one entry for each line, each of one of the kinds
// below and bound to the variables it reads and writes. Every line ends with
// CR LF.
//
// The file is written in the table's order, but players edit it by hand, so
// it is read line by line: an entry whose line starts with its name
// ("Sound=") takes that line wherever it stands; the entries without a name
// (player 2's device and the number rows) are told apart by what their lines
// hold, in their order: each takes a line it reads, or else a line of its
// kind that it cannot read, and a line none of them takes is passed over.
// Comment lines ('#' or ';') and blank lines are passed over. A line the game
// does not know, or a value an entry does not take, touches no other entry:
// the entry keeps its value and the reader says so.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/window.h"

// More than any file the game writes: a larger one is read only this far.
constexpr size_t kSettingsReadLimit = 64 * 1024;

// How a line without a name stands to an entry without one.
enum LineFit {
  LINE_FOREIGN,  // not a line of that entry
  LINE_DAMAGED,  // a line of its kind that it cannot read: the entry keeps its value
  LINE_READ,     // a line the entry reads
};

class NumbersSetting;

// One entry of the file.
class Setting {
 public:
  // The text its line starts with, "Sound="; empty for an entry known by its
  // place alone.
  virtual const char* name() const = 0;
  // Reads the entry from its line, without the line end; an empty text when
  // the file has none. False when the line is not wholly one the entry takes:
  // what does not fit leaves its variable as it was, unless the kind says
  // otherwise.
  virtual bool readEntry(const std::string& line) const = 0;
  // Writes the entry without its line end.
  virtual void writeEntry(std::ostream& out) const = 0;
  // The value a fresh install has.
  virtual void applyDefault() const = 0;
  // For an entry without a name: how a line stands to it, changing nothing.
  virtual LineFit fitOf(const std::string& line) const;
  // The entry when it is a row whose values only rise; null for any other.
  virtual const NumbersSetting* risingRow() const;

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

// A named value, "TextureDetail=High", on a line of its own. A value that is
// none of the choices is written as the default.
template <typename T>
class ChoiceSetting : public Setting {
 public:
  constexpr ChoiceSetting(const char* text, SettingChoices<T> choices, T defaultValue, T& variable)
      : text(text), choices(choices), defaultValue(defaultValue), variable(&variable) {}
  // Read as a word: blanks around it on its line do not count.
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
  const char* name() const override;
  bool readEntry(const std::string& line) const override;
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
  const char* name() const override;
  bool readEntry(const std::string& line) const override;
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
  const char* name() const override;
  bool readEntry(const std::string& line) const override;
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
  const char* name() const override;
  bool readEntry(const std::string& line) const override;
  void writeEntry(std::ostream& out) const override;
  void applyDefault() const override;
  // A device's word reads; any other single word is a device line damaged.
  LineFit fitOf(const std::string& line) const override;

 private:
  const char* text;
  int32_t player;
  int32_t* device;
  int32_t* earlier;
};

// A row of numbers. A row of the wrong length, with a word that is no number
// or with a number out of the range, is not read at all; a line that does not
// start with a number is none of its kind.
class NumbersSetting : public Setting {
 public:
  template <size_t N>
  constexpr NumbersSetting(int32_t* const (&variables)[N], const int32_t (&defaults)[N], int32_t low, int32_t high)
      : variables(variables), defaults(defaults), count(N), low(low), high(high) {}
  // Values that only ever rise, such as what a player has earned. Another
  // copy of the game in the folder may have saved higher ones since this
  // copy read the file, so a save writes each as the higher of the file's
  // (when the file's row reads whole) and this copy's, and this copy takes
  // them (see saveSettings).
  constexpr NumbersSetting onlyRises() const {
    NumbersSetting s = *this;
    s.rising = true;
    return s;
  }
  const char* name() const override;
  bool readEntry(const std::string& line) const override;
  void writeEntry(std::ostream& out) const override;
  void applyDefault() const override;
  LineFit fitOf(const std::string& line) const override;
  const NumbersSetting* risingRow() const override;

  // The variables' values now.
  std::vector<int32_t> values() const;
  // The values of a line the entry reads whole; false, giving none, for any other.
  bool valuesOf(const std::string& line, std::vector<int32_t>& row) const;
  // The row those values make, as writeEntry writes it.
  void writeValues(std::ostream& out, const std::vector<int32_t>& values) const;
  // Each variable raised to its value, never lowered.
  void raiseTo(const std::vector<int32_t>& values) const;

 private:
  int32_t* const* variables;
  const int32_t* defaults;
  size_t count;
  int32_t low, high;
  bool rising = false;
};

// A count, then that many numbers in the range; those beyond the capacity
// are read past but not kept. A row whose count its numbers do not match, or
// with a number out of the range, is not read at all. A fresh install has none.
class CountedSetting : public Setting {
 public:
  template <size_t N>
  constexpr CountedSetting(int32_t (&values)[N], int32_t& length, int32_t low, int32_t high)
      : values(values), capacity(N), length(&length), low(low), high(high) {}
  const char* name() const override;
  bool readEntry(const std::string& line) const override;
  void writeEntry(std::ostream& out) const override;
  void applyDefault() const override;
  LineFit fitOf(const std::string& line) const override;

 private:
  int32_t* values;
  size_t capacity;
  int32_t* length;
  int32_t low, high;
};

// Every entry at its fresh install's value.
void applySettingDefaults(const SettingsTable& table);

// The reader and the writer of the file's text, on any stream (the file on
// the disk is loaded and saved in settings_file). The reader gives one note
// for each line it passed over or could not take whole, and for each entry
// the file has no line for; the loader prints them on standard error.
std::vector<std::string> readSettings(std::istream& in, const SettingsTable& table);
void writeSettings(std::ostream& out, const SettingsTable& table);

// The pieces of both that a save merged with the file composes from. Each
// entry's line as writeSettings writes it now, without its line end, in the
// table's order:
std::vector<std::string> entryLines(const SettingsTable& table);
// The file's text of those lines, as writeSettings writes it:
std::string settingsText(const std::vector<std::string>& lines);
// The line of `text` each entry takes, as readSettings places them, in the
// table's order; an empty one for an entry the text has no line for (no
// entry takes a blank line). The text's faults are not told.
std::vector<std::string> placedLines(const std::string& text, const SettingsTable& table);
