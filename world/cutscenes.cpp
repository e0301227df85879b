/*
 * Plays cutscenes by driving the camera, sun, ships, scroll speed and dialogue from script files.
 * Requests arrive as numbers in two shared variables; processCutsceneRequests turns 1 to 8 into
 * opened scripts and a running state, and notices when the scripts have run out. updateCutscene
 * advances whatever is open. Intro and level cutscenes share one set of scene scripts, so starting
 * either closes the other's. connectCutscenePlayer has to run first, because it supplies the ships
 * that the tracks move.
 */
#include "world/cutscenes.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <string>

#include "audio/sound.h"
#include "core/net_link.h"
#include "core/transition_requests.h"
#include "core/world_lock.h"
#include "render/environment.h"
#include "render/layout.h"
#include "render/scroller.h"
#include "world/explosions.h"
#include "world/game_setup.h"
#include "world/players.h"
#include "world/shake.h"
#include "world/ship_effects.h"
#include "world/stages.h"
#include "world/tracks.h"

int32_t introCutsceneRequest = CR_NONE;
int32_t levelCutsceneRequest = CR_NONE;
uint8_t cutsceneSkip = 0;
const char* const kCutsceneFolder = "Levels/Cutscenes/";

namespace {

// An event or dialogue script: a file read one record at a time.
struct ScriptFile {
  float timeLeft = 0.0f;
  std::ifstream file;
  std::optional<ScriptReader> reader;
  std::string path;  // for what its reader drops
  int32_t active = 0;

