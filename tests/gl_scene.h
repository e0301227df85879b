// Setting up the test surface the way the game sets up its window and its
// drawing state, so the game's drawers find what they find in play.
#pragma once

#include <cstdint>

// The window-size globals at the test surface's size, and the game's projection for it.
void sizeTestWindow();
// The game's 45-degree projection on the test surface with a far plane of its
// own instead of the view distance setting's.
void perspectiveWithFarPlane(double farPlane);
// The state the game's drawers expect between passes: textures and depth
// testing on, vertex and texture arrays on, additive blending chosen.
void useGameDrawDefaults();
// The fonts at the sizes the game builds for a window of the test surface's height.
void buildTestFonts();
// The window the game would have at this size, inside the test surface: the
// window-size globals, the game's projection and the fonts it builds for it.
// useWindowSize(kGlTestWidth, kGlTestHeight) puts the test surface's back.
void useWindowSize(int width, int height);
// A black picture, an empty depth buffer and the model-view matrix reset.
void clearToBlack();

// The game's GL start-up on the test surface with shaders off, then a first
// frame of play with one Class A3 ship: compiling its models also sets the
// view extent that culled drawing tests against. False where GL start-up fails.
bool startPlayScene();

// The game's two ship records as a new process has them, where they are: the
// HUD, the enemies and the boss keep pointers into them from one test to the next.
void resetShips();

// An empty mesh table that nobody remembers a slot of. Suites delete every
// mesh behind their owners' backs; the backdrop and the ships would then
// rebuild through their old slot numbers and delete what a later compile put there.
void deleteAllMeshesAndForgetTheirSlots();

// A 4 x 4 texture of one colour in a slot of the game's texture table.
void makeSolidTexture(int slot, uint8_t r, uint8_t g, uint8_t b);
void deleteSolidTexture(int slot);

// A window position, y upward.
struct WindowPoint {
  int x, y;
};
// Where a point of the play plane (x, y, -20) lands under the game's projection.
WindowPoint playPlaneToWindow(float x, float y);
