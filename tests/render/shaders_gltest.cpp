/*
 * Builds the GLSL programs in a live GL context and checks what they leave behind: entries in the
 * shared shaderPrograms table, sampler units, the current program and the GL error state. The
 * fixture deletes the programs after each test, so nothing loaded by one test reaches the next.
 * loadShaders finds its sources relative to the working folder, and one test uses that to make
 * them missing. The last test also needs the texture table, since it draws through the normal-map
 * program and reads a pixel back.
 */
#include "render/shaders.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render/textures.h"
#include "tests/gl_context.h"
#include "tests/gl_pixels.h"

namespace {

GLint samplerUnit(int32_t program, const char* name) {
  GLint value = -1;
  // A name that is no active uniform gets location -1; the query then fails and leaves value at
  // -1, so a missing sampler cannot pass for unit 0.
  glGetUniformiv(GLuint(program), glGetUniformLocation(GLuint(program), name), &value);
  return value;
}

class Shaders : public ::testing::Test {
 protected:
  void TearDown() override { deleteShaders(); }
};

TEST_F(Shaders, BothProgramsBuildWithTheirSamplerUnits) {
  for (int pass = 0; pass < 2; ++pass) {  // as after a window re-create
    loadShaders();
    ASSERT_NE(shaderPrograms[SH_NORMAL_MAP], 0);
    ASSERT_NE(shaderPrograms[SH_WATER], 0);
    EXPECT_EQ(samplerUnit(shaderPrograms[SH_NORMAL_MAP], "colorMap"), 0);
    EXPECT_EQ(samplerUnit(shaderPrograms[SH_NORMAL_MAP], "normalMap"), 1);
    EXPECT_EQ(samplerUnit(shaderPrograms[SH_NORMAL_MAP], "specMap"), 2);
    EXPECT_EQ(samplerUnit(shaderPrograms[SH_WATER], "normalMap"), 0);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    // No program may stay current after loading, or later fixed-pipeline drawing would run through
    // it.
    EXPECT_EQ(current, 0);
    deleteShaders();
  }
}

TEST_F(Shaders, ABrokenProgramIsLeftOut) {
  const SamplerUnit samplers[] = {{"normalMap", 0}};
  // The vertex stage is valid, so the 0 can only come from the fragment stage failing to compile.
  EXPECT_EQ(buildShaderProgram("test", "void main() { gl_Position = ftransform(); }", "this is not GLSL", samplers, 1),
            0u);
  // Stages that compile but do not link: the fragment stage calls what nothing defines.
  EXPECT_EQ(buildShaderProgram("test", "void main() { gl_Position = ftransform(); }",
                               "vec4 missing(); void main() { gl_FragColor = missing(); }", samplers, 1),
            0u);
  // Failed compiles and links are reported by status queries, not as GL errors, so an error here
  // would mean a wrong call on the failure path.
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(Shaders, MissingSourcesLeaveBothProgramsOut) {
  const auto home = std::filesystem::current_path();
  const auto empty = std::filesystem::temp_directory_path() / "nx2-no-shaders";
  std::filesystem::create_directories(empty);
  std::filesystem::current_path(empty);
  loadShaders();
  // The working folder belongs to the whole process, so it is put back before the checks and
  // before the folder is removed.
  std::filesystem::current_path(home);
  std::filesystem::remove_all(empty);
  EXPECT_EQ(shaderPrograms[SH_NORMAL_MAP], 0);
  EXPECT_EQ(shaderPrograms[SH_WATER], 0);
}

// A lit, normal-mapped square facing the sun comes out bright; turned away, dark.
TEST_F(Shaders, TheNormalMapProgramLightsLikeTheFixedPipeline) {
  loadShaders();
  ASSERT_TRUE(loadAllTextures());
  glViewport(0, 0, kGlTestWidth, kGlTestHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // At z = -3 this frustum spans x from -3 to 3 and y from -2.25 to 2.25, so the square from -1 to
  // 1 covers the centre pixel.
  glFrustum(-1, 1, -0.75, 0.75, 1, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat ambient[] = {0.1f, 0.1f, 0.1f, 1}, diffuse[] = {1, 1, 1, 1}, position[] = {0, 0, 10, 1};
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  // GL transforms the position by the modelview matrix current at this call. With the identity it
  // stays at eye-space (0, 0, 10), behind the eye, so a +z normal faces the light.
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // The game's fog range; the programs always apply it.
  glFogf(GL_FOG_START, 40.0f);
  // The square lies about 3 units away, well before the start at 40, so fog does not darken it.
  glFogf(GL_FOG_END, 93.0f);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glUseProgram(GLuint(shaderPrograms[SH_NORMAL_MAP]));
  glActiveTexture(GL_TEXTURE1);
  // Units 1 and 2 match the normalMap and specMap samplers; unit 0 is made active last, for the
  // colour map and later binds.
  glBindTexture(GL_TEXTURE_2D, textures[TEX_SF01_NORM]);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_WHITE]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textures[TEX_WHITE]);

  auto drawSquare = [](float normalZ) {
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLE_STRIP);
    glNormal3f(0, 0, normalZ);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, -3);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, -3);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, -3);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, -3);
    glEnd();
    return pixelAt(kGlTestWidth / 2, kGlTestHeight / 2).g;
  };
  const int facing = drawSquare(1.0f);
  const int away = drawSquare(-1.0f);
  // The state is undone before the expectations.
  glUseProgram(0);
  glDisable(GL_LIGHTING);
  deleteAllTextures();
  EXPECT_GT(facing, 150);
  EXPECT_LT(away, 90);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
