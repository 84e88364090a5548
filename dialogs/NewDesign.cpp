#include "dialogs/NewDesign.h"

#include <algorithm>
#include <filesystem>

#include "core/Dir.h"
#include "core/Units.h"
#include "platform/OtherWrites.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "io/netlist/NetlistText.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

namespace {
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// True when a part of the folder made is named by blanks only: typed so, or cleaned into blanks ("~").
bool MakesBlankFolder(const std::string& wanted, const std::string& made) {
  size_t a = 0, b = 0;
  while (a <= wanted.size() && b <= made.size()) {
    const size_t ea = std::min(wanted.find('/', a), wanted.size()), eb = std::min(made.find('/', b), made.size());
    const std::string_view w = std::string_view(wanted).substr(a, ea - a), m = std::string_view(made).substr(b, eb - b);
    if ((w != m || !m.empty()) && m.find_first_not_of(' ') == std::string_view::npos) return true;
    a = ea + 1;
    b = eb + 1;
  }
  return false;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The unit a size text is written in: "mm", else "mil", else inch.
int UnitOfText(const std::string& text) {
  if (text.find("mm") != std::string::npos) return 1;
  if (text.find("mil") != std::string::npos) return 2;
  return 0;
}
}  // namespace

const char* const CNewProjectDlg::kUnusableCharacters =
    "each of # $ % ^ & ; = ? ' \" < > | ] [ } { ` ~ becomes a blank (\"~\" is no home folder here).";

std::string CNewProjectDlg::Label(const std::string& folder) { return std::string(kDirectory) + " " + folder; }

std::string CNewProjectDlg::FolderOf(const std::string& label) {
  const size_t at = label.find(": ");
  return at == std::string::npos ? label : label.substr(at + 2);
}

void CNewProjectDlg::OnInitDialog(const std::string& designFolder, const std::string& defaultTemplate,
                                  const std::string& netlistFolder) {
  // Named as the folder OK makes, should it be missing.
  m_defaultDesignDir = CDir::NewFolderPath(CDir::NativePath(PathName::FromDesktop(designFolder))).Bytes();
  m_designDir = Label(m_defaultDesignDir);
  m_name = PathName::FromDesktop(kDefaultName);
  m_refusal.clear();
  m_renamedFrom = {};
  m_units = 1;
  m_sizeX = FormatLengthField(1, MmToUnits(160));
  m_sizeY = FormatLengthField(1, MmToUnits(100));

  const std::string tmpl = CDir::NativePath(PathName::FromDesktop(defaultTemplate)).Bytes();
  const std::string folder = fs::path(tmpl).parent_path().string();
  m_template = fs::path(tmpl).stem().string();
  m_templates.clear();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const fs::path p = entry.path();
    if (Lower(p.extension().string()) == ".pcb") m_templates.push_back(p.stem().string());
  }
  std::sort(m_templates.begin(), m_templates.end());
  // The default template by its exact name; by a name it begins only when none is equal.
  m_templateSel = -1;
  for (size_t i = 0; i < m_templates.size() && m_templateSel < 0; ++i)
    if (Lower(m_templates[i]) == Lower(m_template)) m_templateSel = static_cast<int>(i);
  for (size_t i = 0; i < m_templates.size() && m_templateSel < 0; ++i)
    if (!m_template.empty() && Lower(m_templates[i]).rfind(Lower(m_template), 0) == 0) m_templateSel = static_cast<int>(i);
  if (m_templateSel >= 0) m_template = m_templates[static_cast<size_t>(m_templateSel)];
  m_templateDir = Label(folder);

  m_netlistDir = Label(CDir::NativePath(PathName::FromDesktop(netlistFolder)).Bytes());
  m_linkNetlist = 0;
  m_netlistName = m_name.Bytes();
  m_shownName = m_name;
  m_sizeFromTemplate = 1;
}

