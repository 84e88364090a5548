// The desktop's program for a file's type, started on the file: what it does with the file is its own affair.
#include <gio/gio.h>

#include "platform/wx/WxShell.h"

bool LaunchDefaultProgram(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  // Asked here rather than left to a handler started in the background, whose failure nobody sees.
  GAppInfo* app = g_file_query_default_handler(file, nullptr, nullptr);
  bool ok = false;
  if (app) {
    GList files{file, nullptr, nullptr};
    ok = g_app_info_launch(app, &files, nullptr, nullptr);
    g_object_unref(app);
  }
  g_object_unref(file);
  return ok;
}
