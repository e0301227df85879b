/*
 * Reads PNG images and turns them into OpenGL textures, both for the splash picture and for the
 * table of files loaded at start-up. loadAllTextures walks textureFiles in order, takes each
 * decoded image from a TextureDecoder and uploads it on the calling thread, which must own the GL
 * context; the worker threads touch only files and memory. A file's recipe picks its format,
 * filters and first mip level through small functions that make no GL calls. The settings are read
 * at upload, so a changed setting shows only after the textures are loaded again.
 */
#include "render/textures.h"

#include <epoxy/gl.h>
#include <GL/glu.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csetjmp>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/system/sys_window.h"
#include "platform/window.h"

// Zero means that no name has been made yet; deleteAllTextures relies on that.
unsigned int textures[kTextureCount] = {};
int32_t maxAnisotropy = 0;

// An entry's position here is the index the decoder hands out, while its slot says where the GL
// name lives, so the two differ: slots 2 and 21, for example, have no entry and get a name but no
// image. The array is sized by kTextureFileCount, which must change together with the rows.
const TextureFile textureFiles[kTextureFileCount] = {
    {TEX_STAR, "Star", TR_STAR},
    {TEX_HILLS, "Hills", TR_TERRAIN},
    {TEX_BLUE, "Blue", TR_INTERFACE_COLOR},
    {TEX_WHITE, "White", TR_INTERFACE_COLOR},
    {TEX_ORANGE, "Orange", TR_INTERFACE_COLOR},
    {TEX_GRAY, "Gray", TR_INTERFACE_COLOR},
    {TEX_YELLOW, "Yellow", TR_INTERFACE_COLOR},
    {TEX_LBLUE, "Lblue", TR_INTERFACE_COLOR},
    {TEX_BROWN, "Brown", TR_INTERFACE_COLOR},
    {TEX_GREEN, "Green", TR_INTERFACE_COLOR},
    {TEX_LGRAY, "Lgray", TR_INTERFACE_MASK},
    {TEX_DGRAY, "Dgray", TR_INTERFACE_MASK},
    {TEX_TITLE, "nx2title", TR_INTERFACE_COLOR},
    {TEX_PARTICLE, "Particle", TR_PARTICLE},
    {TEX_SKY1, "Sky1", TR_SKY},
    {TEX_SF01, "sf01", TR_MODEL},
    {TEX_ENEMYA, "enemya", TR_MODEL_COLOR},
    {TEX_ENEMYB, "enemyb", TR_MODEL_COLOR},
    {TEX_ENEMYC, "enemyc", TR_MODEL_COLOR},
    {TEX_ENEMYC2, "enemyc2", TR_MODEL_COLOR},
    {TEX_METERBOX, "meterbox", TR_INTERFACE_MASK},
    {TEX_TITLEA, "nx2titlea", TR_INTERFACE_MASK},
    {TEX_CLOUDS, "clouds", TR_MODEL_MASK},
    {TEX_ANIMBULLET1, "animbullet1", TR_EFFECT_MASK},
    {TEX_ANIMBULLET1A, "animbullet1a", TR_EFFECT_MASK},
    {TEX_ANIMBULLET2, "animbullet2", TR_EFFECT_MASK},
    {TEX_ANIMBULLET2A, "animbullet2a", TR_EFFECT_MASK},
    {TEX_ANIMBULLET3, "animbullet3", TR_EFFECT_MASK},
    {TEX_ANIMBULLET3A, "animbullet3a", TR_EFFECT_MASK},
    {TEX_BEAMTEX, "beamtex", TR_EFFECT_MASK},
    {TEX_SPARKS, "sparks", TR_EFFECT_MASK},
    {TEX_ENEMYA2, "enemya2", TR_MODEL_COLOR_PLAIN},
    {TEX_RED, "Red", TR_INTERFACE_COLOR},
    {TEX_LRED, "Lred", TR_INTERFACE_COLOR},
    {TEX_DYELLOW, "Dyellow", TR_INTERFACE_COLOR},
    {TEX_WAVE, "wave", TR_INTERFACE_COLOR},
    {TEX_WAVEA, "wavea", TR_INTERFACE_MASK},
    {TEX_1, "1", TR_INTERFACE_COLOR},
    {TEX_1A, "1a", TR_INTERFACE_MASK},
    {TEX_2, "2", TR_INTERFACE_COLOR},
    {TEX_2A, "2a", TR_INTERFACE_MASK},
    {TEX_3, "3", TR_INTERFACE_COLOR},
    {TEX_3A, "3a", TR_INTERFACE_MASK},
    {TEX_4, "4", TR_INTERFACE_COLOR},
    {TEX_4A, "4a", TR_INTERFACE_MASK},
    {TEX_5, "5", TR_INTERFACE_COLOR},
    {TEX_5A, "5a", TR_INTERFACE_MASK},
    {TEX_6, "6", TR_INTERFACE_COLOR},
    {TEX_6A, "6a", TR_INTERFACE_MASK},
    {TEX_7, "7", TR_INTERFACE_COLOR},
    {TEX_7A, "7a", TR_INTERFACE_MASK},
    {TEX_8, "8", TR_INTERFACE_COLOR},
    {TEX_8A, "8a", TR_INTERFACE_MASK},
    {TEX_9, "9", TR_INTERFACE_COLOR},
    {TEX_9A, "9a", TR_INTERFACE_MASK},
    {TEX_AREA, "area", TR_INTERFACE_COLOR},
    {TEX_AREAA, "areaa", TR_INTERFACE_MASK},
    {TEX_BIG_ENEMY1, "BigEnemy1", TR_MODEL_COLOR},
    {TEX_BIG_ENEMY6, "BigEnemy6", TR_MODEL_COLOR},
    {TEX_BIG_ENEMY8, "BigEnemy8", TR_MODEL_COLOR},
    {TEX_SF01_NORM, "sf01norm", TR_MODEL},
    {TEX_SF01_SPEC, "sf01spec", TR_MODEL_MASK},
    {TEX_BIG_ENEMY_NORM, "BigEnemyNorm", TR_MODEL},
    {TEX_WATER_NORM, "WaterNorm", TR_MODEL},
    {TEX_CURSOR, "cursor", TR_INTERFACE_MASK},
};