void CNewProjectDlg::OnKillFocusName() {
  // The name as the last split left it: a relative path is split once only, or "sub/amp" would go on to
  // sub/amp/sub/amp each time the field is left again.
  if (!m_name.empty() && m_name == m_shownName) return;
  // The netlist name that still is the design's follows it; one the user gave is kept.
  const bool netlistFollows = m_netlistName == m_shownName.Bytes();
  if (m_name.empty()) m_name = PathName::FromDesktop(kDefaultName);
  const PathName typed = m_name;
  m_refusal.clear();
  m_renamedFrom = {};
  m_shownName = m_name;
  // Blanks around a name are no part of it: the file, its folder and its title have it without them.
  const std::string native = CDir::NativePath(PathName::FromDesktop(Trim(typed.Bytes()))).Bytes();
  if (native.empty()) {
    m_refusal = "\"" + typed.Bytes() + "\" is a name of blanks only, which names no file a user finds again.";
    return;
  }
  bool changed = false;
  // Only the design extension makes a name a file's: a dot in a name ("amp v2.1") is part of it, and a path
  // without the extension names the design's folder.
  std::string name = fs::path(native).filename().string();
  const bool file = name.size() > 4 && EndsWithNoCase1252(name, ".PCB");
  std::string designDir = m_designDir;
  if (native.find('/') != std::string::npos) {
    fs::path folder = file ? fs::path(native).parent_path() : fs::path(native);
    // A relative path lies in the folder shown, not in the folder the program was started in.
    if (folder.is_relative()) folder = fs::path(FolderOf(m_designDir)) / folder;
    // Shown as OK makes it: the design is written in the folder shown.
    const std::string wanted = folder.lexically_normal().string();
    const std::string made = CDir::NewFolderPath(PathName::FromDesktop(wanted)).Bytes();
    // A refused folder is not taken: the name stays as typed and the folder as it was, for the user to correct.
    if (MakesBlankFolder(wanted, made)) {
      m_refusal = "\"" + typed.Bytes() + "\" would make a folder named only by blanks: " + kUnusableCharacters +
                  "\nType the folder by its full name.";
      return;
    }
    changed = made != wanted;
    designDir = Label(made);
    // A path that names the design's folder gives the design that folder's name.
    if (!file && !name.empty()) name = fs::path(made).filename().string();
  }
  if (file) name.resize(name.size() - 4);
  if (name.empty()) name = kDefaultName;
  if (Trim(name).empty()) {
    m_refusal = "\"" + typed.Bytes() + "\" names the design by blanks only, which names no file a user finds again.";
    return;
  }
  m_designDir = designDir;
  m_name = PathName::FromDesktop(name);
  if (const std::optional<bool> own = NameOwnFolder()) {
    changed = *own || changed;
  } else {
    m_refusal = "\"" + typed.Bytes() + "\" would make a folder named only by blanks: " + kUnusableCharacters;
    m_name = typed;
    return;
  }
  m_renamedFrom = changed ? typed : PathName();
  if (netlistFollows) m_netlistName = m_name.Bytes();
  m_shownName = m_name;
}

void CNewProjectDlg::ReformatSize(std::string& text, int fromUnit) {
  // A text that is no length stays as typed, for OK to name it.
  if (const std::optional<int> units = TryParseLength(fromUnit, text)) text = FormatLengthField(m_units, *units);
}

void CNewProjectDlg::OnKillFocusSizeX() { ReformatSize(m_sizeX, m_units); }
void CNewProjectDlg::OnKillFocusSizeY() { ReformatSize(m_sizeY, m_units); }

void CNewProjectDlg::OnSelUnits() {
  const int from = UnitOfText(m_sizeX);
  ReformatSize(m_sizeX, from);
  ReformatSize(m_sizeY, from);
}

void CNewProjectDlg::OnBrowseDesign(const std::string& path) {
  const std::string native = CDir::NativePath(PathName::FromDesktop(path)).Bytes();
  m_designDir = Label(fs::path(native).parent_path().string());
  const bool netlistFollows = m_netlistName == m_shownName.Bytes();
  // The chosen file's name as the desktop spells it: it is the name the field shows and OK writes.
  m_name = PathName::FromDesktop(fs::path(native).stem().string());
  const PathName chosen = m_name;
  m_refusal.clear();
  m_renamedFrom = {};
  if (Trim(m_name.Bytes()).empty()) {
    m_refusal = "\"" + chosen.Bytes() + "\" names the design by blanks only, which names no file a user finds again.";
  } else if (const std::optional<bool> own = NameOwnFolder(); !own) {
    m_refusal = "\"" + chosen.Bytes() + "\" would make a folder named only by blanks: " + kUnusableCharacters;
    m_name = chosen;
  } else if (*own) {
    m_renamedFrom = chosen;
  }
  if (netlistFollows) m_netlistName = m_name.Bytes();
  m_shownName = m_name;
}

