/*
 * Checks how script text becomes numbers and how faults in scripts are reported. The table test
 * calls the two parsers directly on single texts, while the reader tests pull numbers one after
 * another from a string stream. A failed read has two causes that the reader keeps apart, the end
 * of the input and a token that is not a number of the wanted kind. The global locale and the set
 * of notes already said outlive a test, so the tests that touch them put them back.
 */
#include "world/script_reader.h"

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

namespace {

// One text and what both parsers must make of it. The whole-number check casts value, so a row
// with isInt set also needs isFloat and an exact value.
struct TokenCase {
  const char* text;
  bool isInt;
  bool isFloat;
  float value;
};

// Whole numbers never take a point; decimals are plain decimal forms only.
const TokenCase kTokens[] = {
    {"12", true, true, 12.0f},      {"-3", true, true, -3.0f},     {"+4", true, true, 4.0f},
    {"4.5", false, true, 4.5f},     {"4.0", false, true, 4.0f},    {"4.", false, true, 4.0f},
    {".5", false, true, 0.5f},      {"1e3", false, true, 1000.0f}, {"-2.5E-1", false, true, -0.25f},
    {"1e-400", false, true, 0.0f},  {"1e400", false, false, 0.0f}, {"3e38", false, true, 3e38f},
    {"4e38", false, false, 0.0f},   {"abc", false, false, 0.0f},   {"nan", false, false, 0.0f},
    {"inf", false, false, 0.0f},    {"0x10", false, false, 0.0f},  {"1,5", false, false, 0.0f},
    {"-", false, false, 0.0f},      {".", false, false, 0.0f},     {"1e", false, false, 0.0f},
    {"++1", false, false, 0.0f},    {"12abc", false, false, 0.0f}, {"2147483648", false, true, 2147483648.0f},
};

TEST(ScriptReader, AcceptsOnlyWholeNumbersAndDecimals) {
  for (const TokenCase& c : kTokens) {
    // No row expects -99, so a parser that reports success without writing its result is caught.
    int32_t i = -99;
    float f = -99.0f;
    EXPECT_EQ(parseScriptInt(c.text, i), c.isInt) << c.text;
    // The edges lie in the range: 2147483648 is one past the largest int32_t, so only the decimal
    // parser takes it. 1e-400 sinks to 0 and is accepted, while 4e38 is above the largest float,
    // about 3.4e38, and is refused.
    EXPECT_EQ(parseScriptFloat(c.text, f), c.isFloat) << c.text;
    if (c.isFloat) {
      EXPECT_FLOAT_EQ(f, c.value) << c.text;
    }
    if (c.isInt) {
      EXPECT_EQ(i, static_cast<int32_t>(c.value)) << c.text;
    }
  }
}

TEST(ScriptReader, ReadsAcrossAnyWhitespaceAndStopsAtTheEnd) {
  std::istringstream in("1\t2.5\r\n\n  -3 \f4");
  ScriptReader reader(in);
  int32_t a = 0, d = 0;
  float b = 0.0f, c = 0.0f;
  EXPECT_TRUE(reader.readInt(a));
  EXPECT_TRUE(reader.readFloat(b));
  EXPECT_TRUE(reader.readFloat(c));
  EXPECT_EQ(reader.line(), 3);
  EXPECT_TRUE(reader.readInt(d));
  EXPECT_EQ(a, 1);
  EXPECT_FLOAT_EQ(b, 2.5f);
  EXPECT_FLOAT_EQ(c, -3.0f);
  EXPECT_EQ(d, 4);
  EXPECT_FALSE(reader.readFloat(b));
  EXPECT_TRUE(reader.atEnd());
  EXPECT_FALSE(reader.stoppedOnText());
}

TEST(ScriptReader, TextEndsTheReadingForGood) {
  std::istringstream in("5 x 6");
  ScriptReader reader(in);
  int32_t v = 0;
  EXPECT_TRUE(reader.readInt(v));
  EXPECT_FALSE(reader.readInt(v));
  EXPECT_TRUE(reader.stoppedOnText());
  EXPECT_EQ(reader.lastToken(), "x");
  EXPECT_FALSE(reader.readInt(v));  // the 6 after it is never read
  // Two failed reads have left the 5 in place.
  EXPECT_EQ(v, 5);
}

TEST(ScriptReader, AWholeNumberWithAPointIsNotSplitInTwo) {
  std::istringstream in("4.5 7");
  ScriptReader reader(in);
  int32_t v = 0;
  // Stopping at the point would give 4 and leave .5 for the next read, shifting each later value
  // by one.
  EXPECT_FALSE(reader.readInt(v));
  EXPECT_TRUE(reader.stoppedOnText());
}

TEST(ScriptReader, AnOverlongTokenIsTextNotANumber) {
  std::istringstream in(std::string(10000, '1') + " 2");
  ScriptReader reader(in);
  float v = 0.0f;
  EXPECT_FALSE(reader.readFloat(v));
  EXPECT_TRUE(reader.stoppedOnText());
}

// A locale that writes decimals with a comma, as many desktops do.
struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(ScriptReader, DecimalsReadTheSameUnderAnotherLocale) {
  // Set before the stream is made, because a stream takes the global locale at construction. The
  // new locale owns the facet and deletes it.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  std::istringstream in("0.25 1,5");
  ScriptReader reader(in);
  float v = 0.0f;
  EXPECT_TRUE(reader.readFloat(v));
  EXPECT_FLOAT_EQ(v, 0.25f);
  EXPECT_FALSE(reader.readFloat(v));
  // The locale belongs to the whole process. The checks above are EXPECT, which carry on after a
  // failure, so this line is still reached.
  std::locale::global(previous);
}

}  // namespace

// In play a damaged script is said on standard error: each note once, however
// often a looping script is read again, and a few per file.
TEST(ScriptNotesSaid, EachOnceAndAFewPerFile) {
  forgetSaidScriptNotes();
  testing::internal::CaptureStderr();
  sayScriptNotes({{"a.dat", 2, "first"}, {"b.dat", 0, "of the file"}});
  sayScriptNotes({{"a.dat", 2, "first"}});  // the same fault, read again
  sayScriptNotes({{"a.dat", 3, "first"}, {"a.dat", 4, "third"}, {"a.dat", 5, "fourth"}, {"a.dat", 6, "fifth"}});
  sayScriptNotes({{"b.dat", 1, "second"}});
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "nyxarion2: a.dat:2: first\n"
            "nyxarion2: b.dat: of the file\n"
            "nyxarion2: a.dat:3: first\n"
            "nyxarion2: a.dat:4: third\n"
            "nyxarion2: a.dat has more such faults; they are not shown\n"
            "nyxarion2: b.dat:1: second\n");
  forgetSaidScriptNotes();
}
