/*
 * Works out, without a window, what the main frame shows and asks for: its status panes, its
 * title, its design tabs' texts, the starting points of its file dialogs, the DOS import folders,
 * the update-history address and the message after a file failed to open. Each function stands
 * alone and keeps no state between calls; only the status-pane table is built once and then
 * shared. DesignTabTexts calls FolderTail to tell tabs of the same name apart, and
 * FrameFileRequest and DosSymbolFolder both map the DOS-era drive folders through
 * DriveFolderUnder.
 */
#include "view/MainFrameRules.h"

#include "core/CommandIds.h"
#include "core/DataFile.h"
#include "core/Dir.h"
#include "core/StringTable.h"

#include <algorithm>
#include <cctype>

const char* const kWebsiteAddress = "https://www.kyraxpcb.example/";
const char* const kDownloadServer = "https://download.kyraxpcb.example";
const char* const kRemoteHelpUnavailable =
    "Remote Help is not available in this version.\n\nPlease use the user manual (Help menu) or contact support "
    "through the website.";
const std::array<StatusPane, kStatusPaneCount>& GetStatusPanes() {
  // Built on first call and kept for the program's life; each caller gets a reference to the same
  // table. The message pane's sizing text is empty because that pane stretches.
  static const std::array<StatusPane, kStatusPaneCount> panes = {{
      {0, ""},
      {ID_INDICATOR_X, "X:000.000 inch"},
      {ID_INDICATOR_Y, "Y:000.000 inch"},
      {ID_INDICATOR_LOCK, "Lock"},
      {ID_INDICATOR_XR, "XR:000.000 inch"},
      {ID_INDICATOR_YR, "YR:000.000 inch"},
      {ID_INDICATOR_LN, "LN:00.0000 inch"},
      {ID_INDICATOR_HK, "HK:0000.000"},
  }};
  return panes;
}

std::string FrameTitle(const std::string& appName, const std::string* activeDocTitle) {
  // A null title pointer means no design is active, so the application name stands alone.
  if (!activeDocTitle) return appName;
  return appName + " - [" + *activeDocTitle + "]";
}

namespace {

// The last `count` names of a folder ("/a/b/c", 2: "b/c"); the whole folder once count reaches its start.
std::string FolderTail(const std::string& folder, size_t count) {
  // Walks back one slash per count. For "/a/b/c" and count 2 the slashes at 4 and 2 are found and
  // "b/c" returned; count 3 reaches the leading slash at 0 and returns "/a/b/c" whole.
  size_t start = folder.size();
  for (size_t i = 0; i < count; ++i) {
    const size_t slash = start == 0 ? std::string::npos : folder.rfind('/', start - 1);
    if (slash == std::string::npos || slash == 0) return folder;
    start = slash;
  }
  return folder.substr(start + 1);
}

}  // namespace

std::string FitTabText(const std::string& text, int maxWidth, const std::function<int(const std::string&)>& width) {
  // Text that already fits is returned unchanged, without the ellipsis.
  if (width(text) <= maxWidth) return text;
  // The characters' starts: the text is cut only between characters.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  starts.push_back(text.size());
  const size_t chars = starts.size() - 1;
  static const std::string kEllipsis = "\xE2\x80\xA6";
  const auto shortened = [&](size_t keep) {
    // The head gets the odd character: keep 5 keeps 3 at the start and 2 at the end.
    const size_t head = (keep + 1) / 2, tail = keep / 2;
    return text.substr(0, starts[head]) + kEllipsis + text.substr(starts[chars - tail]);
  };
  // The most characters kept that still fit; the width grows with them.
  size_t lo = 0, hi = chars - 1;
  // A binary search for the largest keep that fits, relying on the width growing with keep. If
  // even keep 0 is too wide, the ellipsis alone with no kept characters is returned.
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (width(shortened(mid)) <= maxWidth) lo = mid;
    else hi = mid - 1;
  }
  return shortened(lo);
}