void CNewProjectDlg::OnBrowseTemplate(const std::string& path) {
  const std::string native = CDir::NativePath(PathName::FromDesktop(path)).Bytes();
  m_template = fs::path(native).stem().string();
  m_templates = {m_template};
  m_templateSel = 0;
  m_templateDir = Label(fs::path(native).parent_path().string());
}

void CNewProjectDlg::OnBrowseNetlist(const std::string& path) {
  const std::string native = CDir::NativePath(PathName::FromDesktop(path)).Bytes();
  m_netlistDir = Label(fs::path(native).parent_path().string());
  // With its extension: the name is read as typed, and "amp.tango.net" is no "amp.tango.NET".
  m_netlistName = fs::path(native).filename().string();
}

std::string CNewProjectDlg::NetlistPath() const {
  const std::string name = CDir::NativePath(PathName::FromDesktop(Trim(m_netlistName))).Bytes();
  std::string path = !name.empty() && name.front() == '/' ? name : Join(FolderOf(m_netlistDir), name);
  if (netlist_text::StemOf(path) == path) path += ".NET";
  // The netlist may be spelt "amp.net": it is found whatever the letter case.
  return CDir::FindFileAnyCase(PathName::FromDesktop(path)).Bytes();
}

bool CNewProjectDlg::InDefaultFolder() const {
  std::string folder = FolderOf(m_designDir);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder == m_defaultDesignDir || folder + "/" == m_defaultDesignDir;
}

std::optional<bool> CNewProjectDlg::NameOwnFolder() {
  // In the default folder the design gets a folder of its name: the name is the one that folder is made with,
  // so the folder, the file and the title agree.
  if (!InDefaultFolder()) return false;
  const std::string made =
      CDir::NewFolderPath(PathName::FromDesktop(Join(FolderOf(m_designDir), m_name.Bytes()))).Fs().filename().string();
  if (Trim(made).empty()) return std::nullopt;
  const bool changed = made != m_name.Bytes();
  m_name = PathName::FromDesktop(made);
  return changed;
}

