/*
 * Checks the HUD by its values rather than its pixels: the tests set shared game globals such as
 * mode, variant, level and ships, then compare what the layout, step and query functions return or
 * store. Text items need layoutHudItems first, which ties them to live numbers and remembers the
 * present values; animateHudItems then spots a change and runs the flash that hudItemColour turns
 * into a colour. Meter bars are worked out from a ship or a shown value on request. Timed parts
 * advance by a step per call, so the frame counts depend on the deltas and on the calls already
 * made.
 */
#include "frontend/hud.h"

#include <cmath>
#include <string>
#include <vector>

#include "render/fonts.h"
#include "tests/frontend/play_fixture.h"
#include "world/stages.h"

namespace {

using HudTest = PlayTest;

// An item is in use when its watched pointer is set. The indices come out in ascending order, so
// they can be compared directly with the expected lists.
std::vector<int> usedItems() {
  std::vector<int> used;
  for (int i = 0; i < kHudItemCount; ++i)
    if (hudItems[i].watched) used.push_back(i);
  return used;
}

TEST_F(HudTest, LayoutPicksTheItemsOfEachModeAndPlayerCount) {
  // Even indices belong to player 1 and odd ones to player 2. The cases share one set of items:
  // six in one-player Mission are followed by one in two-player Classic, so the layout must also
  // unhook the items it no longer uses.
  struct Case {
    int players, mode, variant;
    std::vector<int> items;
  } cases[] = {
      {1, GM_CLASSIC, 0, {10}},
      {1, GM_ENHANCED, 0, {10}},
      {1, GM_MISSION, 0, {0, 2, 4, 6, 8, 10}},
      {2, GM_CLASSIC, 0, {10}},
      {2, GM_CLASSIC, 1, {}},
      {2, GM_ENHANCED, 1, {10, 11}},
      {2, GM_MISSION, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
  };
  for (const Case& c : cases) {
    playerCount = c.players;
    gameMode = c.mode;
    modeVariant = c.variant;
    layoutHudItems();  // also after a layout with more items
    EXPECT_EQ(usedItems(), c.items) << c.players << " players, mode " << c.mode << "/" << c.variant;
  }
}

TEST_F(HudTest, ItemsWatchTheShipsAndReferToTheLiveFonts) {
  playerCount = 2;
  gameMode = GM_MISSION;
  // These are set before the layout because it copies the present numbers into shownValue;
  // otherwise the first animation would take the difference for a change.
  ships[1].lives = 4;
  ships[0].armorLevel = 2;
  layoutHudItems();
  // The address is compared, not the number: an item follows its ship through the pointer, with no
  // new layout when the value changes.
  EXPECT_EQ(hudItems[HI_LIVES + 1].watched, &ships[1].lives);
  EXPECT_EQ(hudItems[HI_LIVES + 1].shownValue, 4);
  EXPECT_EQ(hudItems[HI_ARMOR].watched, &ships[0].armorLevel);
  EXPECT_EQ(hudItems[HI_ARMOR].shownValue, 2);
  EXPECT_STREQ(hudItems[HI_ARMOR].format, "Armor: +%1i");
  EXPECT_FLOAT_EQ(hudItems[HI_ARMOR].y, 0.15f);
  EXPECT_FLOAT_EQ(hudItems[HI_CHARGE + 1].x, 0.34f);
  EXPECT_FLOAT_EQ(hudItems[HI_LIVES + 1].b, 1.0f);
  EXPECT_FLOAT_EQ(hudItems[HI_LIVES + 1].r, 0.75f);
  // The fonts are rebuilt in place with the window: the items must follow.
  EXPECT_EQ(hudItems[HI_LIVES].font, &normalFont);
  EXPECT_EQ(hudItems[HI_SPEED].font, &smallFont);
}

TEST_F(HudTest, ALostLifeFlashesRedForTwoSecondsAndAGainGreen) {
  ships[0].lives = 3;
  layoutHudItems();
  HudItem& lives = hudItems[HI_LIVES];
  animateHudItems();
  EXPECT_FLOAT_EQ(lives.flashTimer, 0.0f);

  ships[0].lives = 2;
  animateHudItems();
  EXPECT_EQ(lives.flashDirection, HF_FELL);
  EXPECT_EQ(lives.shownValue, 2);
  // The timer is set to its full length and already stepped within the same call, so it reads 119
  // of 120. The level maps the sine of that timer from -1..1 to 0..1.
  EXPECT_FLOAT_EQ(lives.flashTimer, kHudFlashLength - 1.0f);
  EXPECT_FLOAT_EQ(lives.flashLevel, (std::sin(119.0f) + 1.0f) * 0.5f);
  // A loss holds red at 1 while green and blue follow the flash level, swinging between white and
  // red. A gain holds green and lets red swing instead.
  HudColour c = hudItemColour(lives);
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, lives.flashLevel);
  EXPECT_FLOAT_EQ(c.b, lives.flashLevel);

  // One of the 120 units was spent by the call that noticed the loss, so 119 more calls bring the
  // timer to zero.
  for (int frame = 0; frame < 119; ++frame) animateHudItems();
  c = hudItemColour(lives);
  EXPECT_FLOAT_EQ(c.g, 1.0f) << "back to white after 120 units";

  ships[0].lives = 5;
  animateHudItems();
  c = hudItemColour(lives);
  EXPECT_EQ(lives.flashDirection, HF_ROSE);
  EXPECT_FLOAT_EQ(c.g, 1.0f);
  EXPECT_FLOAT_EQ(c.r, lives.flashLevel);
}

TEST_F(HudTest, OnlyTheWatchedNumbersOfTheModeFlash) {
  // Upgrade levels flash in Mission only; Classic B watches no lives, and
  // player 2's lives are not watched in Classic.
  struct Case {
    int mode, variant, item;
    bool flashes;
  } cases[] = {
      {GM_MISSION, 0, HI_POWER + 1, true}, {GM_ENHANCED, 0, HI_LIVES + 1, true},
      {GM_CLASSIC, 1, HI_LIVES, false},    {GM_CLASSIC, 0, HI_LIVES, true},
  };
  playerCount = 2;
  for (const Case& c : cases) {
    gameMode = c.mode;
    modeVariant = c.variant;
    // The layout must also clear old flash timers: player 1's lives item is laid out in the first
    // two cases and its number rises there, so a timer left running would fail the Classic B case.
    layoutHudItems();
    // Classic B lays out no item: watch one by hand to see that it stays still.
    if (!hudItems[c.item].watched) hudItems[c.item].watched = &ships[0].lives;
    // Both ships' lives and player 2's power rise, so whichever number the item watches has
    // changed, and a still item means the mode does not flash it.
    ships[0].lives += 1;
    ships[1].lives += 1;
    ships[1].powerLevel += 1;
    animateHudItems();
    EXPECT_EQ(hudItems[c.item].flashTimer > 0.0f, c.flashes) << "mode " << c.mode << "/" << c.variant;
  }
}

TEST_F(HudTest, ShieldMeterFillsFromEmptyAtOnePointPerUnit) {
  ships[0].health = 100.0f;
  layoutHudItems();
  // After the layout the shown health stands at zero although the ship has 100, and an empty bar
  // is not shown.
  EXPECT_FALSE(shieldBar(shownHealth[0]).shown);
  hudDelta = 1.0f;
  stepShownHealth(0, ships[0].health);
  EXPECT_FLOAT_EQ(shownHealth[0], 1.0f);
  hudDelta = 2.5f;
  stepShownHealth(0, ships[0].health);
  EXPECT_FLOAT_EQ(shownHealth[0], 3.5f);
  // The 0.5 still missing is less than the step of 2.5, so the shown value lands on 100 instead of
  // overshooting to 102.
  shownHealth[0] = 99.5f;
  stepShownHealth(0, ships[0].health);
  EXPECT_FLOAT_EQ(shownHealth[0], 100.0f) << "takes the health within one step";
  stepShownHealth(0, 20.0f);
  EXPECT_FLOAT_EQ(shownHealth[0], 97.5f) << "falls at the same rate";
}

TEST_F(HudTest, MeterBarsFollowTheShip) {
  struct ShieldCase {
    // Below full, the right end is the shown health / 33, so 66 gives 2.0. At 100 that would be
    // 3.03, but a full bar is expected at 3.1, and 150 goes no further.
    float shown, right, r, g;
  } shields[] = {{100.0f, 3.1f, 0.0f, 1.0f}, {150.0f, 3.1f, 0.0f, 1.0f}, {66.0f, 2.0f, 0.9f, 0.9f},
                 {50.0f, 50.0f / 33.0f, 0.8f, 0.0f}};
  for (const ShieldCase& c : shields) {
    const MeterBar bar = shieldBar(c.shown);
    EXPECT_TRUE(bar.shown);
    EXPECT_FLOAT_EQ(bar.left, -0.1f);
    EXPECT_FLOAT_EQ(bar.right, c.right) << c.shown;
    EXPECT_FLOAT_EQ(bar.colour.r, c.r) << c.shown;
    EXPECT_FLOAT_EQ(bar.colour.g, c.g) << c.shown;
  }

  struct ChargeCase {
    float charge;
    int hyper;
    bool shown;
    HudColour colour;
  } charges[] = {{0.0f, 0, false, {}},
                 {30.0f, 0, true, {0.5f, 0.75f, 1.0f}},
                 {60.0f, 0, true, {1.0f, 0.75f, 0.5f}},
                 {120.0f, 0, true, {1.0f, 0.5f, 0.0f}},
                 {120.0f, 1, false, {}}};
  for (const ChargeCase& c : charges) {
    ships[0].charge = c.charge;
    ships[0].hyperActive = c.hyper;
    const MeterBar bar = chargeBar(ships[0]);
    EXPECT_EQ(bar.shown, c.shown) << c.charge;
    // A hidden bar has no expected end or colour, so its remaining fields are not compared.
    if (!c.shown) continue;
    EXPECT_FLOAT_EQ(bar.right, c.charge / 38.7f);
    EXPECT_FLOAT_EQ(bar.colour.r, c.colour.r) << c.charge;
    EXPECT_FLOAT_EQ(bar.colour.b, c.colour.b) << c.charge;
  }
  // The last case left hyper mode on, which hides the charge bar, and the charge at 120. 120 /
  // 38.7 is 3.1008, hence the tolerance around 3.1.
  ships[0].hyperActive = 0;
  EXPECT_NEAR(chargeBar(ships[0]).right, 3.1f, 0.001f);

  // The laser bar runs the other way: timer 0 means a full bar of 3.1, and 15 leaves 1.5.
  ships[0].laserTimer = 0.0f;
  EXPECT_FLOAT_EQ(laserBar(ships[0]).right, 3.1f);
  EXPECT_FLOAT_EQ(laserBar(ships[0]).colour.g, 1.0f);
  ships[0].laserTimer = 15.0f;
  EXPECT_FLOAT_EQ(laserBar(ships[0]).right, 1.5f);
  EXPECT_FLOAT_EQ(laserBar(ships[0]).colour.r, 0.9f);
  EXPECT_FLOAT_EQ(laserBar(ships[0]).colour.g, 0.8f);
}

TEST_F(HudTest, EnergyPoolShowsFromLevelFiveAndPulsesWhenFull) {
  EXPECT_FALSE(poolMeterShown());
  level = 5;
  EXPECT_TRUE(poolMeterShown());
  // Level goes back to 1 so that the variant alone can make the meter appear.
  level = 1;
  modeVariant = 1;  // Blitz
  EXPECT_TRUE(poolMeterShown());

  ships[0].hyperEnergy = 0.0f;
  EXPECT_FALSE(poolBar(ships[0]).shown);
  ships[0].hyperEnergy = 500.0f;
  EXPECT_FLOAT_EQ(poolBar(ships[0]).colour.g, 0.5f);
  ships[0].hyperEnergy = 1000.0f;
  EXPECT_NEAR(poolBar(ships[0]).top, -1.32f + 6.14f, 0.001f);
  // At full energy the green swings by 0.125 around 0.5 with the sine of the pulse; a pulse of 1.0
  // gives about 0.395. Active hyper mode replaces that colour, although the energy is still full.
  poolMeterPulse = 1.0f;
  EXPECT_FLOAT_EQ(poolBar(ships[0]).colour.g, 0.5f - 0.125f * std::sin(1.0f));
  ships[0].hyperActive = 1;
  EXPECT_FLOAT_EQ(poolBar(ships[0]).colour.r, 1.0f);
  EXPECT_FLOAT_EQ(poolBar(ships[0]).colour.g, 0.75f);
}

TEST_F(HudTest, BossBarNeverDividesByAZeroMaximum) {
  // The end is 10.9 times health / maximum, so 10 of 20 gives 5.45. A maximum of zero or less
  // yields 0 before any division can spoil the result.
  EXPECT_FLOAT_EQ(bossBarEnd(10.0f, 20.0f), 5.45f);
  EXPECT_FLOAT_EQ(bossBarEnd(20.0f, 20.0f), 10.9f);
  EXPECT_FLOAT_EQ(bossBarEnd(0.0f, 20.0f), 0.0f);
  EXPECT_FLOAT_EQ(bossBarEnd(5.0f, 0.0f), 0.0f);
  EXPECT_FLOAT_EQ(bossBarEnd(5.0f, -1.0f), 0.0f);
  EXPECT_TRUE(std::isfinite(bossBarEnd(5.0f, 0.0f)));

  EXPECT_FALSE(bossFighting());
  enemyMng.boss->state = BS_FIGHTING;
  EXPECT_TRUE(bossFighting());
  // With no boss object at all the pointer has to be tested before the state is read.
  enemyMng.boss = nullptr;
  EXPECT_FALSE(bossFighting());
}

TEST_F(HudTest, WeaponListByModeLevelAndHyperMode) {
  struct Case {
    // In Classic the locks depend on the level, except in variant 1, where nothing is locked at
    // level 1. Outside Classic, Hyper Mode opens at 1000 energy, which the 999 and 1000 rows pin
    // down, and while it is active the lines name other weapons.
    int mode, variant, level, shipClass, hyper;
    float energy;
    const char* names[3];
    bool locked[3];
  } cases[] = {
      {GM_CLASSIC, 0, 1, 0, 0, 0, {"Laser", "Wide Beam", "Omega Cannon"}, {false, true, true}},
      {GM_CLASSIC, 0, 3, 0, 0, 0, {"Laser", "Wide Beam", "Omega Cannon"}, {false, false, true}},
      {GM_CLASSIC, 1, 1, 0, 0, 0, {"Laser", "Wide Beam", "Omega Cannon"}, {false, false, false}},
      {GM_ENHANCED, 0, 1, 0, 0, 0, {"Normal Bolt", "Charge Bolt", "Hyper Mode"}, {false, false, true}},
      {GM_ENHANCED, 0, 3, 1, 0, 0, {"Normal Bolt", "QuickCharge Bolt", "Hyper Mode"}, {false, false, true}},
      {GM_MISSION, 0, 5, 4, 0, 999, {"Normal Bolt", "SuperCharge Bolt", "Hyper Mode"}, {false, false, true}},
      {GM_MISSION, 0, 5, 4, 0, 1000, {"Normal Bolt", "SuperCharge Bolt", "Hyper Mode"}, {false, false, false}},
      {GM_ENHANCED, 1, 1, 3, 1, 500, {"RapidFire Bolt", "Laser", "Wide Beam"}, {false, false, false}},
      {GM_MISSION, 0, 7, 6, 1, 500, {"RapidFire Bolt", "Wide Beam", "Omega Cannon"}, {false, false, false}},
      {GM_MISSION, 0, 7, 2, 1, 500, {"RapidFire Bolt", "Power Bolt", "Wide Beam"}, {false, false, false}},
      {GM_MISSION, 0, 6, 5, 1, 500, {"RapidFire Bolt", "Super Power Bolt", "Hyper Mode"}, {false, false, true}},
  };
  for (const Case& c : cases) {
    gameMode = c.mode;
    modeVariant = c.variant;
    level = c.level;
    ships[0].shipClass = c.shipClass;
    ships[0].hyperActive = c.hyper;
    ships[0].hyperEnergy = c.energy;
    for (int b = 0; b < 3; ++b) {
      const WeaponLine line = weaponLine(ships[0], b);
      EXPECT_STREQ(line.name, c.names[b]) << "mode " << c.mode << " level " << c.level << " Fire" << b + 1;
      EXPECT_EQ(line.locked, c.locked[b]) << "mode " << c.mode << " level " << c.level << " Fire" << b + 1;
    }
  }
}

TEST_F(HudTest, LifeSharingPrompts) {
  // The prompt passes from one player to the other: the one who is out sees LP_REQUEST until
  // lifeRequest is set, then the active partner sees LP_GIVE while a life remains to be given.
  playerCount = 2;
  ships[0].state = PS_OUT;
  ships[0].lifeRequest = false;
  ships[1].state = PS_ACTIVE;
  ships[1].lives = 2;
  EXPECT_EQ(lifePrompt(0), LP_REQUEST);
  EXPECT_EQ(lifePrompt(1), LP_NONE);
  ships[0].lifeRequest = true;
  EXPECT_EQ(lifePrompt(0), LP_NONE) << "asked: sees nothing";
  EXPECT_EQ(lifePrompt(1), LP_GIVE);
  ships[1].lives = 0;
  EXPECT_EQ(lifePrompt(1), LP_NONE) << "no life to give";
  playerCount = 1;
  EXPECT_EQ(lifePrompt(0), LP_NONE);
}

TEST_F(HudTest, KillsLeftNeverNegative) {
  stageNumber = 2;
  killCount = 55;
  // 55 kills with 25 left puts the goal of stage 2 at 80, so 90 kills would give -10 and must be
  // held at 0.
  EXPECT_EQ(killsLeft(), 25);
  killCount = 90;
  EXPECT_EQ(killsLeft(), 0);
}

TEST_F(HudTest, DoubleChainStartsTheBannerOnceAndHoldsWhilePaused) {
  gameMode = GM_CLASSIC;
  EXPECT_FALSE(stepDoubleChain());
  ships[0].chainHit = 2;
  // A pulse of 5 is planted so that its restart can be seen: it is reset and advanced once in the
  // same call, giving 1. The chain mark drops from 2 to 1, so later steps do not start the banner
  // again.
  bannerPulse = 5.0f;
  EXPECT_TRUE(stepDoubleChain());
  EXPECT_EQ(ships[0].chainHit, 1);
  EXPECT_TRUE(soundRequested(SND_PICKUP_STIMULUS_2));
  EXPECT_FLOAT_EQ(doubleChainTimer, 99.0f);
  EXPECT_FLOAT_EQ(bannerPulse, 1.0f);
  gameState = GS_PAUSED;
  stepDoubleChain();
  EXPECT_FLOAT_EQ(doubleChainTimer, 99.0f);
  gameState = GS_PLAYING;
  // Counts the starting call; the paused one is left out. From 99 units, 99 more true results mean
  // that the call bringing the timer to zero still shows the banner.
  int frames = 1;
  while (stepDoubleChain()) ++frames;
  EXPECT_EQ(frames, 100);
}

TEST_F(HudTest, UnlockBannerLinesByNotice) {
  const char* lines[3] = {};
  // The return value is the number of lines filled in; numbers without a text, such as 9 and 11,
  // give 0.
  EXPECT_EQ(unlockBannerLines(7, lines), 1);
  EXPECT_STREQ(lines[0], "-Classic B GameMode");
  EXPECT_EQ(unlockBannerLines(8, lines), 3);
  EXPECT_STREQ(lines[1], "-Classic A turbo mode");
  EXPECT_EQ(unlockBannerLines(9, lines), 0);
  EXPECT_EQ(unlockBannerLines(10, lines), 3);
  EXPECT_STREQ(lines[2], "-Blitz GameMode");
  EXPECT_EQ(unlockBannerLines(11, lines), 0);
  EXPECT_EQ(unlockBannerLines(12, lines), 2);
  EXPECT_STREQ(lines[1], "-Mission level select");
}

TEST_F(HudTest, UnlockBannerRunsForThreeHundredUnitsOncePerNotice) {
  gameState = GS_GAME_OVER;
  unlockNotice = 4;
  frameDelta = 1.0f;
  updateFrame();
  // Starting the banner turns notice 4 into 10, a number that has banner lines, and it stays there
  // so that the next frames do not start it again.
  EXPECT_EQ(unlockNotice, 10);
  EXPECT_TRUE(soundRequested(SND_PICKUP_STIMULUS_2));
  // Starts at 1 for the update above. The limit of 1000 ends the loop with a failed count if the
  // timer never runs out.
  int frames = 1;
  while (unlockBannerTimer > 0.0f && frames < 1000) {
    updateFrame();
    ++frames;
  }
  EXPECT_EQ(frames, 300);
  EXPECT_EQ(unlockNotice, 10) << "not started again";
  // The notice is a global, so it is cleared here rather than left for whatever runs next.
  unlockNotice = 0;
}

TEST_F(HudTest, FrameRateToggleAndFirstValue) {
  frameDelta = 2.0f;
  stepFpsCounter();
  EXPECT_EQ(fpsShown, 0);
  keyDown[VK_F1] = 1;
  stepFpsCounter();
  // The toggle uses up the key press, so the next step does not switch the display back.
  EXPECT_EQ(keyDown[VK_F1], 0);
  EXPECT_EQ(fpsShown, 1);
  EXPECT_FLOAT_EQ(fpsValue, 30.0f) << "empty samples count as the current frame";
  frameDelta = 1.0f;
  // A delta of 2 meant 60 / 2 = 30 frames a second; 200 steps at 1 are enough to push the old
  // samples out and settle at 60.
  for (int i = 0; i < 200; ++i) stepFpsCounter();
  EXPECT_NEAR(fpsValue, 60.0f, 0.01f);
  keyDown[VK_F1] = 1;
  stepFpsCounter();
  EXPECT_EQ(fpsShown, 0);
  // The samples and timers are globals too; zeroing them gives a later user the same empty start
  // that this test relied on.
  for (float& s : fpsSamples) s = 0.0f;
  fpsSampleIndex = 0;
  fpsUpdateTimer = fpsSampleTimer = 0.0f;
}

}  // namespace
