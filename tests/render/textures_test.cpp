/*
 * Tests the texture code's work on files and tables: the PNG reader, the choice of base level,
 * internal format and anisotropy for a recipe, and the textureFiles list. The PngFiles fixture
 * writes small images with libpng into a folder named after the running test. The tests read these
 * back as they are, or first cut, flip or patch their bytes to provoke a refusal. Recipe tests
 * pass the driver's abilities in as a TextureCaps value, so both outcomes can be checked on one
 * machine.
 */
#include "render/textures.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Gives each test a folder of its own, removed afterwards, and a writer for images whose pixel
// values tell their row and column.
class PngFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / (std::string("nx2-png-") +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a width x height PNG of one colour type; every pixel's bytes are
  // (row, column, 7, 200) truncated to the type's channels.
  std::string write(const char* name, int colorType, int width, int height) {
    const std::string path = (dir_ / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = {{0, 0, 0}, {255, 255, 255}};
    // A palette image must have its PLTE chunk set before png_write_info, which writes the header
    // chunks.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 2);
    png_write_info(png, info);
    // Grey and palette images both take one byte per pixel.
    const int channels = colorType == PNG_COLOR_TYPE_RGB ? 3 : colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2 : 1;
    std::vector<png_byte> row(size_t(width) * channels);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const png_byte pixel[4] = {png_byte(y), png_byte(x), 7, 200};
        // Palette pixels are all index 1: the row number used for other types would run past the
        // two palette entries.
        for (int c = 0; c < channels; ++c) row[size_t(x) * channels + c] = colorType == PNG_COLOR_TYPE_PALETTE ? 1 : pixel[c];
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the stream, so the caller can open the returned path and find the whole
    // file.
    std::fclose(file);
    return path;
  }

  fs::path dir_;
};

TEST_F(PngFiles, TruecolourImagesDecodeBottomRowFirst) {
  for (const bool alpha : {false, true}) {
    const std::string path = write("image.png", alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, 3, 2);
    int32_t width = 0, height = 0;
    // Starts as the opposite of the expected answer, so the check fails if the reader never sets
    // it.
    bool hasAlpha = !alpha;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(loadPngImage(path.c_str(), width, height, hasAlpha, pixels));
    const int channels = alpha ? 4 : 3;
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(hasAlpha, alpha);
    // Rows are packed without padding: 3 x 2 pixels give 18 bytes for RGB and 24 for RGBA. Fatal,
    // because the checks below index into the buffer.
    ASSERT_EQ(pixels.size(), size_t(3 * 2 * channels));
    // The first buffer row is the file's last (row 1); pixel 2 of it is (1, 2, 7[, 200]).
    EXPECT_EQ(pixels[2 * channels + 0], 1);
    EXPECT_EQ(pixels[2 * channels + 1], 2);
    EXPECT_EQ(pixels[2 * channels + 2], 7);
    if (alpha) {
      EXPECT_EQ(pixels[2 * channels + 3], 200);
    }
    // The second buffer row is the file's top row.
    EXPECT_EQ(pixels[3 * channels + 0], 0);
  }
}

TEST_F(PngFiles, OtherColourTypesAreRefusedByName) {
  const struct {
    const char* name;
    int type;
    const char* failure;
  } cases[] = {{"grey.png", PNG_COLOR_TYPE_GRAY, "a grey-scale image, where the game reads RGB and RGBA only"},
               {"greyalpha.png", PNG_COLOR_TYPE_GRAY_ALPHA, "a grey-scale with alpha image"},
               {"palette.png", PNG_COLOR_TYPE_PALETTE, "a palette image"}};
  for (const auto& c : cases) {
    int32_t width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels;
    std::string failure;
    EXPECT_FALSE(loadPngImage(write(c.name, c.type, 4, 4).c_str(), width, height, hasAlpha, pixels, failure))
        << c.name;
    // rfind with position 0 matches only at the start, so this is a "begins with" test that lets
    // the message go on after the expected words.
    EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.name << ": " << failure;
  }
}

// Each way a file can be damaged is refused with what is wrong with it.
TEST_F(PngFiles, BrokenAndMissingFilesAreRefusedWithTheReason) {
  // Large enough that the middle of the file falls inside the compressed image data rather than in
  // the header or the end chunk.
  const std::string whole = write("whole.png", PNG_COLOR_TYPE_RGB, 64, 64);
  std::vector<char> bytes;
  {
    std::ifstream in(whole, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Cut in the middle of the image data.
  std::ofstream(dir_ / "cut.png", std::ios::binary).write(bytes.data(), long(bytes.size() / 2));
  // One byte of the image data changed: libpng names the chunk and what it found.
  std::vector<char> flipped = bytes;
  // XOR with a non-zero mask always changes the byte, whatever it was, so the chunk no longer
  // agrees with its checksum.
  flipped[bytes.size() / 2] ^= 0x10;
  std::ofstream(dir_ / "flipped.png", std::ios::binary).write(flipped.data(), long(flipped.size()));
  std::ofstream(dir_ / "text.png") << "this is no picture";
  // On Linux a folder can be opened for reading and fails only at the first read, so this case
  // reaches the read error and not the open error.
  fs::create_directory(dir_ / "folder.png");

  const struct {
    const char* name;
    const char* failure;
  } cases[] = {{"none.png", "No such file or directory"},
               {"cut.png", "the file ends before the image does"},
               {"flipped.png", "IDAT: "},
               {"text.png", "Not a PNG file"},
               {"folder.png", "Is a directory"}};
  for (const auto& c : cases) {
    int32_t width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels;
    std::string failure;
    EXPECT_FALSE(loadPngImage((dir_ / c.name).c_str(), width, height, hasAlpha, pixels, failure)) << c.name;
    EXPECT_EQ(failure.rfind(c.failure, 0), 0u) << c.name << ": " << failure;
  }
}

// A header claiming an absurd size, with a valid checksum, so only the
// size check stands between it and a huge allocation.
TEST_F(PngFiles, AbsurdDimensionsAreRefusedBeforeAllocation) {
  const std::string path = write("small.png", PNG_COLOR_TYPE_RGB_ALPHA, 2, 2);
  std::vector<unsigned char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // At 4 bytes a pixel, 100000 squared needs 40,000,000,000 bytes, more than 32 bits can count.
  // 0x7fffffff is the largest side PNG permits, and 8192 squared would still take 268,435,456
  // bytes.
  for (const uint32_t side : {100000u, 0x7fffffffu, 8192u}) {
    // Each round patches a fresh copy. Both sides get the same value, high byte first: 100000 is
    // written as 00 01 86 a0.
    std::vector<unsigned char> patched = bytes;
    // IHDR data begins at byte 16: width, height (big-endian), then its CRC at 29.
    for (int i = 0; i < 4; ++i) patched[16 + i] = patched[20 + i] = (side >> (24 - 8 * i)) & 0xff;
    // A PNG checksum covers the chunk's type and data but not its length field: 4 + 13 = 17 bytes,
    // starting at the type at byte 12.
    const uLong crc = crc32(0, &patched[12], 17);
    for (int i = 0; i < 4; ++i) patched[29 + i] = (crc >> (24 - 8 * i)) & 0xff;
    const fs::path big = dir_ / "big.png";
    std::ofstream(big, std::ios::binary).write(reinterpret_cast<const char*>(patched.data()), long(patched.size()));
    int32_t width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels;
    EXPECT_FALSE(loadPngImage(big.c_str(), width, height, hasAlpha, pixels)) << side;
    // The buffer must still be empty, which shows that the refusal came before any pixels were
    // stored.
    EXPECT_TRUE(pixels.empty());
  }
}

TEST(TextureRecipes, BaseLevelsFollowTextureDetail) {
  // The expected base level per kind of recipe at one detail setting.
  struct Row {
    int detail;
    int terrain, sky, model, star, interface;
  };
  // Terrain and sky lose a level with each step down from detail 4. Models reach full size at 3
  // already, star and particle never skip more than one level, and interface images skip none.
  const Row rows[] = {{1, 3, 3, 2, 1, 0}, {2, 2, 2, 1, 1, 0}, {3, 1, 1, 0, 0, 0}, {4, 0, 0, 0, 0, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(baseLevelFor(TR_TERRAIN, r.detail), r.terrain) << r.detail;
    EXPECT_EQ(baseLevelFor(TR_SKY, r.detail), r.sky) << r.detail;
    for (const TextureRecipe model : {TR_MODEL, TR_MODEL_COLOR, TR_MODEL_COLOR_PLAIN, TR_MODEL_MASK, TR_EFFECT_MASK})
      EXPECT_EQ(baseLevelFor(model, r.detail), r.model) << r.detail;
    EXPECT_EQ(baseLevelFor(TR_STAR, r.detail), r.star) << r.detail;
    // Particles share the star's column.
    EXPECT_EQ(baseLevelFor(TR_PARTICLE, r.detail), r.star) << r.detail;
    EXPECT_EQ(baseLevelFor(TR_INTERFACE_COLOR, r.detail), r.interface) << r.detail;
    EXPECT_EQ(baseLevelFor(TR_INTERFACE_MASK, r.detail), r.interface) << r.detail;
  }
}

TEST(TextureRecipes, CompressionAndAnisotropyOnlyWhereTheDriverHasThem) {
  // Two imagined drivers, one with both abilities and one with neither.
  const TextureCaps both{true, true}, none{false, false};
  // DXT1 needs three things at once: a recipe that allows it, the player's setting and a driver
  // that has it. The lines below take away one or more of them and expect RGB8.
  EXPECT_EQ(internalFormatFor(TR_MODEL_COLOR, true, both), unsigned(GL_COMPRESSED_RGB_S3TC_DXT1_EXT));
  EXPECT_EQ(internalFormatFor(TR_TERRAIN, true, both), unsigned(GL_COMPRESSED_RGB_S3TC_DXT1_EXT));
  EXPECT_EQ(internalFormatFor(TR_MODEL_COLOR, false, both), unsigned(GL_RGB8));
  EXPECT_EQ(internalFormatFor(TR_MODEL_COLOR_PLAIN, true, none), unsigned(GL_RGB8));
  EXPECT_EQ(internalFormatFor(TR_MODEL, true, both), unsigned(GL_RGB8));
  EXPECT_EQ(internalFormatFor(TR_SKY, true, both), unsigned(GL_RGB8));
  // Star and mask recipes have luminance formats, which the compression setting does not touch.
  EXPECT_EQ(internalFormatFor(TR_STAR, true, both), unsigned(GL_LUMINANCE8_ALPHA8));
  EXPECT_EQ(internalFormatFor(TR_INTERFACE_MASK, true, both), unsigned(GL_LUMINANCE8));

  EXPECT_EQ(anisotropyFor(TR_TERRAIN, 8, both), 8);
  EXPECT_EQ(anisotropyFor(TR_MODEL_MASK, 8, both), 8);
  // These two recipes stay at 1, which means no anisotropic filtering, even where the driver
  // offers it.
  EXPECT_EQ(anisotropyFor(TR_MODEL_COLOR_PLAIN, 8, both), 1);
  EXPECT_EQ(anisotropyFor(TR_EFFECT_MASK, 8, both), 1);
  // Without driver support the request for 8 falls back to 1.
  EXPECT_EQ(anisotropyFor(TR_TERRAIN, 8, none), 1);
}

TEST(TextureRecipes, SixtyFiveFilesInAscendingSlotOrder) {
  std::set<std::string> stems;
  // Strictly rising slots rule out a slot listed twice; the set, which drops repeats, does the
  // same for the file stems.
  for (int i = 0; i < kTextureFileCount; ++i) {
    stems.insert(textureFiles[i].stem);
    if (i > 0) {
      EXPECT_LT(textureFiles[i - 1].slot, textureFiles[i].slot);
    }
  }
  EXPECT_EQ(stems.size(), size_t(kTextureFileCount));
  // Pins both ends of the list, so with the rising order every slot in it lies between these two.
  EXPECT_EQ(textureFiles[0].slot, TEX_STAR);
  EXPECT_EQ(textureFiles[kTextureFileCount - 1].slot, TEX_CURSOR);
}

}  // namespace