  void close() {
    // The reader was built on the file, so it goes before the file is closed.
    reader.reset();
    if (file.is_open()) file.close();
    file.clear();
    active = 0;
  }
  bool open(const std::string& scriptPath) {
    close();
    file.open(scriptPath);
    if (!file.is_open()) {
      file.clear();
      return false;
    }
    reader.emplace(file);
    path = scriptPath;
    active = 1;
    // With no time left, the first record is read at the next update.
    timeLeft = 0.0f;
    return true;
  }
};

MotionTrack cameraTrack;
MotionTrack cameraRotTrack;
MotionTrack lightTrack;
MotionTrack shipMoveTracks[kShipCount];
MotionTrack shipRotTracks[kShipCount];
ScriptFile eventScript;
ScriptFile dialogueScript;
float dialogueDuration = 0.0f;  // time the current line still stays

// The ships the tracks drive and the stage intro's timer, set at start-up.
PlayerObj* cutsceneShips[kShipCount] = {};
float* introDoneMarker = nullptr;
// A ship whose tracks started while a skip was pending: that skip was meant
// for the cutscene, not for them. Cleared by the next skip request.
bool shipSkipExempt[kShipCount] = {};

// Where a ship that a track leaves off the play area waits.
constexpr float kParkX = -8.0f;
constexpr float kParkY[kShipCount] = {0.0f, 2.0f};
constexpr float kMusicSkipPause = 0.01f;

bool isStartRequest(int32_t request) { return request >= 1 && request <= 8; }

bool skipFor(int ship) { return cutsceneSkip != 0 && !shipSkipExempt[ship]; }

std::string cutsceneBase(const char* kind, int32_t number) {
  return std::string(kCutsceneFolder) + kind + std::to_string(number);
}

void closeSceneScripts() {
  cameraTrack.end();
  cameraRotTrack.end();
  lightTrack.end();
  eventScript.close();
  dialogueScript.close();
}

void resetCameraAndSun() {
  cameraPose = Pose();
  resetSunPosition();
}

// Opens the five scene scripts of a cutscene, the tracks starting from where
// the camera and the sun are; true when any opened.
bool openSceneScripts(const std::string& base) {
  bool any = false;
  // Using |= runs each open. With || the first script that opened would keep the later ones from
  // being tried.
  any |= cameraTrack.open(base + ".cam", cameraPose.x, cameraPose.y, cameraPose.z);
  any |= cameraRotTrack.open(base + ".car", cameraPose.rotX, cameraPose.rotY, cameraPose.rotZ);
  any |= eventScript.open(base + ".efc");
  any |= dialogueScript.open(base + ".dlg");
  any |= lightTrack.open(base + ".lit", lightPos[0], lightPos[1], lightPos[2]);
  return any;
}

bool shipTracksActive() { return isPlayerTrackActive(0) || isPlayerTrackActive(1); }

void startIntro(int32_t number) {
  // This has to precede openSceneScripts, which takes the current camera and sun as the tracks'
  // starting points. On even levels the tracks start from wherever both stand.
  if (level % 2 == 1) resetCameraAndSun();
  levelCutsceneRequest = CR_NONE;
  // Cleared before the tracks open, so an earlier skip neither cuts this intro short nor makes
  // startPlayerTracks mark its ships exempt.
  cutsceneSkip = 0;
  closeSceneScripts();
  const std::string base = cutsceneBase("intro", number);
  const bool scene = openSceneScripts(base);
  // One opened ship track or scene script is enough to make the intro run. With none, the request
  // stays CR_NONE and checkIntroEnd never sets the marker.
  introCutsceneRequest = CR_NONE;
  for (int i = 0; i < playerCount && i < kShipCount; ++i)
    if (startPlayerTracks(base.c_str(), i)) introCutsceneRequest = CR_RUNNING;
  if (scene) introCutsceneRequest = CR_RUNNING;
  // A second ship with no track of its own waits beside the first.
  if (introCutsceneRequest == CR_RUNNING && playerCount == 2 && level % 2 == 1 && !shipMoveTracks[1].active) {
    cutsceneShips[1]->x = kParkX;
    cutsceneShips[1]->y = kParkY[1];
  }
}

void checkIntroEnd() {
  // The intro lasts until both the scene scripts and the ship tracks are finished, whichever takes
  // longer.
  if (introCutsceneRequest != CR_RUNNING || isCutsceneScriptActive() || shipTracksActive()) return;
  introCutsceneRequest = CR_STOP;
  if (introDoneMarker) *introDoneMarker = 1.0f;
}

// Opens no ship tracks and leaves running ones alone. The camera is not reset, so the scene
// continues from the current view.
void startLevelCutscene(int32_t number) {
  introCutsceneRequest = CR_NONE;
  closeSceneScripts();
  const bool scene = openSceneScripts(cutsceneBase("level", number));
  levelCutsceneRequest = scene ? CR_RUNNING : CR_NONE;
  cutsceneSkip = 0;
}

void stopLevelCutscene() {
  closeSceneScripts();
  closeDialogueBox();
  // The request is tested before it is overwritten below. A plain CR_STOP leaves the camera and
  // sun where the scene left them.
  if (levelCutsceneRequest == CR_STOP_RESET) resetCameraAndSun();
  levelCutsceneRequest = CR_NONE;
}

// --- Driving the scripts ----------------------------------------------------

void parkShipOffTrack(PlayerObj& ship, int index) {
  // A track ending at x 6, y 0 is outside these limits, so ship 0 goes to -8, 0. A ship inside
  // them keeps its x and y.
  if (ship.x < -9.0f || ship.x > 5.0f || ship.y < -5.0f || ship.y > 7.0f) {
    ship.x = kParkX;
    ship.y = kParkY[index];
  }
  ship.z = 0.0f;
}

// Hands the ship's roll back to play, where the drawing adds the camera's.
void levelShipOffTrack(PlayerObj& ship) {
  while (ship.rotX >= 270.0f) ship.rotX -= 360.0f;
  while (ship.rotX <= -270.0f) ship.rotX += 360.0f;
  // Takes off the camera roll that startPlayerTracks added. A roll of 350 was first wrapped to
  // -10, so with the camera at 90 the ship is left at -100.
  ship.rotX -= cameraPose.rotX;
  ship.rotY = 0.0f;
  ship.rotZ = 0.0f;
}

void driveShipTracks() {
  for (int i = 0; i < playerCount && i < kShipCount; ++i) {
    PlayerObj* const ship = cutsceneShips[i];
    if (!ship) continue;
    // Each track reports its own end, so a ship can be parked while its rotation track is still
    // running, or the other way round.
    if (shipMoveTracks[i].drive(positionOf(*ship), TK_POSITION, skipFor(i)).ended) parkShipOffTrack(*ship, i);
    if (shipRotTracks[i].drive(rotationOf(*ship), TK_ROTATION, skipFor(i)).ended) levelShipOffTrack(*ship);
  }
}

void startScrollRamp(float target, float duration, bool skipping) {
  EnvironmentRecord& env = environmentRecord;
  scrollSpeed = env.scrollTarget;  // a ramp in progress completes at once
  if (skipping) duration = 0.0f;
  if (target < 0.0f) target = 0.0f;
  // Handling zero and negative durations here also keeps them out of the division below.
  if (duration <= 0.0f) {
    env.scrollRate = 0.0f;
    scrollSpeed = target;
  } else {
    // Going from speed 1 to 3 over 60 frame units gives a rate of 2 / 60, about 0.033 per unit.
    env.scrollRate = (target - scrollSpeed) / duration;
  }
  env.scrollTarget = target;
  env.scrollRampTime = duration;
}

// Runs one event; false when the reading stops for this update (a music
// event while skipping, so that one track is requested per update).
bool runEvent(const EventRecord& e, bool skipping) {
  // While skipping, momentary effects such as sounds, shakes and explosions are dropped. Changes
  // that last, such as scroll speed, scenery, markers, music and environment, are still made, so
  // the world ends up as the script leaves it.
  switch (e.code) {
    case CE_SOUND:
      if (!skipping) requestSound(cutsceneSoundId(e.ints[0]));
      break;
    case CE_SHAKE:
      if (!skipping) startScreenShake();
      break;
    case CE_COVER:
      transitionOutKind = e.ints[0];
      transitionOutTime = static_cast<float>(e.ints[1]);
      if (!skipping) transitionOut = 1;
      break;
    case CE_UNCOVER:
      transitionInKind = e.ints[0];
      transitionInTime = static_cast<float>(e.ints[1]);
      if (!skipping) transitionIn = 1;
      break;
    case CE_SCROLL_RAMP: startScrollRamp(e.values[0], e.values[1], skipping); break;
    case CE_SCENERY: scrollingScenery = e.ints[0]; break;
    case CE_MARKERS: showPlayerMarkers = e.ints[0]; break;
    case CE_EXPLOSION:
      if (!skipping) {
        spawnExplosion(e.values[0], e.values[1], e.values[2], e.ints[0], EM_BLAST);
        requestSound(SND_ENEMY_SHIP_EXPLODES);
      }
      break;
    case CE_MUSIC:
      requestSound(cutsceneMusicId(e.ints[0]));
      if (skipping) {
        // If the skip is still set at the next update, runEventScript zeroes this pause and
        // carries on with the following record.
        eventScript.timeLeft = kMusicSkipPause;
        return false;
      }
      break;
    case CE_ENVIRONMENT:
      environment = e.ints[0] >= ENV_PLANET && e.ints[0] <= ENV_CAVERNS ? e.ints[0] : ENV_DEFAULT;
      rebuildTerrain();
      break;
    default: break;
  }
  return true;
}

void runEventScript() {
  const bool skipping = cutsceneSkip != 0;
  // Cuts short the wait in progress, so the loop below can run through the remaining records in
  // one update, apart from the stops at music events.
  if (skipping) eventScript.timeLeft = 0.0f;
  while (eventScript.timeLeft <= 0.0f && eventScript.active) {
    EventRecord record;
    ScriptNotes notes;
    if (!readEventRecord(*eventScript.reader, record, &notes, eventScript.path)) {
      sayScriptNotes(notes);
      eventScript.close();
      break;
    }
    // The delay holds back the next record, not this one. Adding it to the remainder carries any
    // overshoot over: -0.5 plus 10 leaves 9.5. It is set before runEvent because a skipped music
    // event replaces it.
    eventScript.timeLeft = skipping ? 0.0f : eventScript.timeLeft + record.delay;
    if (!runEvent(record, skipping)) break;
  }
}

void stepScrollRamp(float dt) {
  EnvironmentRecord& env = environmentRecord;
  // The last step can overshoot: with 0.5 left and a dt of 1, a whole step is added. The next
  // update finds the time used up and sets the speed exactly to the target. A skip goes there
  // directly.
  if (env.scrollRampTime > 0.0f && !cutsceneSkip) {
    env.scrollRampTime -= dt;
    scrollSpeed += env.scrollRate * dt;
  } else if (scrollSpeed != env.scrollTarget) {
    scrollSpeed = env.scrollTarget;
  }
}

void runDialogueScript(float dt) {
  const bool skipping = cutsceneSkip != 0;
  // Records whose delays are already used up are read in the same update, and the last one read
  // sets the duration.
  while (dialogueScript.timeLeft <= 0.0f && dialogueScript.active) {
    DialogueRecord record;
    ScriptNotes notes;
    if (!readDialogueRecord(*dialogueScript.reader, record, &notes, dialogueScript.path)) {
      sayScriptNotes(notes);
      dialogueScript.close();
      // Reached once the last record's delay has run out, even if its line had time left. That
      // delay therefore limits how long the final line can stay.
      closeDialogueBox();
      break;
    }
    dialogueScript.timeLeft = skipping ? 0.0f : dialogueScript.timeLeft + record.delay;
    // Stored for pauses too: their duration of 0 or less makes the check at the end of this
    // function start closing an open box.
    dialogueDuration = record.duration;
    if (record.duration > 0.0f) showDialogueLine(record);
  }
  if (dialogueScript.active) {
    if (skipping) {
      dialogueScript.timeLeft = 0.0f;
      dialogueDuration = 0.0f;
    } else {
      dialogueScript.timeLeft -= dt;
      dialogueDuration -= dt;
    }
  }
  // Closing begins kDialogueCloseLead before the line's time is up. Only an open box is changed,
  // so one already closing is not restarted.
  if (dialogueDuration <= kDialogueCloseLead && dialogueBox.state == DB_OPEN) dialogueBox.state = DB_CLOSING;
}

}  // namespace

