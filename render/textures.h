// Textures and the splash image.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"  // the texture settings: textureDetail, anisotropy, enableS3TC

enum TextureSlot {
  TEX_STAR = 0, TEX_HILLS = 1, TEX_HOMEWORLD_GROUND = 2, TEX_BLUE = 3, TEX_WHITE = 4, TEX_ORANGE = 5,
  TEX_GRAY = 6, TEX_YELLOW = 7, TEX_LBLUE = 8, TEX_BROWN = 9, TEX_GREEN = 10, TEX_LGRAY = 11,
  TEX_DGRAY = 12, TEX_TITLE = 13, TEX_PARTICLE = 14, TEX_SKY1 = 15, TEX_SF01 = 16, TEX_ENEMYA = 17,
  TEX_ENEMYB = 18, TEX_ENEMYC = 19, TEX_ENEMYC2 = 20, TEX_SHIP_B = 21, TEX_METERBOX = 22,
  TEX_TITLEA = 23, TEX_CLOUDS = 25, TEX_ANIMBULLET1 = 27, TEX_ANIMBULLET1A = 28,
  TEX_ANIMBULLET2 = 29, TEX_ANIMBULLET2A = 30, TEX_ANIMBULLET3 = 31, TEX_ANIMBULLET3A = 32,
  TEX_BEAMTEX = 33, TEX_SPARKS = 34, TEX_ENEMYA2 = 35, TEX_RED = 36, TEX_LRED = 37, TEX_DYELLOW = 38,
  TEX_WAVE = 39, TEX_WAVEA = 40, TEX_1 = 41, TEX_1A = 42, TEX_2 = 43, TEX_2A = 44, TEX_3 = 45,
  TEX_3A = 46, TEX_4 = 47, TEX_4A = 48, TEX_5 = 49, TEX_5A = 50, TEX_6 = 51, TEX_6A = 52, TEX_7 = 53,
  TEX_7A = 54, TEX_8 = 55, TEX_8A = 56, TEX_9 = 57, TEX_9A = 58, TEX_AREA = 59, TEX_AREAA = 60,
  TEX_CAVERNS_GROUND = 61, TEX_SKY2 = 62, TEX_BIG_ENEMY1 = 65, TEX_BIG_ENEMY2 = 66,
  TEX_BIG_ENEMY3 = 67, TEX_BIG_ENEMY4 = 68, TEX_BIG_ENEMY5 = 69, TEX_BIG_ENEMY6 = 70,
  TEX_BIG_ENEMY7 = 71, TEX_BIG_ENEMY8 = 72, TEX_POOL_METER = 75, TEX_SF01_NORM = 76,
  TEX_SF01_SPEC = 77, TEX_BIG_ENEMY_NORM = 78, TEX_SHIP_B_NORM = 79, TEX_SHIP_B_SPEC = 80,
  TEX_WATER_NORM = 81, TEX_CURSOR = 82,
};
constexpr int kTextureCount = 83;

// The GL texture names, indexed by TextureSlot; made by loadAllTextures.
extern unsigned int textures[kTextureCount];

// The driver's largest anisotropy; 0 when the driver has no anisotropic filtering.
extern int32_t maxAnisotropy;

// How an image is uploaded, by what it is used for.
enum TextureRecipe {
  TR_INTERFACE_COLOR,
  TR_INTERFACE_MASK,
  TR_STAR,
  TR_PARTICLE,
  TR_TERRAIN,
  TR_SKY,
  TR_MODEL,
  TR_MODEL_COLOR,
  TR_MODEL_COLOR_PLAIN,
  TR_MODEL_MASK,
  TR_EFFECT_MASK,
};

// One slot that receives an image: its file is "Data/" + stem + ".nxt".
struct TextureFile {
  TextureSlot slot;
  const char* stem;
  TextureRecipe recipe;
};
constexpr int kTextureFileCount = 65;
// In ascending slot order, the order they load in.
extern const TextureFile textureFiles[kTextureFileCount];

// The largest image side we accept: the drivers we meet take 4096 and more,
// and no image of the game comes near it.
constexpr int32_t kMaxImageSide = 4096;

// Decodes one truecolour PNG (RGB or RGBA as the file declares it) into
// `pixels`, bottom row first, 3 or 4 bytes a pixel. False for a missing,
// broken, oversized or non-truecolour file, with `failure` saying which; then
// the other outputs are unspecified.
bool loadPngImage(const char* path, int32_t& width, int32_t& height, bool& hasAlpha,
                  std::vector<uint8_t>& pixels, std::string& failure);
bool loadPngImage(const char* path, int32_t& width, int32_t& height, bool& hasAlpha,
                  std::vector<uint8_t>& pixels);

// What the driver offers that the recipes may use.
struct TextureCaps {
  bool anisotropic = false;  // EXT_texture_filter_anisotropic
  bool s3tc = false;         // EXT_texture_compression_s3tc
};

// The first mip level a recipe uses at a TextureDetail setting (1 Low .. 4 VeryHigh).
int baseLevelFor(TextureRecipe recipe, int detail);
bool recipeHasMipmaps(TextureRecipe recipe);
// The GL internal format of a recipe with the S3TC setting and the driver's caps.
unsigned int internalFormatFor(TextureRecipe recipe, bool s3tcWanted, const TextureCaps& caps);
// The anisotropy handed to GL for a recipe: 1 unless the recipe filters
// anisotropically and the driver can.
int anisotropyFor(TextureRecipe recipe, int setting, const TextureCaps& caps);

// Binds `name` and uploads the image with the recipe's filters, levels and formats.
void uploadTexture(unsigned int name, TextureRecipe recipe, int32_t width, int32_t height, bool hasAlpha,
                   const uint8_t* pixels, const TextureCaps& caps);
TextureCaps queryTextureCaps();

void showSplashScreen(int setupState);
// False when an image does not load; `failure` then names its file and why.
bool loadAllTextures(std::string& failure);
bool loadAllTextures();
void deleteAllTextures();