PathName CNewProjectDlg::DesignPath() const {
  std::string folder = FolderOf(m_designDir);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::string file = m_name.Bytes() + ".PCB";
  std::string path = InDefaultFolder() ? Join(Join(folder, m_name.Bytes()), file) : Join(folder, file);
  // No doubled separators.
  for (size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
  return PathName::FromDesktop(path);
}

std::string CNewProjectDlg::TemplatePath() const {
  const std::string path = Join(FolderOf(m_templateDir), m_template + ".PCB");
  // The file as it is spelt in the folder (.PCB or .pcb).
  if (m_templateSel >= 0 && m_templateSel < static_cast<int>(m_templates.size()))
    return CDir::FindFileAnyCase(PathName::FromDesktop(path)).Bytes();
  return path;
}

namespace {

// The folders an OK creates for its design, taken back when it fails: only those it created, and
// only while they are empty.
class CreatedFolders {
 public:
  explicit CreatedFolders(const std::string& design) : m_folder(fs::path(design).parent_path()) {
    std::error_code ec;
    for (fs::path p = m_folder; !p.empty() && !fs::exists(p, ec); p = p.parent_path()) {
      m_outermost = p;
      if (p == p.parent_path()) break;
    }
  }
  CreatedFolders(const CreatedFolders&) = delete;
  CreatedFolders& operator=(const CreatedFolders&) = delete;
  ~CreatedFolders() {
    if (m_kept || m_outermost.empty()) return;
    std::error_code ec;
    for (fs::path p = m_folder; !p.empty(); p = p.parent_path()) {
      if (!fs::is_directory(p, ec) || !fs::is_empty(p, ec) || !RemoveFolderMadeForDesign(p, ec)) return;
      if (p == m_outermost) return;
    }
  }
  void Keep() { m_kept = true; }

 private:
  fs::path m_folder;
  fs::path m_outermost;  // empty: the folder existed
  bool m_kept = false;
};

}  // namespace

bool CNewProjectDlg::OnOK(const NewDesignUi& ui) {
  CKyraxDoc& doc = *m_pDoc;
  // A name typed and confirmed with Enter never left its field: it is split into folder and name here as well.
  OnKillFocusName();
  // The sizes first: a refused one leaves no folder and no file behind.
  int x = 0, y = 0;
  if (m_sizeFromTemplate == 0) {
    FieldReader fields(m_units);
    x = fields.Length("Boardsize X", m_sizeX, 0, kMaxBoardSide, true);
    y = fields.Length("Boardsize Y", m_sizeY, 0, kMaxBoardSide, true);
    if (!fields.Report("New PCB Design")) return false;
  }
  // A name or folder of blanks alone is no name a user finds again.
  if (!m_refusal.empty()) {
    if (ui.report) ui.report(m_refusal + "\n\nNo design was written.");
    return false;
  }
  // The name is the design's title, which its own text and every output file carry: a letter that text cannot
  // hold is refused before anything is written.
  if (std::string refused; !m_name.ToDesignText(&refused)) {
    if (ui.report)
      ui.report("\"" + m_name.Bytes() + "\" holds letters a design cannot keep in its name: " + refused +
                ".\nA design keeps the Western European letters only.\n\nNo design was written.");
    return false;
  }
  // A netlist asked for and not there: no design without it.
  const std::string netlist = m_linkNetlist != 0 ? NetlistPath() : std::string();
  if (!netlist.empty() && !CDir::FileExists(PathName::FromDesktop(netlist))) {
    if (ui.report) ui.report("Netlist not found:\n" + netlist + "\n\nNo design was written.");
    return false;
  }
  const PathName design = DesignPath();
  const std::string& path = design.Bytes();
  // A name that had to change is said before anything is written, and the user may go back to it.
  if (!m_renamedFrom.empty() &&
      !(ui.askYesNo && ui.askYesNo("\"" + m_renamedFrom.Bytes() + "\" holds characters a new file or folder name cannot: " +
                                   kUnusableCharacters + "\nThe design will be written as\n" + path +
                                   "\n\nWrite it under this name?")))
    return false;
  CreatedFolders created(path);
  if (!CDir::MakeDirectory(PathName::FromDesktop(path))) {
    if (ui.report) ui.report("Cannot create the folder " + fs::path(path).parent_path().string() + ".");
    return false;
  }
  // A design open in a window is never written over: the dialog stays for another name.
  if (doc.RefuseFileOfOtherWindow(PathName::FromDesktop(path))) return false;
  if (CDir::FileExists(PathName::FromDesktop(path)) && !(ui.askYesNo && ui.askYesNo("File Exist. Overwrite?")))
    return false;

  const std::string tmpl = TemplatePath();
  if (m_templateSel >= 0 && CDir::FileExists(PathName::FromDesktop(tmpl))) {
    // A template that does not read leaves its own message; nothing is written.
    if (!doc.LoadTemplateFile(tmpl)) return false;
  } else if (!(ui.askOkCancel && ui.askOkCancel("Template not found!"))) {
    return false;
  }
  if (m_sizeFromTemplate == 0) doc.SetBoardRect(0, 0, x, y);
  doc.SetPathName(design, false);
  doc.SetTitle();
  doc.m_timeNetlist = 0;
  if (!netlist.empty()) {
    // The import links the netlist in its own undo step: undone, the design is unlinked again together with the
    // netlist's time stamp, and is not offered a reload of the netlist it was just emptied of.
    // False only when nothing was loaded: a netlist with a few parts or pins that do not fit
    // builds the rest, which the importer has summed up.
    if (!ui.loadNetlist || !ui.loadNetlist(doc, netlist)) {
      // No design half made from the netlist: nothing is written and the dialog stays open, to
      // try another netlist or none.
      if (ui.report) ui.report("Error while reading Netlist\n\nNo design was written.");
      return false;
    }
    doc.m_strNetlistPath = netlist;
  }
  if (!doc.OnSaveDocument(design)) return false;
  created.Keep();
  return true;
}
