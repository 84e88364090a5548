#include "platform/wx/ContextMenu.h"
#include "platform/wx/WxShell.h"

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <sys/stat.h>
#include <unistd.h>

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/InputFile.h"
#include "platform/ShownText.h"
#include "platform/Text.h"
#include "platform/wx/LongMessageDlg.h"
#include "platform/wx/OtherWrites.h"
#include "platform/wx/WxConvert.h"

namespace {

unsigned Buttons(unsigned style) { return style & 0xF; }
unsigned Icon(unsigned style) { return style & 0xF0; }

wxWindow* MainWindow() { return wxTheApp ? wxTheApp->GetTopWindow() : nullptr; }

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

long MessageBoxWxStyle(unsigned style) {
  long wx = 0;
  switch (Buttons(style)) {
    case MB_OKCANCEL: wx = wxOK | wxCANCEL; break;
    case MB_RETRYCANCEL: wx = wxOK | wxCANCEL; break;  // OK relabelled Retry
    case MB_YESNO: wx = wxYES_NO; break;
    case MB_YESNOCANCEL: wx = wxYES_NO | wxCANCEL; break;
    case MB_ABORTRETRYIGNORE: wx = wxYES_NO | wxCANCEL; break;  // relabelled Abort, Retry, Ignore
    default: wx = wxOK; break;
  }
  switch (Icon(style)) {
    case MB_ICONERROR: wx |= wxICON_ERROR; break;
    case MB_ICONQUESTION: wx |= wxICON_QUESTION; break;
    case MB_ICONWARNING: wx |= wxICON_WARNING; break;
    case MB_ICONINFORMATION: wx |= wxICON_INFORMATION; break;
    default: wx |= wxICON_NONE; break;  // no icon asked for, none shown
  }
  return wx;
}

int MessageBoxAnswer(unsigned style, int wxId) {
  switch (Buttons(style)) {
    case MB_OKCANCEL: return wxId == wxID_OK ? IDOK : IDCANCEL;
    case MB_RETRYCANCEL: return wxId == wxID_OK ? IDRETRY : IDCANCEL;
    case MB_YESNO: return wxId == wxID_YES ? IDYES : IDNO;
    case MB_YESNOCANCEL: return wxId == wxID_YES ? IDYES : wxId == wxID_NO ? IDNO : IDCANCEL;
    case MB_ABORTRETRYIGNORE:
      // Closing the box gives Ignore, the answer that changes nothing.
      return wxId == wxID_YES ? IDABORT : wxId == wxID_NO ? IDRETRY : IDIGNORE;
    default: return IDOK;
  }
}

std::string FileDialogWildcard(const std::string& filter) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= filter.size()) {
    size_t bar = filter.find('|', start);
    if (bar == std::string::npos) bar = filter.size();
    parts.push_back(filter.substr(start, bar - start));
    start = bar + 1;
  }
  std::string out;
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;  // the closing "||"
    std::string patterns;
    auto add = [&patterns](const std::string& pattern) {
      if (!patterns.empty()) patterns += ';';
      patterns += pattern;
    };
    size_t p = 0;
    const std::string& list = parts[i + 1];
    while (p <= list.size()) {
      size_t semi = list.find(';', p);
      if (semi == std::string::npos) semi = list.size();
      const std::string pattern = list.substr(p, semi - p);
      p = semi + 1;
      // "*.*" means every file where the filter came from; here it would ask for a dot in the name.
      if (pattern == "*.*") {
        add("*");
        continue;
      }
      // The file chooser matches case-sensitively, and "board.pcb" is as much a design as "BOARD.PCB",
      // "DRAW1.LMC" as much a DOS drawing as "draw1.lmc".
      std::string lower = pattern, upper = pattern;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      add(pattern);
      if (lower != pattern) add(lower);
      if (upper != pattern && upper != lower) add(upper);
    }
    if (!out.empty()) out += '|';
    out += parts[i] + '|' + patterns;
  }
  return out;
}

std::string ChosenFilePath(const FileDialogRequest& request, const std::string& chosen) {
  // A name that does not end with the default extension gets it: "MY PROJ v2.1" is a design named
  // with a dot, not a file of the kind "1", and only a ".PCB" file is listed and opened as a design.
  std::string ext = request.defaultExt;
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  if (!request.save) return chosen;
  const size_t slash = chosen.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  // Blanks typed around a name are no part of it, as New PCB Design leaves them out: a file " board .PCB" would
  // not be found by the name the user sees.
  const size_t first = chosen.find_first_not_of(' ', start), last = chosen.find_last_not_of(' ');
  if (first != std::string::npos && last >= first && (first != start || last + 1 != chosen.size()))
    return ChosenFilePath(request, chosen.substr(0, start) + chosen.substr(first, last + 1 - first));
  if (ext.empty()) return chosen;
  const std::string name = chosen.substr(start);
  if (name.size() > ext.size() && EndsWithNoCase1252(name, "." + ext)) return chosen;
  // "board." has its dot already.
  return chosen + (!name.empty() && name.back() == '.' ? "" : ".") + ext;
}

