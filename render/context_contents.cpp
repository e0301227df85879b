/*
 * Supplies the callbacks that fill, empty and refit what a GL context holds. Filling builds the
 * fonts first, then sets the fixed lighting and fog state, shows the splash, and goes on to
 * textures, display lists and optional shaders. A font or texture failure ends the fill early and
 * comes back as text in `failure`.
 */
#include "render/context_contents.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <string>

#include "platform/window.h"
#include "render/environment.h"
#include "render/fonts.h"
#include "render/layout.h"
#include "render/meshes.h"
#include "render/shaders.h"
#include "render/textures.h"

namespace {

bool buildContextFonts(std::string& failure) {
  try {
    const int32_t rows = textRows();
    // At 960 rows the three sizes are 30, 60 and 20; integer division drops any remainder.
    buildFonts(rows / 32, rows / 16, rows / 48);
  } catch (const FontError& error) {
    failure = error.what();
    return false;
  }
  return true;
}

void setLightingAndFog() {
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  // Rescaling corrects normals for a uniform model-view scale; uneven scales would still light
  // wrongly.
  glEnable(GL_RESCALE_NORMAL);
  const GLfloat specular[] = {0.0f, 0.0f, 0.0f, 1.0f};
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT, GL_SHININESS, 15.0f);
  initLights();

  const GLfloat fogColor[] = {0.5f, 0.5f, 0.6f, 1.0f};
  glFogi(GL_FOG_MODE, GL_LINEAR);
  glFogfv(GL_FOG_COLOR, fogColor);
  glFogf(GL_FOG_DENSITY, 0.004f);
  glHint(GL_FOG_HINT, GL_NICEST);
  glFogf(GL_FOG_START, 40.0f);
  glFogf(GL_FOG_END, 93.0f);
}

bool fillContext(std::string& failure) {
  if (!buildContextFonts(failure)) return false;
  setLightingAndFog();
  fontsBuilt = 1;
  showSplashScreen(0);
  if (!loadAllTextures(failure)) return false;
  buildDisplayLists();
  if (shadersEnabled) loadShaders();
  return true;
}

void emptyContext() {
  deleteFonts();
  deleteAllMeshes();
  deleteAllTextures();
  deleteShaders();
}

void showMultisampleSplash() { showSplashScreen(1); }

// Text is sized by the window's rows, and culling by the view's width.
void refitToWindow() {
  deleteFonts();
  std::string failure;
  // This callback returns nothing, so a failure is reported and the program carries on.
  if (!buildContextFonts(failure)) std::fprintf(stderr, "nyxarion2: the fonts could not be made again: %s\n", failure.c_str());
  updateCullValues();
}

}  // namespace

void registerContextContents() {
  ContextContents contents;
  contents.fill = fillContext;
  contents.empty = emptyContext;
  contents.splash = showMultisampleSplash;
  contents.recreated = rebuildTerrain;
  contents.resized = refitToWindow;
  setContextContents(contents);
}