namespace {

// Owns the file and the libpng structures for one load. It lives in loadPngImage, outside the
// function that libpng jumps back into, so its destructor runs on success and on failure alike.
struct PngReader {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string failure;  // why the file was refused, in words a player can act on
  ~PngReader() {
    // This frees the info struct as well, and it may be null when only the first allocation
    // succeeded.
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (file) std::fclose(file);
  }
};

// libpng reports errors by a long jump back into the reader; its message
// names the damage (a bad checksum, a chunk out of place, not a PNG at all).
void pngError(png_structp png, png_const_charp message) {
  // The text is copied before the jump, because libpng may have built it in a buffer on the stack
  // that the jump discards. An error handler must not return to libpng, hence the jump.
  static_cast<PngReader*>(png_get_error_ptr(png))->failure = message;
  png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing its warnings; an image with mere warnings still
// loads.
void pngWarning(png_structp, png_const_charp) {}

// The file's bytes for libpng, telling a file cut short from one that cannot
// be read (libpng's own reader says "Read Error" for both).
void readPngBytes(png_structp png, png_bytep data, size_t length) {
  // libpng passes back the pointer given to png_set_read_fn, which is the same reader that the
  // error handler gets.
  PngReader& reader = *static_cast<PngReader*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, reader.file) == length) return;
  // A short read without a stream error means the end of the file was reached. The jump below goes
  // straight to decodePng's setjmp and not through pngError, so this message is not overwritten.
  reader.failure = std::ferror(reader.file) ? std::generic_category().message(errno)
                                            : "the file ends before the image does";
  png_longjmp(png, 1);
}

// Names only the colour types that decodePng refuses; RGB and RGBA never reach it.
const char* colourTypeName(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return "grey-scale";
    case PNG_COLOR_TYPE_GRAY_ALPHA: return "grey-scale with alpha";
    case PNG_COLOR_TYPE_PALETTE: return "palette";
    default: return "unknown";
  }
}

