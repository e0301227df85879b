/*
 * Loads the staged images into GL and reads the texture objects back to check formats, filters,
 * base levels and anisotropy, as well as the message of a failed load. loadAllTextures takes its
 * settings from the globals textureDetail, anisotropy and enableS3TC and fills the shared textures
 * table, so a test sets the globals first and the fixture resets them afterwards. Image paths are
 * relative, so the tests have to start in the folder that holds Data. The BrokenData fixture uses
 * the same fact to run the loader against a damaged copy.
 */
#include "render/textures.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, while 96 & 95 is
// 64. Zero would pass that test too, hence n > 0.
bool isPowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// The staged images, as the build's generator wrote them.
TEST(GeneratedImages, EveryStemIsATruecolourPowerOfTwoImage) {
  for (const TextureFile& file : textureFiles) {
    const std::string path = std::string("Data/") + file.stem + ".nxt";
    int32_t width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(loadPngImage(path.c_str(), width, height, hasAlpha, pixels)) << path;
    EXPECT_TRUE(isPowerOfTwo(width) && isPowerOfTwo(height)) << path << " " << width << "x" << height;
    EXPECT_LE(width, 1024) << path;
    // The star is the one image that must carry alpha; the rest must not.
    EXPECT_EQ(hasAlpha, file.slot == TEX_STAR) << path;
  }
}

// Leaves the slot's texture bound. For a level that was never given an image GL reports width 0,
// which the tests use to tell whether a mipmap chain exists.
GLint levelParameter(TextureSlot slot, GLenum name, GLint level) {
  glBindTexture(GL_TEXTURE_2D, textures[slot]);
  GLint value = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
  return value;
}