std::vector<std::string> DesignTabTexts(const std::vector<DesignTabSource>& tabs) {
  std::vector<std::string> names, folders;
  for (const DesignTabSource& tab : tabs) {
    // A design never saved is named after the file it was imported from.
    const std::string& file = (tab.path.empty() ? tab.importedFrom : tab.path).Bytes();
    const size_t slash = file.rfind('/');
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    // An import is not its source file: it is named by the source's title until it is saved.
    if (tab.path.empty()) name = name.substr(0, name.rfind('.'));
    if (name.empty()) name = "Untitled";
    names.push_back(name);
    // A file directly under the root gets "/" as its folder rather than an empty string.
    folders.push_back(slash == std::string::npos ? std::string() : file.substr(0, slash == 0 ? 1 : slash));
  }
  std::vector<std::string> texts = names;
  for (size_t i = 0; i < tabs.size(); ++i) {
    std::vector<size_t> same;
    for (size_t j = 0; j < tabs.size(); ++j)
      if (names[j] == names[i]) same.push_back(j);
    if (same.size() < 2) continue;
    // As many folder names as set this tab's folder apart from each of the others.
    std::string tail;
    // Adds folder names one at a time. "/x/rev a" against "/y/rev a" is still the same at count 1
    // but is set apart at count 2, giving " (x/rev a)". The loop also stops once the whole folder
    // has been used, even if the tabs still read the same.
    for (size_t count = 1;; ++count) {
      tail = FolderTail(folders[i], count);
      bool apart = true;
      for (size_t j : same)
        if (j != i && FolderTail(folders[j], count) == tail) apart = false;
      if (apart || tail == folders[i]) break;
    }
    if (!tail.empty()) texts[i] += " (" + tail + ")";
  }
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i].modified) texts[i] += "*";
  return texts;
}

std::string DriveFolderUnder(const std::string& drivePath, const std::string& userData) {
  std::string rest = drivePath;
  // Drops a drive letter and colon: "C:\KYRAX\PROJ" becomes "/KYRAX/PROJ" and is appended to
  // userData.
  if (rest.size() >= 2 && rest[1] == ':') rest.erase(0, 2);
  for (char& c : rest)
    if (c == '\\') c = '/';
  while (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (!rest.empty() && rest.front() != '/') rest.insert(rest.begin(), '/');
  return userData + rest;
}

bool FrameFileRequest(unsigned id, const std::string& backupDirectory, const std::string& userData,
                      FileDialogRequest* request) {
  // The DOS imports start in the fixed folders of the DOS-era product.
  static const struct {
    unsigned id;
    const char* ext;
    const char* filter;
    const char* folder;
  } imports[] = {
      {ID_FILE_IMPORT_DOS_PROJECT, "PLY", "Kyrax for Dos(*.PLY)|*.PLY||", "C:\\KYRAX\\PROJ"},
      {ID_FILE_IMPORT_LMC_DRAWING, "LMC", "Kyrax for Dos(*.LMC)|*.LMC||", "C:\\KYRAX\\KYRAXP\\LMC"},
      {ID_FILE_IMPORT_DOS_LAY, "LAY", "Kyrax for Dos(*.LAY)|*.LAY||", "C:\\KYRAX\\LAY"},
  };
  FileDialogRequest r;
  // With no backup directory the dialog starts from a bare "*.PCB" pattern.
  if (id == ID_FILE_OPEN_BACKUP_FRAME) {
    r.defaultExt = "PCB";
    r.filter = "Kyrax PCB Design|*.PCB||";
    r.initialPath = backupDirectory.empty()
                        ? PathName::FromDesktop("*.PCB")
                        : CDir::NativePath(PathName::FromDesktop(backupDirectory)).WithSuffix("/*.PCB");
    *request = r;
    return true;
  }
  for (const auto& import : imports) {
    if (import.id != id) continue;
    r.defaultExt = import.ext;
    r.filter = import.filter;
    r.initialPath = PathName::FromDesktop(DriveFolderUnder(import.folder, userData) + "/");
    *request = r;
    return true;
  }
  return false;
}

std::vector<std::string> DosConfigFolders(const std::string& programFolder, const std::string& userData) {
  // Paths keep their case here: an upper-cased folder would not exist.
  std::vector<std::string> folders;
  auto add = [&folders](std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(std::move(folder));
  };
  add(programFolder);
  for (const std::string& folder : DataFolders()) add(folder);
  add(userData);
  return folders;
}

std::string DosSymbolFolder(const std::string& userData) { return DriveFolderUnder("c:\\kyrax\\kyraxp\\lmc", userData) + "/"; }

std::string UpdateHistoryAddress(const std::string& server) {
  return (server.empty() ? std::string(kDownloadServer) : server) + "/download/KyraxPCB_History.txt";
}

std::string OpenFailureMessage(const std::string& path, bool readable) {
  std::string upper = CDir::GetExtension(PathName::FromDesktop(path));
  // The extension is compared upper-cased, so ".pcb" and ".PCB" are treated alike.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == ".PCB") return {};
  if (upper == ".PLY" || upper == ".LMC" || upper == ".LAY") return readable ? std::string() : LoadResString(621) + path;
  return LoadResString(370) + ":\n" + path;  // "Not supported fileformat"
}