void initCutscenes() {}

void connectCutscenePlayer() {
  // Without a player array the pointers are null, which startPlayerTracks refuses and
  // driveShipTracks passes over. They are plain addresses, so this must run again if the array
  // moves.
  for (int i = 0; i < kShipCount; ++i) cutsceneShips[i] = playerMng.players ? &playerMng.players[i] : nullptr;
  introDoneMarker = &stageIntroTimer;
  deactivateCutsceneScripts();
  introCutsceneRequest = CR_NONE;
  levelCutsceneRequest = CR_NONE;
  cutsceneSkip = 0;
  dialogueTextAlpha = 0;
}

bool startPlayerTracks(const char* basePath, int32_t player) {
  // Fails for a ship number out of range, or before connectCutscenePlayer has supplied the ship.
  if (player < 0 || player >= kShipCount || !cutsceneShips[player]) return false;
  shipSkipExempt[player] = cutsceneSkip != 0;
  shipMoveTracks[player].end();
  shipRotTracks[player].end();
  PlayerObj& ship = *cutsceneShips[player];
  ship.rotX += cameraPose.rotX;  // on its tracks the ship is drawn without the camera's roll
  const std::string base = basePath;
  const char* const move = player == 0 ? ".p1m" : ".p2m";
  const char* const turn = player == 0 ? ".p1r" : ".p2r";
  // The extension is added to the base path: for "Levels/Cutscenes/intro3" the second ship's
  // movement comes from intro3.p2m. The track starts at the ship's current x and y, but at depth
  // 0.
  const bool moves = shipMoveTracks[player].open(base + move, ship.x, ship.y, 0.0f);
  const bool turns = shipRotTracks[player].open(base + turn, ship.rotX, 0.0f, 0.0f);
  return moves || turns;
}

