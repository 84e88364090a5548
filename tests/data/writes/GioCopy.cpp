// A copy over the user's file through GIO.
#include <gio/gio.h>

bool CopyOver(const char* from, const char* to) {
  GFile* source = g_file_new_for_path(from);
  GFile* target = g_file_new_for_path(to);
  const gboolean ok = g_file_copy(source, target, G_FILE_COPY_OVERWRITE, nullptr, nullptr, nullptr, nullptr);
  g_object_unref(source);
  g_object_unref(target);
  return ok;
}