GLint parameter(TextureSlot slot, GLenum name) {
  glBindTexture(GL_TEXTURE_2D, textures[slot]);
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

class TextureLoad : public ::testing::Test {
 protected:
  // Puts the settings back as well as the textures, since they are globals that the next test's
  // load would read.
  void TearDown() override {
    deleteAllTextures();
    textureDetail = 4;
    anisotropy = 1;
    enableS3TC = 1;
  }
};

TEST_F(TextureLoad, BaseLevelsPerRecipeAndDetail) {
  struct Row {
    int detail;
    int terrain, model, star;
  };
  // Base level n makes GL sample from an image shrunk by 2 to the power n: at detail 1 a terrain
  // image 1024 wide is used from 1024 / 8 = 128 down.
  for (const Row r : {Row{1, 3, 2, 1}, Row{3, 1, 0, 0}}) {
    textureDetail = r.detail;
    ASSERT_TRUE(loadAllTextures());
    EXPECT_EQ(parameter(TEX_HILLS, GL_TEXTURE_BASE_LEVEL), r.terrain) << r.detail;
    EXPECT_EQ(parameter(TEX_SKY1, GL_TEXTURE_BASE_LEVEL), r.terrain) << r.detail;
    EXPECT_EQ(parameter(TEX_SF01, GL_TEXTURE_BASE_LEVEL), r.model) << r.detail;
    EXPECT_EQ(parameter(TEX_ANIMBULLET1, GL_TEXTURE_BASE_LEVEL), r.model) << r.detail;
    EXPECT_EQ(parameter(TEX_STAR, GL_TEXTURE_BASE_LEVEL), r.star) << r.detail;
    EXPECT_EQ(parameter(TEX_PARTICLE, GL_TEXTURE_BASE_LEVEL), r.star) << r.detail;
    // Interface images keep their full size at both details.
    EXPECT_EQ(parameter(TEX_TITLE, GL_TEXTURE_BASE_LEVEL), 0) << r.detail;
  }
}

TEST_F(TextureLoad, FormatsAndFiltersPerRecipe) {
  ASSERT_TRUE(loadAllTextures());
  // Interface images: one level, no mipmap filtering.
  EXPECT_EQ(parameter(TEX_TITLE, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
  EXPECT_EQ(levelParameter(TEX_TITLE, GL_TEXTURE_INTERNAL_FORMAT, 0), GL_RGB8);
  EXPECT_EQ(levelParameter(TEX_TITLE, GL_TEXTURE_WIDTH, 1), 0);
  EXPECT_EQ(levelParameter(TEX_LGRAY, GL_TEXTURE_INTERNAL_FORMAT, 0), GL_LUMINANCE8);
  // World images: the whole chain.
  EXPECT_EQ(parameter(TEX_CLOUDS, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_GT(levelParameter(TEX_CLOUDS, GL_TEXTURE_WIDTH, 1), 0);
  EXPECT_EQ(levelParameter(TEX_CLOUDS, GL_TEXTURE_INTERNAL_FORMAT, 0), GL_LUMINANCE8);
  EXPECT_EQ(levelParameter(TEX_STAR, GL_TEXTURE_INTERNAL_FORMAT, 0), GL_LUMINANCE8_ALPHA8);
  EXPECT_EQ(levelParameter(TEX_SF01_NORM, GL_TEXTURE_INTERNAL_FORMAT, 0), GL_RGB8);
  // This driver compresses: the colour maps are DXT1 with S3TC on, RGB8 with it off.
  ASSERT_TRUE(epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"));
  EXPECT_EQ(levelParameter(TEX_ENEMYA, GL_TEXTURE_INTERNAL_FORMAT, 0), GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
  EXPECT_EQ(levelParameter(TEX_HILLS, GL_TEXTURE_INTERNAL_FORMAT, 0), GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
  // The format is chosen at upload, so the switch only shows after another load. That load runs
  // over a filled table, with no deleteAllTextures in between.
  enableS3TC = 0;
  ASSERT_TRUE(loadAllTextures());
  EXPECT_EQ(levelParameter(TEX_ENEMYA, GL_TEXTURE_INTERNAL_FORMAT, 0), GL_RGB8);
  EXPECT_EQ(levelParameter(TEX_ENEMYA2, GL_TEXTURE_INTERNAL_FORMAT, 0), GL_RGB8);
}

TEST_F(TextureLoad, AnisotropyFollowsTheDriverLimit) {
  anisotropy = 64;
  ASSERT_TRUE(loadAllTextures());
  // With a limit of 1 the clamped value could not be told from the unfiltered 1.0 expected below.
  ASSERT_GE(maxAnisotropy, 2);
  // The loader writes the clamped value back to the global: a request for 64 on a driver that
  // allows 16 leaves 16.
  EXPECT_EQ(anisotropy, maxAnisotropy);
  GLfloat value = 0.0f;
  glBindTexture(GL_TEXTURE_2D, textures[TEX_HILLS]);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
  EXPECT_EQ(value, float(maxAnisotropy));
  glBindTexture(GL_TEXTURE_2D, textures[TEX_ENEMYA2]);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
  EXPECT_EQ(value, 1.0f);
}

TEST_F(TextureLoad, ImagelessSlotsAreNamesThatBind) {
  ASSERT_TRUE(loadAllTextures());
  for (const TextureSlot slot : {TEX_HOMEWORLD_GROUND, TEX_SHIP_B, TEX_POOL_METER, TEX_SHIP_B_SPEC}) {
    // Name 0 is GL's default texture and binds without an error, so the bind below would not
    // notice an empty slot.
    EXPECT_NE(textures[slot], 0u);
    glBindTexture(GL_TEXTURE_2D, textures[slot]);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }
}

// A private game folder whose Data/ links every staged file but one, which
// is missing or replaced.
class BrokenData : public TextureLoad {
 protected:
  // Notes the starting folder before leaving it and clears what an earlier, broken-off run left.
  // The link targets start with home_, an absolute path, so they still resolve after the change of
  // folder. sparks.nxt stays missing until a test supplies it.
  void SetUp() override {
    home_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           (std::string("nx2-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Data");
    for (const auto& entry : fs::directory_iterator(home_ / "Data"))
      if (entry.path().filename() != "sparks.nxt") fs::create_symlink(entry.path(), dir_ / "Data" / entry.path().filename());
    fs::current_path(dir_);
  }
  // Leaves the folder before removing it; remove_all deletes the links, not the images they point
  // to. The base class's TearDown is hidden by this one and has to be called by name.
  void TearDown() override {
    fs::current_path(home_);
    fs::remove_all(dir_);
    TextureLoad::TearDown();
  }
  fs::path home_, dir_;
};

// What the start-up's box says under "Initialization Failed.".
TEST_F(BrokenData, AMissingImageFailsTheLoadByName) {
  std::string failure;
  EXPECT_FALSE(loadAllTextures(failure));
  EXPECT_EQ(failure, "Cannot load the image \"Data/sparks.nxt\": No such file or directory");
}

TEST_F(BrokenData, AGreyImageInAnySlotFailsTheLoad) {
  // Particle.nxt is an RGB image of grey values; a grey-type PNG is refused.
  fs::copy_file(std::string(NX2_FIXTURES) + "/grey.png", dir_ / "Data" / "sparks.nxt");
  std::string failure;
  EXPECT_FALSE(loadAllTextures(failure));
  EXPECT_EQ(failure, "Cannot load the image \"Data/sparks.nxt\": a grey-scale image, where the game reads RGB and RGBA only");
  // Replaces the grey file under the same name. The load after it shows that a failed one does not
  // stop a later one from succeeding.
  fs::copy_file(home_ / "Data" / "Particle.nxt", dir_ / "Data" / "sparks.nxt", fs::copy_options::overwrite_existing);
  EXPECT_TRUE(loadAllTextures());
}

}  // namespace
