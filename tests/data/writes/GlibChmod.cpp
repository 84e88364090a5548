// A file's mode changed through GLib.
#include <glib/gstdio.h>

bool OpenToAll(const char* path) { return g_chmod(path, 0666) == 0; }
