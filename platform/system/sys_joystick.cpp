/*
 * Turns the joysticks SDL reports into plain state that the game polls. Once the subsystem has
 * started, enumeration hands out ids, an id is opened into a handle, and the handle is read until
 * it is closed. Reading fetches nothing from the system itself: sysUpdateJoysticks must run first,
 * and one update serves all the open devices.
 */
#include "platform/system/sys_joystick.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstring>

struct SysJoystick {
  SDL_Joystick* device = nullptr;
};

bool sysStartJoysticks() {
  // Both players may steer while another window has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    std::fprintf(stderr, "nyxarion2: the joystick system could not start (%s); playing without joysticks\n",
                 SDL_GetError());
    return false;
  }
  // The game reads state, not events: with joystick events off SDL no longer
  // updates the devices behind our back, and each read sees the last update.
  SDL_JoystickEventState(SDL_IGNORE);
  return true;
}

bool sysEnumJoysticks(bool (*found)(const SysJoystickId& id, const char* name, void* context),
                      void* context) {
  const int count = SDL_NumJoysticks();
  if (count < 0) {
    std::fprintf(stderr, "nyxarion2: the joysticks cannot be listed: %s\n", SDL_GetError());
    return false;
  }
  for (int i = 0; i < count; ++i) {
    SysJoystickId id;
    // SDL's position in the current device list, which sysOpenJoystick passes back to SDL. It can
    // name another device once something is plugged in or out, so open soon after listing.
    id.deviceIndex = i;
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
    static_assert(sizeof(guid.data) == sizeof(id.guid), "a GUID is 16 bytes");
    std::memcpy(id.guid, guid.data, sizeof(id.guid));
    const char* name = SDL_JoystickNameForIndex(i);
    // Stopping early still counts as success, as does an empty list.
    if (!found(id, name ? name : "", context)) break;
  }
  return true;
}

SysJoystick* sysOpenJoystick(const SysJoystickId& id) {
  SDL_Joystick* device = SDL_JoystickOpen(id.deviceIndex);
  if (!device) {
    std::fprintf(stderr, "nyxarion2: joystick %d could not be opened (%s); playing on without it\n",
                 id.deviceIndex + 1, SDL_GetError());
    return nullptr;
  }
  // The caller owns the handle and gives it back through sysCloseJoystick.
  SysJoystick* stick = new SysJoystick;
  stick->device = device;
  return stick;
}

void sysUpdateJoysticks() { SDL_JoystickUpdate(); }

uint32_t sysPovFromHat(uint8_t hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    // Also taken by contradictory bits, such as up and down together.
    default: return kSysPovCentred;
  }
}

int16_t sysScaleAxis(int16_t raw) {
  // Maps -32768..32767 linearly onto -255..255, its centre onto 0.
  const double scaled = (raw + 0.5) * 255.0 / 32767.5;
  return static_cast<int16_t>(std::lround(scaled));
}

bool sysReadJoystick(SysJoystick* stick, SysJoystickState& state) {
  // Reset first, so an absent device, axis or hat reads as neutral and not as its last value.
  state = SysJoystickState();
  if (!stick || !stick->device || !SDL_JoystickGetAttached(stick->device)) return false;
  SDL_Joystick* const device = stick->device;
  const int axes = SDL_JoystickNumAxes(device);
  if (axes > 0) state.x = sysScaleAxis(SDL_JoystickGetAxis(device, 0));
  if (axes > 1) state.y = sysScaleAxis(SDL_JoystickGetAxis(device, 1));
  if (SDL_JoystickNumHats(device) > 0) state.pov = sysPovFromHat(SDL_JoystickGetHat(device, 0));
  int buttons = SDL_JoystickNumButtons(device);
  // Buttons past the array's end are dropped.
  if (buttons > kSysJoystickButtons) buttons = kSysJoystickButtons;
  for (int j = 0; j < buttons; ++j) state.button[j] = SDL_JoystickGetButton(device, j) != 0;
  return true;
}

void sysCloseJoystick(SysJoystick* stick) {
  if (!stick) return;
  if (stick->device) SDL_JoystickClose(stick->device);
  delete stick;
}
