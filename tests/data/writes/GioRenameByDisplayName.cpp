// A file renamed through GIO by its display name.
#include <gio/gio.h>

bool Rename(const char* path, const char* name) {
  GFile* file = g_file_new_for_path(path);
  GFile* renamed = g_file_set_display_name(file, name, nullptr, nullptr);
  g_object_unref(file);
  if (!renamed) return false;
  g_object_unref(renamed);
  return true;
}