bool AsksBeforeReplacing(const FileDialogRequest& request, const std::string& path) {
  return request.save && request.overwritePrompt && wxFileName::Exists(PathToWx(path));
}

std::string FindProgram(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos) return IsExecutableFile(program) ? program : std::string();
  const char* path = std::getenv("PATH");
  if (!path) return {};
  const std::string dirs(path);
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    const std::string dir = dirs.substr(start, colon - start);
    // An empty PATH element means the current folder; it is not searched, to be safe.
    if (!dir.empty()) {
      const std::string candidate = dir + "/" + program;
      if (IsExecutableFile(candidate)) return candidate;
    }
    start = colon + 1;
  }
  return {};
}

wxString DialogTitle(const std::string& title) {
  // The program's name comes from its string table, given to wx as the application's name at start.
  if (title.empty()) return wxTheApp ? wxTheApp->GetAppDisplayName() : wxString();
  return ShownTextToWx(title);
}

std::string TextForWindow(std::string_view bytes) {
  // Logs are UTF-8 and name parts and nets in Windows-1252, which older designs and netlists keep: each byte
  // that is no UTF-8 is read as the page's. Line ends lose their CR.
  const std::string text = MixedTextToUtf8(bytes);
  std::string out;
  out.reserve(text.size());
  static const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') continue;
    // Control characters a text window cannot show: C0 but tab and line end, and C1, which UTF-8 writes
    // C2 80 to C2 9F (the five bytes Windows-1252 leaves undefined come out as these).
    const bool c0 = c < 0x20 && c != '\t' && c != '\n';
    const bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (c0 || c1) {
      out += kReplacement;
      if (c1) ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

namespace {

// The program's own text windows, one per file: showing a file again brings its window back, read anew.
std::map<std::string, wxWeakRef<wxFrame>>& TextWindows() {
  static std::map<std::string, wxWeakRef<wxFrame>> windows;
  return windows;
}

// Sees every modal dialog of the program, native ones (file choosers, message boxes) too, and keeps those open.
// Also: the log comes to the front as the command that wrote it ends; then the window system hands the front back to
// the main window, a moment later, when a file chooser or message box of that command closes. While that can still
// come, the main window's activation and each box that closes bring the log just shown to the front again. It is
// held until the command has ended with no box open, and a moment more.
class FrontAfterBoxes : public wxModalDialogHook {
 public:
  static FrontAfterBoxes& Get() {
    // Never destroyed: the hooks' own list may be gone by then.
    static auto* hook = new FrontAfterBoxes;
    return *hook;
  }
  void Hold(wxFrame* frame) {
    held_ = frame;
    if (wxWindow* main = frame->GetParent(); main != nullptr && watched_.get() != main) {
      watched_ = main;
      main->Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        e.Skip();
        if (e.GetActive()) RaiseHeld();
      });
    }
    release_.StartOnce(kHoldMs);
  }
  // A dialog that another hook answered without showing never comes to Exit; it stops counting once it is gone.
  int OpenCount() {
    Forget();
    return static_cast<int>(open_.size());
  }
  wxDialog* Top() {
    Forget();
    return open_.empty() ? nullptr : open_.back().get();
  }
  // The newest one on the screen, other than the one opening.
  wxDialog* TopShown(const wxWindow* opening) {
    Forget();
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
      if (it->get() != opening && (*it)->IsShownOnScreen()) return it->get();
    return nullptr;
  }
  bool IsOpen(const wxDialog* dialog) {
    Forget();
    return std::any_of(open_.begin(), open_.end(), [dialog](const wxWeakRef<wxDialog>& d) { return d.get() == dialog; });
  }

 protected:
  int Enter(wxDialog* dialog) override {
    open_.emplace_back(dialog);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    for (auto it = open_.end(); it != open_.begin();) {
      --it;
      if (it->get() == dialog) {
        open_.erase(it);
        break;
      }
    }
    RaiseHeld();
  }

 private:
  static constexpr int kHoldMs = 2000;
  FrontAfterBoxes() {
    Register();
    release_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      if (OpenCount() > 0) release_.StartOnce(kHoldMs);
      else held_ = nullptr;
    });
  }
  void Forget() {
    open_.erase(std::remove_if(open_.begin(), open_.end(), [](const wxWeakRef<wxDialog>& d) { return !d; }), open_.end());
  }
  void RaiseHeld() {
    wxFrame* frame = held_.get();
    if (!frame) return;
    // Once the window system has given the main window back its focus.
    frame->CallAfter([this, frame] {
      if (OpenCount() > 0 || frame->IsBeingDeleted() || !frame->IsShown()) return;
      frame->Raise();
    });
  }
  wxWeakRef<wxFrame> held_;
  wxWeakRef<wxWindow> watched_;
  wxTimer release_;
  std::vector<wxWeakRef<wxDialog>> open_;
};

