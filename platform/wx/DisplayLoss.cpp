#include "platform/wx/DisplayLoss.h"

#include <dlfcn.h>

#include <exception>

namespace {

// Xlib's handler types, spelled without its headers, as the program includes none of the window system's.
using IoErrorHandler = int (*)(void* display);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

std::function<void()>& Keep() {
  static std::function<void()> keep;
  return keep;
}
IoErrorHandler g_before = nullptr;  // the toolkit's own, which ends the program
bool g_installed = false;

extern "C" int DisplayLost(void* display) {
  static bool ran = false;
  if (!ran && Keep()) {
    ran = true;
    // Nothing may escape into the window system's library.
    try {
      Keep()();
    } catch (...) {
    }
  }
  return g_before ? g_before(display) : 0;
}

}  // namespace

void BeforeTheDisplayIsLost(std::function<void()> keep) {
  Keep() = std::move(keep);
  if (g_installed) return;
  const auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(RTLD_DEFAULT, "XSetIOErrorHandler"));
  if (!set) return;  // no X display (Wayland): the toolkit ends the program its own way
  g_before = set(DisplayLost);
  g_installed = true;
}
