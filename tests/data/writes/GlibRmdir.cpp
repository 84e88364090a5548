// A folder taken away through GLib.
#include <glib/gstdio.h>

bool DropFolder(const char* path) { return g_rmdir(path) == 0; }
