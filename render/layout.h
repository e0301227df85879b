// Screen layout, panels, the camera and the lights.
#pragma once
#include <cstdint>
#include <vector>

#include "core/pose.h"
#include "render/fonts.h"

// The camera, driven by cutscene tracks; only the backdrop and the clouds apply it.
extern Pose cameraPose;
// The sun (light 0), driven by cutscene light tracks.
extern float lightPos[3];
// The sun back where a new game and a resetting cutscene stop put it.
void resetSunPosition();

// The menu panel centred on the current origin at z = 0: black at its rim, blue (innerBlue)
// inside, with opacity alpha, or opaque when alpha is -1.
void drawPanel(float alpha, float outerHalfWidth, float outerHalfHeight, float innerHalfWidth,
               float innerHalfHeight, float innerBlue);
// A screen drawn over the scene (a menu, the dialogue box).
// Opens its drawing: saves the matrix, moves the screen back by `depth` and turns blending on.
void beginScreen(float depth = -5.0f);
// Closes a screen's drawing: restores the matrix saved by beginScreen.
void endScreen();
// The panel of a screen: vertical offset, growth factors per timer unit and
// the inner rectangle's share of the outer one.
struct PanelShape {
  float offsetY;
  float widthFactor;
  float heightFactor;
  float innerRatio;
};
// The panel grown to `timer`, with the opacity factor `fade`; nothing once fade is 0 or below.
void drawGrowingPanel(const PanelShape& shape, float timer, float fade);
// A screen's texts are printed between these two.
void beginScreenTexts();
void endScreenTexts();
// A dark band behind a line printed straight over the scenery, so that it
// reads over light water or pale hills alike: `box` (window pixels, y upward)
// grown by `margin` pixels on every side and kept inside the window, black
// with the opacity given. Leaves texturing, depth testing and blending on,
// with the blend function at source alpha / one, as the screens expect.
void drawTextBand(const TextBox& box, float margin, float opacity);
// A filled octagon centred on the origin at z = 0 (positions only).
void drawRectFrame(float edgeHalfWidth, float halfHeight, float halfWidth, float edgeHalfHeight);
// Layout fractions to whole window pixels: u -0.5..0.5 across a centred 4:3 area, v 0..1 upward.
// A window narrower than 4:3 (1280x1024) is that area across its whole width.
float toScreenX(float u);
float toScreenY(float v);
// The window the game really has is narrower than 4:3: decided by its size,
// not by the resolution asked for, which a window manager may not have given.
bool windowNarrowerThanFourByThree();
// The rows the fonts are sized for: the window's height, or the height of a
// 4:3 area as wide as a narrower window (960 at 1280x1024).
int32_t textRows();
// Where a line whose ink would cover `line` goes so that it covers no text:
// the shift, (0, 0) when it covers none where it is. It keeps `gap` pixels
// from every box of `taken` and stays inside the window: moved left as far
// as it runs past the right edge, then up or down as little as frees it.
// Where no height is free it stays at its own.
struct LineShift {
  float dx, dy;
};
LineShift placeClearOfText(const TextBox& line, const std::vector<TextBox>& taken, float gap);
// A registered mesh drawn fully lit white (the hit flash).
void drawMeshGlowing(int32_t slot, float scale);
// A display list (a low-detail model) drawn the same way.
void drawListGlowing(uint32_t list);
// The state the enemies' models are drawn in, in the world and as a client's
// replicas alike: fog from 25 to 80, the big enemies' normal map and a plain
// specular map on units 1 and 2 when shaders run, a half-white specular,
// lighting, culling and multisampling. The caller turns them off again.
void beginEnemyModels();
// Multiplies the modelview by the camera transform.
void applyCamera();
// Clips away what lies more than `depth` in front of the eye, until endFarClip.
// For a layer that is added over the picture and fogged to black by then, which
// adds nothing there: the software renderer need not fill it.
void beginFarClip(float depth);
void endFarClip();

// What the lights show this frame, decided by the world: one ship's beam and
// hyper glow, and the stage's own light beside the sun.
struct ShipGlow {
  bool lit = false;  // the ship plays and a beam or hyper mode runs
  float x = 0.0f, y = 0.0f;
  float laserTimer = 0.0f, wideBeamTimer = 0.0f, omegaTimer = 0.0f;
  bool hyper = false;
};
constexpr int kGlowingShips = 2;
struct SceneLights {
  bool stageLight = false;
  ShipGlow ships[kGlowingShips];
};

void initLights();
void updateLights(const SceneLights& scene);