// The decoding proper; runs under the reader's error jump, so it holds no
// objects with destructors of their own.
bool decodePng(PngReader& reader, int32_t& width, int32_t& height, bool& hasAlpha,
               std::vector<uint8_t>& pixels, std::vector<png_bytep>& rows) {
  png_structp png = reader.png;
  png_infop info = reader.info;
  // Errors in the libpng calls below come back here as a second return from setjmp, with
  // reader.failure already filled in. The call must stay ahead of them, since the jump needs a
  // live target in this frame.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &reader, readPngBytes);
  // Set before the header is read, so libpng itself rejects a larger image before any pixel memory
  // is asked for.
  png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
  png_read_info(png, info);

  // The file's own colour type decides: grey and palette images are refused.
  const int colorType = png_get_color_type(png, info);
  if (colorType != PNG_COLOR_TYPE_RGB && colorType != PNG_COLOR_TYPE_RGB_ALPHA) {
    reader.failure = std::string("a ") + colourTypeName(colorType) + " image, where the game reads RGB and RGBA only";
    return false;
  }
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  // With both sides held to 4096, the largest buffer below is 4096 * 4 * 4096 bytes, or 64 MiB, so
  // the size arithmetic cannot overflow.
  if (w == 0 || h == 0 || w > static_cast<png_uint_32>(kMaxImageSide) ||
      h > static_cast<png_uint_32>(kMaxImageSide)) {
    reader.failure = "its size is outside 1 to " + std::to_string(kMaxImageSide) + " pixels a side";
    return false;
  }

  // These bring the accepted files to 8 bits a channel: 16-bit samples lose their low byte, and a
  // transparent colour becomes alpha. png_read_update_info must follow them, or the channel count
  // and row size read next would describe the file and not the converted output.
  png_set_strip_16(png);
  png_set_packing(png);
  png_set_expand(png);
  png_read_update_info(png, info);

  // A transparent-colour chunk in an RGB file expands to an alpha channel.
  const int channels = png_get_channels(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  // The upload assumes tightly packed rows, so a row must be exactly width times channels: 100
  // pixels of RGB give 300 bytes.
  if ((channels != 3 && channels != 4) || rowBytes != static_cast<size_t>(w) * static_cast<size_t>(channels)) {
    reader.failure = "a pixel layout the game does not read";
    return false;
  }

  // Both vectors belong to the caller, so a jump out of png_read_image leaves them intact to be
  // freed normally.
  pixels.assign(rowBytes * h, 0);
  rows.resize(h);
  // The buffer starts with the bottom row, as GL wants it.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + (h - 1 - y) * rowBytes;
  png_read_image(png, rows.data());
  // Reads the chunks after the pixels too, so a file damaged or cut off there is refused even
  // though its rows were decoded.
  png_read_end(png, nullptr);

  // Set after the last call that can jump, so a failed decode leaves these three as the caller had
  // them.
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  hasAlpha = channels == 4;
  return true;
}

// Recipes whose image is kept as a single luminance channel. TR_STAR is not among them because it
// keeps alpha as well.
bool isMaskRecipe(TextureRecipe recipe) {
  return recipe == TR_INTERFACE_MASK || recipe == TR_PARTICLE || recipe == TR_MODEL_MASK ||
         recipe == TR_EFFECT_MASK;
}

// One texture file's pixels, decoded off the GL thread.
struct DecodedImage {
  int32_t width = 0, height = 0;
  bool hasAlpha = false;
  bool loaded = false;
  std::vector<uint8_t> pixels;
  std::string failure;  // why it did not load
};

std::string imagePath(const TextureFile& file) { return std::string("Data/") + file.stem + ".nxt"; }

// Decodes the texture files on a few threads, so start-up waits for about a
// share of the decoding, not all of it; the GL thread takes the images in
// file order, each as soon as it is ready, and decodes files itself while
// the one it waits for is not yet taken (so it also works with no threads).
class TextureDecoder {
 public:
  // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1. One core
  // is left to the GL thread: 4 cores give 3 workers, 16 give 7, and 1 gives none, in which case
  // wait decodes everything itself.
  TextureDecoder() : images(kTextureFileCount), ready(kTextureFileCount, 0) {
    const unsigned cores = std::thread::hardware_concurrency();
    const int threads = static_cast<int>(std::clamp(cores, 1u, 8u)) - 1;
    try {
      for (int i = 0; i < threads; ++i) workers.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      // Fewer threads only make it slower.
    }
  }
  ~TextureDecoder() {
    // Pushing the counter to the end makes the workers' next decodeNext return false. A file
    // already taken is still finished, and the joins wait for it, so no worker outlives the
    // vectors it writes to.
    next.store(kTextureFileCount);  // a failed load leaves the rest undecoded
    for (std::thread& worker : workers) worker.join();
  }
  TextureDecoder(const TextureDecoder&) = delete;
  TextureDecoder& operator=(const TextureDecoder&) = delete;

  DecodedImage& wait(int index) {
    // While the counter has not passed index, nobody has taken that file, so this thread takes the
    // next one in line. Waiting at index 5 with the counter at 4, it decodes 4, then 5 unless a
    // worker got there first, and only then sleeps.
    while (next.load() <= index && decodeNext()) {
    }
    std::unique_lock<std::mutex> hold(lock);
    // The predicate is tested before sleeping, so an image finished earlier is not missed. Taking
    // the lock also makes the worker's writes to that image visible here.
    decoded.wait(hold, [this, index] { return ready[index] != 0; });
    return images[index];
  }

 private:
  void work() {
    while (decodeNext()) {
    }
  }
  // Decodes the next file nobody has taken; false when none is left.
  bool decodeNext() {
    // The atomic increment gives each index to one thread only, so the image can be filled without
    // holding the lock. The counter may run past the end, which the next line allows for.
    const int index = next.fetch_add(1);
    if (index >= kTextureFileCount) return false;
    DecodedImage& image = images[index];
    const std::string path = imagePath(textureFiles[index]);
    image.loaded = loadPngImage(path.c_str(), image.width, image.height, image.hasAlpha, image.pixels, image.failure);
    {
      std::lock_guard<std::mutex> hold(lock);
      ready[index] = 1;
    }
    // A failed load is marked ready and announced too; otherwise wait would sleep for good on a
    // broken file.
    decoded.notify_all();
    return true;
  }

  // Sized once in the constructor and never resized, so the references that wait and decodeNext
  // hold stay valid.
  std::vector<DecodedImage> images;
  std::vector<char> ready;  // guarded by lock
  std::atomic<int> next{0};
  std::mutex lock;
  std::condition_variable decoded;
  std::vector<std::thread> workers;
};

}  // namespace

