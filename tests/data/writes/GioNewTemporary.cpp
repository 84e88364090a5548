// A temporary file made through GIO, to be moved over the user's file later.
#include <gio/gio.h>

GFile* Scratch(GFileIOStream** stream) { return g_file_new_tmp("kyrax-XXXXXX", stream, nullptr); }