wxTextCtrl* TextOf(wxFrame& frame) {
  for (wxWindow* child : frame.GetChildren())
    if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
  return nullptr;
}

// GTK's own limit on a window's size, which holds for every size GTK gives it (the chooser's remembered one too);
// looked up at run time, as the program includes none of GTK's headers.
void LimitWindowSize(void* widget, const wxSize& most) {
  struct Geometry {
    int minWidth, minHeight, maxWidth, maxHeight, baseWidth, baseHeight, widthInc, heightInc;
    double minAspect, maxAspect;
    int gravity;
  };
  using SetHints = void (*)(void*, void*, Geometry*, int);
  static const auto setHints = reinterpret_cast<SetHints>(dlsym(RTLD_DEFAULT, "gtk_window_set_geometry_hints"));
  constexpr int kHintMaxSize = 1 << 2;
  if (!widget || !setHints || most.x <= 0 || most.y <= 0) return;
  Geometry geometry{};
  geometry.maxWidth = most.x;
  geometry.maxHeight = most.y;
  setHints(widget, nullptr, &geometry, kHintMaxSize);
}

// The work area of the screen the window is on (the first screen without one).
wxSize WorkAreaSize(const wxWindow* window) {
  const int display = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
  return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea().GetSize();
}

}  // namespace

bool ShowTextInWindow(const std::string& path) {
  InputFile in(path);
  if (!in) return false;
  // A log is small; a huge file shows its beginning rather than taking all memory.
  constexpr size_t kMaxShown = size_t{8} << 20;
  std::string bytes(kMaxShown, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(kMaxShown));
  bytes.resize(static_cast<size_t>(in.gcount()));
  const wxString text = wxString::FromUTF8(TextForWindow(bytes));

  std::error_code ec;
  std::string key = std::filesystem::weakly_canonical(path, ec).string();
  if (ec || key.empty()) key = path;
  wxWeakRef<wxFrame>& known = TextWindows()[key];
  wxFrame* frame = known.get();
  if (frame && frame->IsBeingDeleted()) frame = nullptr;
  if (!frame) {
    // Owned by the main window, so it does not keep the program running after it.
    frame = new wxFrame(MainWindow(), wxID_ANY, PathToWx(path), wxDefaultPosition, wxSize(760, 520));
    // Made at the frame's size inside a sizer: a text window first given no room makes GTK lay its scroll bars out
    // in less than nothing.
    auto* view = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, frame->GetClientSize(),
                                wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxHSCROLL);
    view->SetFont(wxFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Layout();
    frame->Bind(wxEVT_CHAR_HOOK, [frame](wxKeyEvent& event) {
      if (IsCloseWindowKey(event)) frame->Close();
      else event.Skip();
    });
    known = frame;
    // Over the main window, where the command that wrote the text was given, not at the screen's corner; within the
    // screen's work area.
    if (const wxWindow* main = frame->GetParent()) {
      const wxRect around = main->GetRect();
      const wxSize size = frame->GetSize();
      const int display = wxDisplay::GetFromWindow(main);
      const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
      wxPoint at(around.x + (around.width - size.x) / 2, around.y + (around.height - size.y) / 2);
      at.x = std::max(area.x, std::min(at.x, area.GetRight() + 1 - size.x));
      at.y = std::max(area.y, std::min(at.y, area.GetBottom() + 1 - size.y));
      frame->Move(at);
    }
  }
  if (wxTextCtrl* view = TextOf(*frame)) {
    view->ChangeValue(text);
    view->ShowPosition(0);
  }
  if (frame->IsIconized()) frame->Iconize(false);
  frame->Show();
  // In front of the main window, which is where the command that wrote the log was given, and again once a
  // message box that follows has closed.
  frame->Raise();
  FrontAfterBoxes::Get().Hold(frame);
  return true;
}

