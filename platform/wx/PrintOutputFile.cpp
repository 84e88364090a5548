#include "platform/wx/PrintOutputFile.h"

#include <dlfcn.h>
#include <glib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <wx/cmndata.h>
#include <wx/gtk/print.h>

namespace {

// The toolkit keeps the choice in its own print settings; the program links no toolkit headers, so the two settings
// calls are looked up in the toolkit the process runs with.
using SettingsGet = const char* (*)(GtkPrintSettings*, const char*);
using SettingsSet = void (*)(GtkPrintSettings*, const char*, const char*);
constexpr const char* kOutputUri = "output-uri";

std::string ErrnoText(int e) { return std::system_category().message(e); }

GtkPrintSettings* SettingsOf(const wxPrintData& data) {
  auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
  return native ? native->GetPrintConfig() : nullptr;
}

}  // namespace

std::string PrintOutputFile(const wxPrintData& data) {
  GtkPrintSettings* settings = SettingsOf(data);
  const auto get = reinterpret_cast<SettingsGet>(dlsym(RTLD_DEFAULT, "gtk_print_settings_get"));
  const char* uri = settings && get ? get(settings, kOutputUri) : nullptr;
  if (!uri) return {};
  gchar* path = g_filename_from_uri(uri, nullptr, nullptr);
  std::string file = path ? path : "";
  g_free(path);
  return file;
}

void SetPrintOutputFile(wxPrintData& data, const std::string& path) {
  GtkPrintSettings* settings = SettingsOf(data);
  const auto set = reinterpret_cast<SettingsSet>(dlsym(RTLD_DEFAULT, "gtk_print_settings_set"));
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  if (settings && set && uri) set(settings, kOutputUri, uri);
  g_free(uri);
}

std::string WhyNotWritable(const std::string& path) {
  if (path.empty()) return {};
  // Asked of the file where it is there, else of the folder it would be made in; nothing is written.
  if (access(path.c_str(), F_OK) == 0) return access(path.c_str(), W_OK) == 0 ? std::string() : ErrnoText(errno);
  if (errno != ENOENT) return ErrnoText(errno);
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return access(folder.c_str(), W_OK | X_OK) == 0 ? std::string() : ErrnoText(errno);
}
