// The animated menu background and footer: the title image on a glowing,
// scrolling band behind the title, mode, difficulty and multiplayer-type menus
// and the quit question. The geometry is built once; only its texture
// coordinates move.
#pragma once
#include <cstdint>

struct MenuBgVertex {
  float x, y, z;
  uint8_t r, g, b, a;
  float u, v;
};

// The groups of menuBgVerts, drawn as triangle strips.
constexpr int kShadeBandFirst = 0, kShadeBandCount = 8;
constexpr int kGlowBandFirst = 8, kGlowBandCount = 10;
constexpr int kSparksFirst = 18, kTitleQuadFirst = 22, kQuadCount = 4;
constexpr int kMenuBgVertexCount = 26;
constexpr float kMenuBgCycleLength = 6.0f;

extern float menuBgCycle;   // 0 to below 6: which way the sparks texture is turned
extern float menuBgScroll;  // sideways drift of the glow and sparks textures, 0 to below 1
extern MenuBgVertex menuBgVerts[kMenuBgVertexCount];

extern const char* const kFooterDeveloper;
extern const char* const kFooterVersion;

void initMenuBackground();
void animateMenuBackground(float dt);
void drawMenuBackground();
