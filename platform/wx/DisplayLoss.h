#pragma once
// The display connection lost (the X server ended, a remote session cut): the window system's library then ends the
// program on the spot, with no close, no event loop and no exit handlers. `keep` runs first, once, from inside that
// library's error handler: it may write files but must not touch a window or anything else of the display. Installed
// once the display is open; a later call replaces `keep`, an empty one takes it away.
#include <functional>

void BeforeTheDisplayIsLost(std::function<void()> keep);
