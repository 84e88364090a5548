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
    {"platform/wx/WxProfile.cpp", {5, "the settings file's names and values"}},
    {"platform/wx/WxShell.cpp", {1, "a message box's text, already made fit for a window"}},
    {"ui/BoardPrintout.cpp", {3, "the print job's title, as the printout holds it; the printer's name, shown"}},
    {"ui/ConfigSheet.cpp", {1, "a dialog's title"}},
    {"ui/DesignWindow.cpp", {3, "the tab's title, made from the file name"}},
    {"ui/DesignWindowSettings.cpp", {2, "a font's face name"}},
    {"ui/DialogRules.cpp", {1, "a dialog's title"}},
    {"ui/EditDialogsWx.cpp", {1, "a dialog's title"}},
    {"ui/ImportDlgs.cpp", {2, "a dialog's title"}},
    {"ui/LibraryTableDlgs.cpp", {1, "a table window's title"}},
    {"ui/PadStackDlgs.cpp", {4, "window titles and typed lengths"}},
    {"ui/PrintPreview.cpp", {2, "the print job's title, as the printout holds it; the toolkit's print errors, shown"}},
    {"ui/TextFieldsDlg.cpp", {1, "a dialog's title"}},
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

// Typed text read as design text without a refusal: a letter the design cannot hold becomes '?'. Only a number the
// model checks itself (no number reads '?'), a text read again by name where it is taken, or a name the program
// listed may be read so; a name stored this way is stored with '?' in place of the letter, without a word.
const std::map<std::string, Crossing> kReadWhileTyping = {
    {"ui/BoardCleanDlg.cpp", {1, "the border's length"}},
    {"ui/ComponentDlgs.cpp", {1, "numbers"}},
    {"ui/ConfigSheet.cpp", {1, "backup numbers"}},
    {"ui/DesignConfigSheet.cpp", {2, "grid steps"}},
    {"ui/DocCommandWindows.cpp", {2, "the board's size"}},
    {"ui/EditDialogsWx.cpp", {4, "an angle and lengths"}},
    {"ui/ImportDlgs.cpp", {5, "widths; layer, library and shape names read by name at OK"}},
    {"ui/InputRectangleDlg.cpp", {4, "a rectangle's numbers"}},
    {"ui/MainFrame.cpp", {1, "a read-only toolbar combo's text, a name it listed"}},
    {"ui/MoveUserOffsetDlg.cpp", {2, "the offset"}},
    {"ui/NewDesignDlg.cpp", {2, "the board's size"}},
    {"ui/OutputJobDlg.cpp", {3, "offsets and scale"}},
    {"ui/PadArrayDlgs.cpp", {1, "the reference step"}},
    {"ui/PadStackDlgs.cpp", {2, "a size from a list; the name, read by name at OK"}},
    {"ui/PenDlg.cpp", {2, "a pen's width"}},
    {"ui/PlanePropertiesDlg.cpp", {2, "numbers; a layer chosen from the list"}},
    {"ui/RecordControls.cpp", {1, "the record's name, read by name at OK"}},
    {"ui/SetBorderSizeDlg.cpp", {2, "the border's size"}},
    {"ui/SetGridDlg.cpp", {2, "grid steps"}},
    {"ui/ShapeLibDlgs.cpp", {8, "sizes; filter, reference and type, read by name where taken"}},
    {"ui/TextDlgs.cpp", {5, "sizes, widths and rotations"}},
    {"ui/ToolDialogs.cpp", {3, "a coil's numbers"}},
};

TEST(UiTextCrossing, TypedTextIsReadWithoutARefusalOnlyWhereAQuestionMarkDoesNoHarm) {
  if (!source_tree::kScansRun) GTEST_SKIP() << "a scan of the sources: plain build only";
  const std::regex none("$^");
  std::map<std::string, int> calls;
  for (const auto& [file, n] : CallsPerSourceFile("DesignTextWhileTyping", none))
    if (!IsTheCrossing(file)) calls[file] += n;
  ExpectEveryCallerWalked(calls, kReadWhileTyping, "reads typed text with '?' for a letter the design cannot hold");

  // No second lossy way across: the old all-purpose conversion is gone, and a UTF-8 text turned into the design's
  // letters by hand is something other than typed text.
  for (const auto& [file, n] : CallsPerSourceFile("FromWx", none))
    ADD_FAILURE() << file << " converts typed text with '?' for a letter the design cannot hold (" << n
                  << " calls): a name goes through DesignTextReader";
  const std::map<std::string, Crossing> byHand = {
      {"platform/wx/WxProfile.cpp", {1, "the settings file's texts"}},
      {"ui/CupsPrinters.cpp", {2, "the print system's printer names"}},
  };
  std::map<std::string, int> converted;
  for (const auto& [file, n] : CallsPerSourceFile("Utf8ToCp1252", none))
    if ((file.starts_with("ui/") || file.starts_with("platform/wx/")) && !IsTheCrossing(file)) converted[file] += n;
  ExpectEveryCallerWalked(converted, byHand, "turns UTF-8 into the design's letters by hand");
}

}  // namespace ui_text_crossing_test
