// A move over the user's file through GIO.
#include <gio/gio.h>

bool MoveOver(GFile* source, GFile* target) {
  return g_file_move(source, target, G_FILE_COPY_OVERWRITE, nullptr, nullptr, nullptr, nullptr);
}