bool IsCloseWindowKey(const wxKeyEvent& event) {
  return (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) ||
         (event.GetKeyCode() == 'W' && event.GetModifiers() == wxMOD_CONTROL);
}

int OpenModalDialogs() { return FrontAfterBoxes::Get().OpenCount(); }
wxDialog* TopModalDialog() { return FrontAfterBoxes::Get().Top(); }
bool IsModalDialogOpen(const wxDialog* dialog) { return FrontAfterBoxes::Get().IsOpen(dialog); }

// Looked up at run time, as the program includes none of GTK's headers.
void EndModalDialogForTheProgramsEnd(wxDialog& dialog) {
  static wxWeakRef<wxDialog> asked, ended;
  // Ended already: its loop returns at its next turn.
  if (ended.get() == &dialog) return;
  if (dialog.IsModal()) {
    if (asked.get() != &dialog) {
      asked = &dialog;
      dialog.Close();
    } else {
      ended = &dialog;
      dialog.EndModal(kEndedByTheProgramsEnd);
    }
    return;
  }
  using Respond = void (*)(void*, int);
  static const auto respond = reinterpret_cast<Respond>(dlsym(RTLD_DEFAULT, "gtk_dialog_response"));
  constexpr int kResponseDeleteEvent = -4;
  if (respond && dialog.GetHandle()) respond(dialog.GetHandle(), kResponseDeleteEvent);
}

wxWindow* WindowToOpenOver(const wxWindow* opening) {
  if (wxDialog* dialog = FrontAfterBoxes::Get().TopShown(opening)) return dialog;
  // A box raised from a window of its own (a table window refusing a cell) stands over it, which then has the keys
  // back once the box is answered.
  if (!opening) {
    wxWindow* focus = wxWindow::FindFocus();
    wxWindow* top = focus ? wxGetTopLevelParent(focus) : nullptr;
    // Not one whose close is on its way: it would go under its own box.
    if (top && top != MainWindow() && top->IsShownOnScreen() && !top->IsBeingDeleted() && !IsClosePending(*top))
      return top;
  }
  if (wxWindow* parent = opening ? opening->GetParent() : nullptr) {
    wxWindow* top = wxGetTopLevelParent(parent);
    if (top && top->IsShownOnScreen()) return top;
  }
  return MainWindow();
}

// The desktop's program first; where it cannot start, the program shows the text itself.
WxShell::WxShell()
    : launcher_([](const std::string& path) { return LaunchDefaultProgram(path) || ShowTextInWindow(path); }) {
  // Counting from the start: a dialog opened before the hook was there would never be counted.
  FrontAfterBoxes::Get();
}

int WxShell::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
  wxWindow* over = WindowToOpenOver();
  const wxString shown = MessageTextToWx(text);
  // The desktop's box grows with its text: a text taller than the screen goes into a box that scrolls it, so
  // that the buttons stay in reach.
  const wxWindow* ref = over ? over : MainWindow();
  const int display = ref ? wxDisplay::GetFromWindow(ref) : wxNOT_FOUND;
  const int screenHeight = wxDisplay(display == wxNOT_FOUND ? 0 : static_cast<unsigned>(display)).GetClientArea().height;
  const int lineHeight = ref ? ref->GetCharHeight() : 17;
  if (MessageTooTallForScreen(shown, lineHeight * 6 / 5, screenHeight)) {
    LongMessageDlg dialog(over, shown, DialogTitle(caption), style);
    return MessageBoxAnswer(style, dialog.ShowModal());
  }
  wxMessageDialog dialog(over, shown, DialogTitle(caption), MessageBoxWxStyle(style));
  // Every button with a letter of its own: the stock labels leave some without.
  switch (Buttons(style)) {
    case MB_RETRYCANCEL: dialog.SetOKCancelLabels("&Retry", "&Cancel"); break;
    case MB_ABORTRETRYIGNORE: dialog.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore"); break;
    case MB_YESNO:
    case MB_YESNOCANCEL: dialog.SetYesNoCancelLabels("&Yes", "&No", "&Cancel"); break;
    case MB_OKCANCEL: dialog.SetOKCancelLabels("&OK", "&Cancel"); break;
    default: dialog.SetOKLabel("&OK"); break;
  }
  return MessageBoxAnswer(style, dialog.ShowModal());
}

