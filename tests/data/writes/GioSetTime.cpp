// A file given another time through GIO's attributes.
#include <gio/gio.h>

bool Backdate(const char* path, guint64 seconds) {
  GFile* file = g_file_new_for_path(path);
  const gboolean ok = g_file_set_attribute_uint64(file, G_FILE_ATTRIBUTE_TIME_MODIFIED, seconds, G_FILE_QUERY_INFO_NONE,
                                                  nullptr, nullptr);
  g_object_unref(file);
  return ok;
}
