// The windows show design text (Windows-1252) only through ui/DesignTextFields.h or DesktopText, and a file name only
// through PathName. A wx UTF-8 conversion anywhere else in the GUI is a second way across, and the one that turned
// "ü" into two bytes in the design. Each file that still converts in UTF-8 is listed with what it converts, which
// is never design text; a new one fails here until it is listed or goes through the one crossing.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

#include "SourceCalls.h"

namespace ui_text_crossing_test {

struct Crossing {
  int calls;         // the UTF-8 conversions the file makes
  const char* what;  // what they convert, none of it design text
};

const std::map<std::string, Crossing> kCrossings = {
    {"platform/wx/IntegerSpin.cpp", {2, "a spin field's number"}},
    {"platform/wx/WxProfile.cpp", {4, "the settings file's names and values"}},
    {"platform/wx/WxShell.cpp", {1, "a message box's text, already made fit for a window"}},
    {"ui/BoardPrintout.cpp", {2, "the print job's title, as the printout holds it"}},
    {"ui/DesignWindow.cpp", {3, "the tab's title, made from the file name"}},
    {"ui/DesignWindowSettings.cpp", {2, "a font's face name"}},
    {"ui/DialogRules.cpp", {1, "a dialog's title"}},
    {"ui/LibraryTableDlgs.cpp", {1, "a table window's title"}},
    {"ui/PadStackDlgs.cpp", {4, "window titles and typed lengths"}},
    {"ui/PrintPreview.cpp", {1, "the print job's title, as the printout holds it"}},
};

// The conversion helpers themselves.
bool IsTheCrossing(const std::string& file) {
  return file.starts_with("ui/DesignTextFields.") || file.starts_with("platform/wx/WxDesktopText.") ||
         file.starts_with("platform/wx/WxConvert.");
}

TEST(UiTextCrossing, EveryUtf8ConversionInTheWindowsIsListedWithWhatItConverts) {
  if (!source_tree::kScansRun) GTEST_SKIP() << "a scan of the sources: plain build only";
  std::map<std::string, int> calls;
  const std::regex none("$^");
  for (const char* name : {"FromUTF8", "utf8_string", "ToUTF8", "utf8_str"})
    for (const auto& [file, n] : CallsPerSourceFile(name, none))
      if ((file.starts_with("ui/") || file.starts_with("platform/wx/")) && !IsTheCrossing(file)) calls[file] += n;
  ExpectEveryCallerWalked(calls, kCrossings, "converts text in UTF-8 (design text goes through DesignTextFields)");
}

}  // namespace ui_text_crossing_test
