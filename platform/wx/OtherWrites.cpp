/*
 * Each function here makes one call that starts a program, opens a browser, launches a file's
 * default program, builds a settings store or prints.
 */
#include "platform/wx/OtherWrites.h"

#include <gio/gio.h>
#include <wx/fileconf.h>
#include <wx/print.h>
#include <wx/sstream.h>
#include <wx/utils.h>

long StartFoundProgram(const char* const* argv) { return wxExecute(argv, wxEXEC_ASYNC); }

bool OpenInBrowser(const wxString& url) { return wxLaunchDefaultBrowser(url); }

// The GIO lookup returns null when no program is registered for the type, and then the result is
// false.
bool LaunchDefaultProgram(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  // Asked here rather than left to a handler started in the background, whose failure nobody sees.
  GAppInfo* app = g_file_query_default_handler(file, nullptr, nullptr);
  bool ok = false;
  if (app) {
    // A one-element list on the stack. file is released only after the launch.
    GList files{file, nullptr, nullptr};
    ok = g_app_info_launch(app, &files, nullptr, nullptr);
    g_object_unref(app);
  }
  g_object_unref(file);
  return ok;
}

std::unique_ptr<wxFileConfig> ReadSettingsFile(const wxString& path) {
  // A '$' stays a plain character, and defaults that are read are not written back.
  auto config = std::make_unique<wxFileConfig>(wxString(), wxString(), path, wxString(), wxCONFIG_USE_LOCAL_FILE);
  config->SetExpandEnvVars(false);
  config->SetRecordDefaults(false);
  return config;
}

std::unique_ptr<wxFileConfig> ConfigFromText(const wxString& text) {
  wxStringInputStream in(text);
  auto config = std::make_unique<wxFileConfig>(in);
  config->SetExpandEnvVars(false);
  config->SetRecordDefaults(false);
  return config;
}

bool PrintWithDialog(wxPrinter& printer, wxWindow* parent, wxPrintout* printout) {
  // Qualified, so wxPrinter's own Print runs with the dialog always shown.
  return printer.wxPrinter::Print(parent, printout, true);
}

bool PrintFromPreview(wxPrintPreview& preview, bool interactive) { return preview.wxPrintPreview::Print(interactive); }
