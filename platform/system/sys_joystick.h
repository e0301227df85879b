// The thin layer under the game's joysticks: the attached devices, opened
// once, and their state in the game's units (axes -255..255, the first hat in
// hundredths of a degree from up, 32 buttons). Input is read also while the
// window is in the background; nothing is buffered.
#pragma once
#include <cstdint>

constexpr int kSysJoystickButtons = 32;
// The hat value of a centred hat (no direction).
constexpr uint32_t kSysPovCentred = 0xFFFFFFFFu;

struct SysJoystickState {
  int16_t x = 0;
  int16_t y = 0;  // negative is up
  uint32_t pov = kSysPovCentred;
  bool button[kSysJoystickButtons] = {};
};

// What identifies one attached device when it is found.
struct SysJoystickId {
  int32_t deviceIndex = -1;
  uint8_t guid[16] = {};
};

struct SysJoystick;

// Starts the joystick system; false with the reason on standard error.
bool sysStartJoysticks();
// Calls found(id, name, context) for each attached device in order until it
// returns false; false when the devices cannot be listed.
bool sysEnumJoysticks(bool (*found)(const SysJoystickId& id, const char* name, void* context),
                      void* context);
// Opens a found device; null with the reason on standard error when it fails.
SysJoystick* sysOpenJoystick(const SysJoystickId& id);
// Fetches the current state of every open device from the system.
void sysUpdateJoysticks();
// The device's state as of the last update; false when it is gone (unplugged).
bool sysReadJoystick(SysJoystick* stick, SysJoystickState& state);
void sysCloseJoystick(SysJoystick* stick);
// SDL's hat bits to hundredths of a degree; kSysPovCentred when centred.
uint32_t sysPovFromHat(uint8_t hat);
// A full-range axis value (-32768..32767) to -255..255.
int16_t sysScaleAxis(int16_t raw);