bool isPlayerTrackActive(int32_t player) {
  if (player < 0 || player >= kShipCount) return false;
  return shipMoveTracks[player].active == 1 || shipRotTracks[player].active == 1;
}

// Covers the scene scripts only. Ship tracks are left out, so they do not keep a level cutscene
// running.
bool isCutsceneScriptActive() {
  return cameraTrack.active == 1 || cameraRotTrack.active == 1 || lightTrack.active == 1 || eventScript.active ||
         dialogueScript.active;
}

void updateCutscene(float dt) {
  const bool skipping = cutsceneSkip != 0;
  // The camera moves before the ships, so a ship leaving its track has this update's camera roll
  // taken off.
  cameraTrack.drive(positionOf(cameraPose), TK_POSITION, skipping);
  cameraRotTrack.drive(rotationOf(cameraPose), TK_ROTATION, skipping);
  driveShipTracks();
  runEventScript();
  // Runs after the events, so a ramp started in this update takes its first step at once.
  stepScrollRamp(dt);
  // Time is taken off after the reading: a record with a delay of 10, read at a dt of 1, leaves 9
  // at the end of the update.
  if (eventScript.active) eventScript.timeLeft -= dt;
  runDialogueScript(dt);
  lightTrack.drive(positionOf(lightPos), TK_POSITION, skipping);
}

void processCutsceneRequests() {
  // When both requests are waiting, the intro wins, because startIntro clears the level request
  // before it is looked at below.
  if (isStartRequest(introCutsceneRequest)) startIntro(introCutsceneRequest);
  checkIntroEnd();
  if (isStartRequest(levelCutsceneRequest)) startLevelCutscene(levelCutsceneRequest);
  // A scene that runs out by itself skips stopLevelCutscene, so the camera and sun keep their last
  // positions.
  if (levelCutsceneRequest == CR_RUNNING && !isCutsceneScriptActive()) levelCutsceneRequest = CR_NONE;
  if (levelCutsceneRequest == CR_STOP || levelCutsceneRequest == CR_STOP_RESET) stopLevelCutscene();
}

void requestCutsceneSkip() {
  cutsceneSkip = 1;
  // A new skip also applies to ship tracks that were exempt from the previous one.
  for (bool& exempt : shipSkipExempt) exempt = false;
}

void sendCutsceneSkip() {
  if (netMode == NM_OFF) return;
  // The lock covers the append to netEvents. Without a network game the function has already
  // returned.
  std::lock_guard<std::mutex> hold(netEventMutex);
  netEvents += "s";
}

void applyPeerCutsceneSkip() {
  // The caller must hold the world lock, since the skip changes state that the cutscene update
  // reads.
  requireWorldLock("applyPeerCutsceneSkip");
  requestCutsceneSkip();
}

// Only clears the flags. The event and dialogue files stay open until their next open or close.
void deactivateCutsceneScripts() {
  cameraTrack.active = 0;
  cameraRotTrack.active = 0;
  lightTrack.active = 0;
  eventScript.active = 0;
  dialogueScript.active = 0;
  for (int i = 0; i < kShipCount; ++i) {
    shipMoveTracks[i].active = 0;
    shipRotTracks[i].active = 0;
  }
}