std::optional<std::vector<size_t>> WxShell::ChooseMany(const std::string& text, const std::string& caption,
                                                       const std::vector<std::string>& items,
                                                       const std::vector<size_t>& preselected) {
  wxArrayString choices;
  // The items name files: the file system's bytes.
  for (const std::string& item : items) choices.Add(PathToWx(item));
  wxMultiChoiceDialog dialog(WindowToOpenOver(), MessageTextToWx(text), DialogTitle(caption), choices);
  wxArrayInt ticked;
  for (size_t i : preselected)
    if (i < items.size()) ticked.Add(static_cast<int>(i));
  dialog.SetSelections(ticked);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  std::vector<size_t> chosen;
  for (int i : dialog.GetSelections()) chosen.push_back(static_cast<size_t>(i));
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

std::optional<PathName> WxShell::ChooseFile(const FileDialogRequest& request) {
  wxString dir, name;
  if (!request.initialPath.empty()) {
    const wxString initial = PathToWx(request.initialPath.Bytes());
    if (wxFileName::DirExists(initial)) {
      dir = initial;
    } else {
      const wxFileName fn(initial);
      dir = fn.GetPath();
      name = fn.GetFullName();
    }
  }
  // The chooser's own question would be about the name as typed ("lib.SHP"), not the file written once the
  // extension is added ("lib.SHP.PCB"): the replace question is asked here, about the file that will be written.
  const long style = request.save ? wxFD_SAVE : wxFD_OPEN;
  wxFileDialog dialog(WindowToOpenOver(), ToWx(FileDialogTitle(request)), dir, name, ToWx(FileDialogWildcard(request.filter)), style);
  // Never wider or taller than the screen's work area, where its buttons stay in reach: GTK sizes the chooser as it
  // was last left, or as a long name asks.
  LimitWindowSize(dialog.GetHandle(), WorkAreaSize(WindowToOpenOver()));
  for (;;) {
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    const std::string path = ChosenFilePath(request, PathFromWx(dialog.GetPath()));
    if (!AsksBeforeReplacing(request, path) ||
        MessageBox("\"" + path + "\" already exists.\nDo you want to replace it?", FileDialogTitle(request),
                   MB_YESNO | MB_ICONWARNING) == IDYES)
      return PathName::FromDesktop(path);
  }
}

std::optional<std::string> WxShell::ChooseFolder(const std::string& title, const std::string& initial) {
  wxDirDialog dialog(WindowToOpenOver(), DialogTitle(title), PathToWx(initial), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  LimitWindowSize(dialog.GetHandle(), WorkAreaSize(WindowToOpenOver()));
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  return PathFromWx(dialog.GetPath());
}

bool WxShell::SetClipboard(const std::string& format, const std::vector<uint8_t>& data) {
  wxClipboardLocker lock;
  if (!lock) return false;
  auto object = std::make_unique<wxCustomDataObject>(wxDataFormat(ToWx(format)));
  object->SetData(data.size(), data.data());
  return wxTheClipboard->SetData(object.release());  // the clipboard owns it from here
}

std::optional<std::vector<uint8_t>> WxShell::GetClipboard(const std::string& format) {
  wxClipboardLocker lock;
  if (!lock) return std::nullopt;
  const wxDataFormat dataFormat(ToWx(format));
  if (!wxTheClipboard->IsSupported(dataFormat)) return std::nullopt;
  wxCustomDataObject object(dataFormat);
  if (!wxTheClipboard->GetData(object)) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(object.GetData());
  return std::vector<uint8_t>(bytes, bytes + object.GetSize());
}

bool WxShell::HasClipboardFormat(const std::string& format) {
  wxClipboardLocker lock;
  if (!lock) return false;
  return wxTheClipboard->IsSupported(wxDataFormat(ToWx(format)));
}

bool WxShell::StartProgram(const std::string& program, const std::vector<std::string>& args) {
  // Looked up first: a program that cannot be run would otherwise fail unseen in the child.
  const std::string path = FindProgram(program);
  if (path.empty()) return false;
  std::vector<const char*> argv;
  argv.push_back(path.c_str());
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return StartFoundProgram(argv.data()) > 0;
}

bool WxShell::OpenInTextViewer(const std::string& path) {
  if (!wxFileName::FileExists(PathToWx(path))) return false;
  return launcher_(path);
}

bool WxShell::ShowHelpTopic(const std::string& helpFile, unsigned /*topic*/) {
  const wxString file = PathToWx(helpFile);
  if (!wxFileName::FileExists(file)) return false;
  return OpenInBrowser(wxFileName::FileNameToURL(wxFileName(file)));
}
