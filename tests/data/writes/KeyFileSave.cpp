// Settings written by GLib's key file straight to their file.
#include <glib.h>

bool SaveSettings(GKeyFile* settings, const char* path) { return g_key_file_save_to_file(settings, path, nullptr); }