bool loadPngImage(const char* path, int32_t& width, int32_t& height, bool& hasAlpha,
                  std::vector<uint8_t>& pixels, std::string& failure) {
  PngReader reader;
  reader.file = std::fopen(path, "rb");
  if (!reader.file) {
    failure = std::generic_category().message(errno);
    return false;
  }
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, pngError, pngWarning);
  if (reader.png) reader.info = png_create_info_struct(reader.png);
  // Covers both allocations, since info stays null when the first one fails.
  if (!reader.info) {
    failure = "out of memory";
    return false;
  }
  // Kept here and not in decodePng, because an error jump would skip its destructor there.
  std::vector<png_bytep> rows;
  if (decodePng(reader, width, height, hasAlpha, pixels, rows)) return true;
  pixels.clear();
  failure = reader.failure;
  return false;
}

bool loadPngImage(const char* path, int32_t& width, int32_t& height, bool& hasAlpha,
                  std::vector<uint8_t>& pixels) {
  std::string failure;
  return loadPngImage(path, width, height, hasAlpha, pixels, failure);
}

int baseLevelFor(TextureRecipe recipe, int detail) {
  // Counts steps below the top setting: VeryHigh (4) gives 0 and Low (1) gives 3. At Low, terrain
  // and sky start at level 3, the model and effect recipes at 2, star and particle at 1, and
  // interface images stay at 0. Each level halves the sides, so level 3 of a 512-pixel image is 64
  // pixels wide.
  const int d = 4 - detail;
  switch (recipe) {
    case TR_TERRAIN:
    case TR_SKY: return d;
    case TR_STAR:
    case TR_PARTICLE: return d >= 2 ? 1 : 0;
    case TR_MODEL:
    case TR_MODEL_COLOR:
    case TR_MODEL_COLOR_PLAIN:
    case TR_MODEL_MASK:
    case TR_EFFECT_MASK: return d >= 1 ? d - 1 : 0;
    default: return 0;
  }
}

// A recipe without mipmaps must also get base level 0 from baseLevelFor, as only level 0 is
// uploaded for it.
bool recipeHasMipmaps(TextureRecipe recipe) {
  return recipe != TR_INTERFACE_COLOR && recipe != TR_INTERFACE_MASK;
}

unsigned int internalFormatFor(TextureRecipe recipe, bool s3tcWanted, const TextureCaps& caps) {
  if (recipe == TR_STAR) return GL_LUMINANCE8_ALPHA8;
  // GL fills luminance from the red channel, so a mask's green, blue and alpha are dropped.
  if (isMaskRecipe(recipe)) return GL_LUMINANCE8;
  const bool compressible = recipe == TR_TERRAIN || recipe == TR_MODEL_COLOR || recipe == TR_MODEL_COLOR_PLAIN;
  if (compressible && s3tcWanted && caps.s3tc) return GL_COMPRESSED_RGB_S3TC_DXT1_EXT;
  return GL_RGB8;
}

int anisotropyFor(TextureRecipe recipe, int setting, const TextureCaps& caps) {
  const bool filters = recipe == TR_TERRAIN || recipe == TR_MODEL || recipe == TR_MODEL_COLOR ||
                       recipe == TR_MODEL_MASK;
  // 1 is the GL value for no anisotropic filtering; a setting of 0 must become 1, because GL
  // rejects anything smaller.
  if (!filters || !caps.anisotropic || setting < 1) return 1;
  return setting;
}

