#pragma once
// wx takes window and menu ids below 32767 only, while the program's commands run from 32768 up
// (the framework's numbers). Commands travel in wx shifted down by 0x8000; control ids below
// 0x8000 stay as they are.
constexpr int kWxCommandShift = 0x8000;

constexpr int WxId(unsigned id) {
  return id >= kWxCommandShift ? static_cast<int>(id) - kWxCommandShift : static_cast<int>(id);
}
// The command of a wx menu or tool id (only ids made by WxId from a command).
constexpr unsigned CommandOfWxId(int wxId) { return static_cast<unsigned>(wxId + kWxCommandShift); }
