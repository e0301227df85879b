// The heads-up display: lives, scores, weapons, upgrade levels, the Classic
// ammunition and chain, the wave line, the meters, the boss bar, the two
// banners and the frame-rate line.
//
// The watched numbers (lives and upgrade levels) are table-driven items that
// flash green when they rise and red when they fall; everything else is read
// from the ship records each frame. The decisions below are kept apart from
// the drawing so they can be checked without a GL context.
#pragma once
#include <cstdint>

struct Font;
class PlayerObj;

// One watched number on the HUD.
struct HudItem {
  float x = 0.0f;  // 4:3-relative, for toScreenX
  float y = 0.0f;  // fraction of the window height, for toScreenY
  float r = 0.0f, g = 0.0f, b = 0.0f;
  int32_t shownValue = 0;  // last value seen
  const char* format = nullptr;  // one integer
  const int32_t* watched = nullptr;  // null: the item is not in use
  float flashTimer = 0.0f;
  float flashLevel = 0.0f;  // 0..1
  int32_t flashDirection = 0;  // HF_ROSE or HF_FELL
  // The font is referred to, never copied: the fonts are rebuilt in place
  // with the window (Alt+Enter), and a copy would keep dead lists and textures.
  const Font* font = nullptr;
};

enum HudFlash { HF_NONE = 0, HF_ROSE = 1, HF_FELL = 2 };

// Item n + player: the player's speed, armor, power, refire and charge levels, then lives.
enum HudItemSlot { HI_SPEED = 0, HI_ARMOR = 2, HI_POWER = 4, HI_REFIRE = 6, HI_CHARGE = 8, HI_LIVES = 10 };
constexpr int kHudItemCount = 12;
constexpr float kHudFlashLength = 120.0f;

extern HudItem hudItems[kHudItemCount];

extern float hudDelta;  // frameDelta, copied by the update pass for the HUD
extern float unlockBannerTimer;
extern float bannerPulse;  // pulse phase shared by both banners
extern float doubleChainTimer;
extern float poolMeterPulse;
extern float shownHealth[2];  // what each shield meter shows
extern int32_t fpsShown;
extern float fpsValue;
extern float fpsUpdateTimer;
extern float fpsSampleTimer;
extern int32_t fpsSampleIndex;
constexpr int kFpsSampleCount = 60;
extern float fpsSamples[kFpsSampleCount];

// Start-up: every item unused, the banners and meters at rest.
void initHudItems();
// Every new game: the items for playerCount and gameMode.
void layoutHudItems();
// Update pass: detects changed values and runs the flashes.
void animateHudItems();

// Draw-pass entry points.
void drawHudItem(const HudItem& item);
void drawHudTexts();
void drawWeaponList(int player);
void drawHudMeters();
void drawUnlockBanner();
void drawFpsCounter();

// --- Decisions ---

struct HudColour {
  float r, g, b;
};
// The item's colour this frame: its flash while one runs, else its base colour.
HudColour hudItemColour(const HudItem& item);

// One "FireN = " line of the weapon list.
struct WeaponLine {
  const char* name;
  bool locked;  // drawn grey
};
// button 0..2 for Fire1..Fire3.
WeaponLine weaponLine(const PlayerObj& ship, int button);

// A horizontal bar in meter space: three rows from left to right, the middle
// row in the colour and the outer rows at 0.75 of it.
struct MeterBar {
  bool shown;
  float left, right;
  float top, middle, bottom;
  HudColour colour;
};
MeterBar laserBar(const PlayerObj& ship);
// Moves the shown health of `player` towards `health` by at most hudDelta.
void stepShownHealth(int player, float health);
MeterBar shieldBar(float shown);
MeterBar chargeBar(const PlayerObj& ship);
// The vertical energy pool bar at the screen edge, before its shift.
struct PoolBar {
  bool shown;
  float bottom, top;
  HudColour colour;
};
PoolBar poolBar(const PlayerObj& ship);
// The pool bar's and its frame's sideways shift for a player.
float poolBarShift(int player);
// Where the boss bar ends; 0 (no bar) without health or maximum.
float bossBarEnd(float health, float maxHealth);
// The energy pool and its frame are shown from level 5 and in Blitz.
bool poolMeterShown();

// The life-sharing lines of a two-player game.
enum LifePrompt { LP_NONE = 0, LP_REQUEST = 1, LP_GIVE = 2 };
LifePrompt lifePrompt(int player);

// The boss is in the fight: its bar and "Boss" replace the wave line.
bool bossFighting();
// The kills still needed in this stage, never negative.
int32_t killsLeft();

// The double-chain check of one frame: starts the banner for a fresh double
// kill and runs its timer. True while the banner shows.
bool stepDoubleChain();

// The lines under "New Options Unlocked!" for a notice 7..12; returns how many.
int unlockBannerLines(int32_t notice, const char* lines[3]);

// The F1 toggle and, while shown, the sampling of the frame-rate line.
void stepFpsCounter();

// The frame-rate line and where it starts, in window pixels (y upward): at
// the window's right edge, under the second player's weapon lines, clear of
// the panels and titles of the centred 4:3 area that it ran into there.
struct FpsLine {
  char text[24];
  float x, y;
};
FpsLine fpsLine();