TextureCaps queryTextureCaps() {
  TextureCaps caps;
  caps.anisotropic = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
  caps.s3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  return caps;
}

void uploadTexture(unsigned int name, TextureRecipe recipe, int32_t width, int32_t height, bool hasAlpha,
                   const uint8_t* pixels, const TextureCaps& caps) {
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are packed without padding. GL's default alignment of 4 would expect 16 bytes for a
  // 5-pixel RGB row that has only 15, and would skew the image.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The source format is the file's own, whatever the recipe expects, so GL
  // never reads past the pixels.
  const GLenum source = hasAlpha ? GL_RGBA : GL_RGB;
  const GLint internal = static_cast<GLint>(internalFormatFor(recipe, enableS3TC != 0, caps));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, baseLevelFor(recipe, textureDetail));
  if (caps.anisotropic)
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                    static_cast<float>(anisotropyFor(recipe, anisotropy, caps)));
  if (recipeHasMipmaps(recipe)) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // GLU builds the whole chain down to 1 by 1, so the base level chosen above has an image
    // behind it.
    gluBuild2DMipmaps(GL_TEXTURE_2D, internal, width, height, source, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, source, GL_UNSIGNED_BYTE, pixels);
  }
}

bool loadAllTextures(std::string& failure) {
  // Needs a current GL context, as does everything that follows here.
  const TextureCaps caps = queryTextureCaps();
  maxAnisotropy = 0;
  if (caps.anisotropic) {
    GLfloat largest = 1.0f;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    maxAnisotropy = static_cast<int32_t>(largest);
    // The setting itself follows the driver, and is saved so.
    if (anisotropy > maxAnisotropy) anisotropy = maxAnisotropy;
  }

  // Frees the names of an earlier load first, so that calling this again does not leak them.
  deleteAllTextures();
  glGenTextures(kTextureCount, textures);

  // Declared inside the function so that each return, the failing one included, stops and joins
  // the workers.
  TextureDecoder decoder;
  for (int i = 0; i < kTextureFileCount; ++i) {
    const TextureFile& file = textureFiles[i];
    DecodedImage& image = decoder.wait(i);
    if (!image.loaded) {
      const std::string path = imagePath(file);
      std::fprintf(stderr, "nyxarion2: cannot load the image \"%s\": %s\n", path.c_str(), image.failure.c_str());
      failure = "Cannot load the image \"" + path + "\": " + image.failure;
      // Textures uploaded so far keep their names until deleteAllTextures or the next load.
      return false;
    }
    uploadTexture(textures[file.slot], file.recipe, image.width, image.height, image.hasAlpha, image.pixels.data(),
                  caps);
    // Assigning a new vector gives the memory back, which clear() would not, so decoded images do
    // not pile up during the load.
    image.pixels = std::vector<uint8_t>();  // the GL has its copy
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

bool loadAllTextures() {
  std::string failure;
  return loadAllTextures(failure);
}

void deleteAllTextures() {
  // glGenTextures fills the array in one call and never returns 0, so slot 0 speaks for them all.
  // Zeroing the names below makes a second call do nothing.
  if (textures[0] == 0) return;
  glDeleteTextures(kTextureCount, textures);
  for (unsigned int& name : textures) name = 0;
}

void showSplashScreen(int setupState) {
  GLuint name = 0;
  glGenTextures(1, &name);
  int32_t width = 0, height = 0;
  bool hasAlpha = false;
  std::vector<uint8_t> pixels;
  // Loads the title image by itself, ahead of the table; if it fails, start-up simply goes on
  // without a splash.
  if (!loadPngImage("Data/nx2title.nxt", width, height, hasAlpha, pixels)) {
    glDeleteTextures(1, &name);
    return;
  }
  // Leaves the name bound, which the drawing below depends on.
  uploadTexture(name, TR_INTERFACE_COLOR, width, height, hasAlpha, pixels.data(), queryTextureCaps());

  if (setupState) applyContextDefaults();

  // Each pass draws the full picture again before swapping, since a swap may leave the back
  // buffer's content undefined.
  for (int frame = 0; frame < 10; ++frame) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -10.0f);
    glColor4ub(255, 255, 255, 255);
    glBegin(GL_TRIANGLE_STRIP);
    // The strip runs top left, top right, bottom left, bottom right. The top corners take t = 1
    // because the pixels were stored bottom row first.
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-5.0f, 0.75f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(5.0f, 0.75f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-5.0f, -0.75f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(5.0f, -0.75f, 0.0f);
    glEnd();
    glPopMatrix();
    sysSwapBuffers();
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &name);
}
