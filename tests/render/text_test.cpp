/*
 * Checks line measuring on a hand-made font, and that the text-file reader returns a whole file or
 * leaves the caller's string as it was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "render/fonts.h"
#include "render/shaders.h"

namespace {

Font fontWithAdvances() {
  Font font;
  for (int c = 0; c < kFontCodes; ++c) font.glyphs[c].advance = 10.0f;
  // One narrower glyph shows that advances are summed per character: "ai" gives 10 + 4 = 14.
  font.glyphs[int('i')].advance = 4.0f;
  return font;
}

TEST(TextWidth, MeasuresTheFirstLineAndSkipsBytesWithoutGlyphs) {
  const Font font = fontWithAdvances();
  EXPECT_EQ(firstLineWidth(font, ""), 0.0f);
  EXPECT_EQ(firstLineWidth(font, "ab"), 20.0f);
  EXPECT_EQ(firstLineWidth(font, "ai\nwider second line"), 14.0f);
  // The bytes 0xc8 and 0xff add nothing. The literal is split because the b would otherwise be
  // read as part of the hex escape.
  EXPECT_EQ(firstLineWidth(font, "a\xc8" "b\xff"), 20.0f);
  EXPECT_EQ(firstLineWidth(font, "\n"), 0.0f);
}

TEST(ShaderSources, ReadWholeOrLeaveTheTextAlone) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "nx2-shader-source.txt";
  std::ofstream(path, std::ios::binary) << "void main()\n{\n}\n";
  std::string text = "previous";
  EXPECT_EQ(readTextFile(path.c_str(), text), 0);
  EXPECT_EQ(text, "void main()\n{\n}\n");
  std::filesystem::remove(path);

  text = "previous";
  // The file has just been removed, so opening it fails.
  EXPECT_EQ(readTextFile(path.c_str(), text), -1);
  EXPECT_EQ(text, "previous");
}

}  // namespace
