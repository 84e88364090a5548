// The importer object, the format detection, the log and the readers that build a design.
#include "io/netlist/ImportNetlist.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "core/Dir.h"
#include "core/StringTable.h"
#include "core/StringIds.h"
#include "core/Utility.h"
#include "document/KyraxDoc.h"
#include "io/netlist/NameIndex.h"
#include "io/netlist/NetlistSyntax.h"
#include "io/netlist/NetlistText.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "nets/NetArray.h"
#include "platform/AtomicFile.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// kind is "NET", "CMP" or "PLC"; the message names the file that was looked for.
void FileNotFound(const std::string& kind, const std::string& path) {
  Shell::Get().MessageBox("'" + kind + "' File not found:\n" + path, "Load " + kind + " File", MB_OK | MB_ICONWARNING);
}

// The log text with CR LF line ends, as the program's other text files.
std::string LogBytes(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char ch : text) {
    if (ch == '\n') out.push_back('\r');
    out.push_back(ch);
  }
  return out;
}

// A log already under this name moves to the first free numbered name (NAME.1.TXT, ...): a second
// run keeps the first one's account of what it did. Its new name; empty when there was none or it
// could not move (it is then overwritten, as it always was).
std::string MovePreviousLog(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return {};
  const fs::path from(path);
  const std::string stem = from.stem().string();
  const std::string ext = from.extension().string();
  for (int n = 1; n < 100000; ++n) {
    const std::string to = (from.parent_path() / (stem + "." + std::to_string(n) + ext)).string();
    const bool taken = fs::exists(to, ec);
    if (ec) return {};
    if (taken) continue;
    if (RenameWithoutReplacing(path, to)) return to;
    // Taken while we looked: the next number; else it cannot move.
    if (!fs::exists(to, ec)) return {};
  }
  return {};
}

// The log written under path, the previous one moved aside first and put back when the new one
// could not be written.
bool WriteNewLog(const std::string& path, const std::string& bytes, std::string* reason) {
  const std::string moved = MovePreviousLog(path);
  if (WriteFileAtomically(path, bytes, nullptr, reason)) return true;
  if (!moved.empty()) RenameWithoutReplacing(moved, path);
  return false;
}

}  // namespace

// Turns the net readers' items into nets and pad nets of the design.
class NetAssigner : public netlist_syntax::NetSink {
 public:
  // The components do not change while the nets are read: their references are looked up in an
  // index, letter case ignored, first component first.
  explicit NetAssigner(CImportNetlist& owner) : m_owner(owner) {
    const CComponentArray& comps = *owner.m_pDoc->m_pComponents;
    for (int n = 0; n < comps.GetSize(); ++n) m_refs.emplace(MakeUpper1252(comps.GetReference(n)), n);
    const CNetArray& nets = *owner.m_pDoc->m_pNets;
    for (int n = 1; n < nets.GetSize(); ++n) m_nets.Add(nets.GetNetName(n), n);
  }

  void OnNet(const std::string& written) override {
    const std::string name = netlist_syntax::NetNameFor(written);
    CNetArray& nets = *m_owner.m_pDoc->m_pNets;
    // A net of the design keeps its pins and its copper when the netlist spells its name in other
    // letter case: some readers upper-case every line, and so the program's own export comes back.
    // Net 0 holds the copper of no net and answers to its exact name only.
    m_net = nets.GetSize() > 0 && name == nets.GetNetName(0) ? 0 : m_nets.FindAnyCase(name);
    if (m_net >= 0) return;
    // The design's nets are numbered in 16 bits; a file naming more cannot be taken in.
    if (nets.GetSize() > CNetArray::kMaxCreatedNet) {
      m_net = 0;
      m_owner.m_nErrorFlags |= CImportNetlist::kErrPinFailed;
      m_owner.LogItem("Net not added, too many nets: " + CImportNetlist::Shown(name));
      return;
    }
    m_net = nets.AddNet(name);
    m_nets.Add(name, m_net);
    m_owner.LogItem("Add Net: " + CImportNetlist::Shown(name));
    m_owner.m_changes.netsAdded.push_back(CImportNetlist::Shown(name));
  }

  void OnPin(const std::string& reference, const std::string& pinText) override {
    int pin = AtoI(pinText);
    if (pin < 1) pin = m_owner.PinNumberFromName(reference, pinText);
    CComponentArray& comps = *m_owner.m_pDoc->m_pComponents;
    const auto found = m_refs.find(MakeUpper1252(reference));
    if (found == m_refs.end() || !comps.SetPadNet(found->second, pin - 1, m_net)) {
      m_owner.LogItem(StrFormat("Netlist Error Net: %d  Comp: %s  Pin: %d\n", m_net + 1,
                                CImportNetlist::Shown(reference).c_str(), pin));
      m_owner.m_nErrorFlags |= CImportNetlist::kErrPinFailed;
      ++m_owner.m_nPinErrors;
      m_owner.PinMisfit(reference, pinText, pin, found == m_refs.end() ? -1 : found->second);
    } else {
      ++m_owner.m_nFitted;
    }
  }

  void OnRefusedNet(const std::string& written, const std::string& why) override {
    m_net = 0;
    m_owner.m_aMisfitNets.push_back(netlist_syntax::WrittenAsUtf8(written) + ": " + why);
  }

  void OnRefusedPin(const std::string& reference, const std::string& pin, const std::string& why) override {
    m_owner.m_aMisfitPins.push_back(netlist_syntax::WrittenAsUtf8(reference + "-" + pin) + ": " + why);
  }

  void OnUnclosedNet(const std::string& name) override {
    m_owner.LogItem(StrFormat("Netlist Error Net: %s  not closed by \")\": the file ends inside it\n",
                              netlist_syntax::WrittenAsUtf8(name).c_str()));
    m_owner.m_nErrorFlags |= CImportNetlist::kErrNetNotClosed;
  }

 private:
  CImportNetlist& m_owner;
  std::unordered_map<std::string, int> m_refs;
  NameIndex m_nets;  // nets 1 and up
  int m_net = 0;
};

CImportNetlist::CImportNetlist(const CShapeLibArray* libraries) : m_pLibraries(libraries) {}

void CImportNetlist::StartNewPartRows() {
  m_rows = NewPartRows{};
  // Rows at least this wide, so that a small board does not stack its parts into a tower.
  constexpr int64_t kMinRowWidth = 100 * int64_t{CComponentArray::kNetlistStep};
  m_rows.width = std::max<int64_t>(m_pDoc->m_sizeBoard.cx, kMinRowWidth);
  // Above the board's top edge, and above every part already up there.
  const CComponentArray& comps = *m_pDoc->m_pComponents;
  for (int n = 0; n < comps.GetSize(); ++n) {
    const CRect r = comps.GetRect(n);
    if (r.top < r.bottom && r.top < m_rows.bottom) m_rows.bottom = r.top - CComponentArray::kNetlistStep;
  }
  m_rows.rowTop = m_rows.bottom;
}

void CImportNetlist::PlaceNewPart(CComponentArray& comps, int n) {
  if (m_rows.width == 0) StartNewPartRows();  // a reader called on its own
  constexpr int64_t step = CComponentArray::kNetlistStep;
  // Whole steps of 0.1 inch that bring a (left, bottom) to its slot: right of x, at or below the row's bottom.
  const auto stepsTo = [](int64_t from, int64_t to) { return from >= to ? 0 : (to - from + step - 1) / step; };
  const auto moveToSlot = [&] {
    const CRect r = comps.GetRect(n);
    const int64_t dx = stepsTo(r.left, m_rows.x) * step;
    const int64_t dy = -stepsTo(m_rows.bottom, r.bottom) * step;
    if (dx != 0 || dy != 0) comps.MoveBy(n, static_cast<int>(dx), static_cast<int>(dy));
  };
  moveToSlot();
  if (!m_rows.rowEmpty && comps.GetRect(n).right > m_rows.width) {
    // The row is full: the next one starts above it, at the board's left edge.
    m_rows.bottom = m_rows.rowTop - step;
    m_rows.rowTop = m_rows.bottom;
    m_rows.x = 0;
    m_rows.rowEmpty = true;
    // Back from where it was put before: the steps go from its place now to the new slot.
    const CRect r = comps.GetRect(n);
    const int64_t back = -(int64_t{r.left} / step) * step;
    if (back != 0) comps.MoveBy(n, static_cast<int>(back), 0);
    moveToSlot();
  }
  const CRect r = comps.GetRect(n);
  m_rows.x = int64_t{r.right} + step;
  m_rows.rowTop = std::min<int64_t>(m_rows.rowTop, r.top);
  m_rows.rowEmpty = false;
  if (!m_rows.any) {
    m_rows.left = r.left;
    m_rows.top = r.top;
    m_rows.right = r.right;
    m_rows.bottomMost = r.bottom;
    m_rows.any = true;
  } else {
    m_rows.left = std::min<int64_t>(m_rows.left, r.left);
    m_rows.top = std::min<int64_t>(m_rows.top, r.top);
    m_rows.right = std::max<int64_t>(m_rows.right, r.right);
    m_rows.bottomMost = std::max<int64_t>(m_rows.bottomMost, r.bottom);
  }
}

bool CImportNetlist::GetNewPartsBox(int& left, int& top, int& right, int& bottom) const {
  if (!m_rows.any) return false;
  left = static_cast<int>(m_rows.left);
  top = static_cast<int>(m_rows.top);
  right = static_cast<int>(m_rows.right);
  bottom = static_cast<int>(m_rows.bottomMost);
  return true;
}

CImportNetlist::~CImportNetlist() = default;

void CImportNetlist::SetFormat(int code) {
  m_nFormat = code;
  if (code >= 1 && code <= 5) m_strFormat = netlist_syntax::FormatName(code);
}

int CImportNetlist::DetectFormat(const std::string& path) {
  NetlistFile file;
  const std::string netPath = CDir::FindFileAnyCase(PathName::FromDesktop(path)).Bytes();
  if (!file.Open(netPath)) {
    FileNotFound("NET", netPath);
    return 0;
  }
  return netlist_syntax::DetectFormat(file);
}

// ---------------- Log ----------------

bool CImportNetlist::OpenLog(const std::string& folder, const std::string& name, const char* title,
                             const std::string& designTitle) {
  m_strLogNote.clear();
  m_bLogOpen = false;
  // The design the netlist goes into; one not yet saved is named after the netlist, as it will be.
  const std::string saved =
      m_pDoc ? m_pDoc->OutputNamePath().FileName().Bytes() : std::string();
  m_logText = std::string(title) + (saved.empty() ? designTitle + ".PCB" : saved) + "\n\n" + "TimeStamp: " +
              GetNowText() + "\n\n";
  // Named after the design as well: two designs made from one netlist keep a log each.
  std::string design = CDir::GetFileTitle(m_pDoc ? m_pDoc->OutputNamePath() : PathName()).Bytes();
  if (design.empty()) design = designTitle.empty() ? std::string("UNTITLED") : designTitle;
  const std::string logName = MakeUpperUtf8(design + " - " + name);
  m_strLogPath = folder.empty() ? logName : folder + "/" + logName;
  std::string tried = m_strLogPath;
  std::string reason;
  // The header is written at once, so a log that cannot be made stops the import before it starts.
  const bool here = !FolderIsReadOnly(m_strLogPath) && WriteNewLog(m_strLogPath, LogBytes(m_logText), &reason);
  if (!here) tried += " (" + (reason.empty() ? std::string("the folder is not writable") : reason) + ")";
  if (!here && !m_strLogFallback.empty()) {
    const std::string fallback = m_strLogFallback + "/" + logName;
    std::error_code ec;
    std::filesystem::create_directories(m_strLogFallback, ec);
    reason.clear();
    if (WriteNewLog(fallback, LogBytes(m_logText), &reason)) {
      m_strLogNote = StrFormat("The folder of the netlist may not be written:\n%s\nThe import log is written to:\n%s",
                               (folder.empty() ? std::string(".") : folder).c_str(), fallback.c_str());
      m_strLogPath = fallback;
      m_bLogOpen = true;
    } else {
      tried += "\n" + fallback + " (" + reason + ")";
    }
  } else {
    m_bLogOpen = here;
  }
  if (!m_bLogOpen) {
    Shell::Get().MessageBox(StrFormat("The import log could not be created:\n%s", tried.c_str()),
                            LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}

void CImportNetlist::WriteLog(const std::string& text) {
  if (m_bLogOpen) m_logText += text;
}

void CImportNetlist::CloseLog() {
  if (!m_bLogOpen) return;
  m_bLogOpen = false;
  std::string error;
  if (!WriteFileAtomically(m_strLogPath, LogBytes(m_logText), &error))
    Shell::Get().MessageBox("The import log could not be written:\n" + error, LoadResString(kIdsAppTitle),
                            MB_OK | MB_ICONWARNING);
  m_logText.clear();
}

void CImportNetlist::LogHeader(const std::string& text) {
  if (m_pDoc) m_pDoc->AddMessageLine(text);
  WriteLog("\n" + text + "\n");
}

void CImportNetlist::LogItem(const std::string& text) {
  if (m_pDoc) m_pDoc->AddMessageLine(text);
  WriteLog(text + "\n");
}

// ---------------- Texts of the log ----------------

std::string CImportNetlist::Shown(const std::string& designText) { return Cp1252ToUtf8(designText); }

std::string CImportNetlist::Shown(const netlist_syntax::ComponentRecord& rec) {
  // A record refused is named by its reference; its reason names the field as written.
  if (!rec.refused.empty())
    return rec.referenceAsWritten ? netlist_syntax::WrittenAsUtf8(rec.reference) : Shown(rec.reference);
  return Shown(rec.reference) + ", " + Shown(rec.type) + ", " + Shown(rec.shape);
}

// ---------------- Shapes and pins ----------------

CImportNetlist::PartShape CImportNetlist::FindOrCopyShape(const std::string& name) {
  CShapeLib& cache = *m_pDoc->m_pCacheLib;
  const int found = cache.FindShape(name);
  if (found >= 0) return {found};
  if (!m_pLibraries) return {};
  if (m_refusedShapes.count(name) != 0) return {std::nullopt, true};
  const CShapeLib::LibraryShape copied = cache.CopyShapeFromLibraries(*m_pLibraries, name);
  // Every part of a refused footprint would be refused again, each with the same message.
  if (copied.refused) m_refusedShapes.insert(name);
  return {copied.index, copied.refused};
}

std::string CImportNetlist::PartShape::Missing(const std::string& shape) const {
  return "footprint " + Shown(shape) + (copyRefused ? " could not be copied from the library" : " in no library");
}

int CImportNetlist::PinNumberFromName(const std::string& reference, const std::string& pin) {
  if (m_aPinNames.empty() || m_aPinNames.front() != reference) {
    m_aPinNames.clear();
    const PathName folder = m_pDoc ? m_pDoc->GetDesignFolder() : PathName();
    // A file name is UTF-8; its lines are read as the netlist's texts are.
    const PathName name = PathName::FromDesignText("_pinlist " + reference + ".txt");
    NetlistFile file;
    if (file.Open(CDir::FindFileAnyCase(folder / name).Bytes())) {
      std::string line;
      while (m_aPinNames.size() < kMaxPinNames && file.ReadLine(line))
        m_aPinNames.push_back(netlist_syntax::DesignText(line, false).value_or(line));
    }
  }
  for (size_t k = 1; k < m_aPinNames.size(); ++k) {
    if (m_aPinNames[k] == pin) return static_cast<int>(k);
  }
  return 1;
}

// ---------------- Building a design ----------------

std::string CImportNetlist::ComponentListPath(const std::string& path, std::string& kind) const {
  // Protel and Tango keep the components in the netlist itself; the other formats in a file next
  // to it, named as the netlist with another extension.
  if (m_nFormat == netlist_syntax::kProtel || m_nFormat == netlist_syntax::kTango) {
    kind = "NET";
    return CDir::FindFileAnyCase(PathName::FromDesktop(path)).Bytes();
  }
  kind = m_nFormat == netlist_syntax::kMultiSim ? "PLC" : "CMP";
  return CDir::FindFileAnyCase(PathName::FromDesktop(netlist_text::WithExtension(path, "." + kind))).Bytes();
}

bool CImportNetlist::LoadComponentList(const std::string& path) {
  SetFormat(DetectFormat(path));
  std::string kind;
  const std::string listPath = ComponentListPath(path, kind);
  NetlistFile file;
  if (!file.Open(listPath)) {
    FileNotFound(kind, listPath);
    return false;
  }
  LogHeader("Updating project");
  LogHeader(StrFormat(("Load " + m_strFormat + " Componentslist: %s\n").c_str(), listPath.c_str()));

  CComponentArray& comps = *m_pDoc->m_pComponents;
  // A reference already there is not added again; looked up here, not by a scan per component.
  NameIndex refs;
  for (int n = 0; n < comps.GetSize(); ++n) refs.Add(comps.GetReference(n), n);
  netlist_syntax::ComponentRecord rec;
  while (netlist_syntax::ReadComponentRecord(file, m_nFormat, rec)) {
    if (!rec.refused.empty()) {
      LogItem("Component not added: " + Shown(rec) + ": " + rec.refused);
      PartMisfit(rec, rec.refused);
      continue;
    }
    if (comps.GetSize() >= kMaxComponents) {
      LogItem("Component not added, too many components: " + Shown(rec.reference));
      PartMisfit(rec.reference, "too many components");
      continue;
    }
    const PartShape shape = FindOrCopyShape(rec.shape);
    if (!shape.index) {
      LogItem("Shape not Found: " + Shown(rec));
      m_nErrorFlags |= kErrShapeMissing;
      ++m_nShapesMissing;
      PartMisfit(rec.reference, shape.Missing(rec.shape));
      continue;
    }
    if (refs.FindExact(rec.reference) < 0) {
      comps.AppendFromNetlist(rec.type, rec.reference, *shape.index, kNewCompX, kNewCompY, 0, 0);
      PlaceNewPart(comps, comps.GetSize() - 1);
      refs.Add(rec.reference, comps.GetSize() - 1);
    }
    ++m_nFitted;
    LogItem("Add Component: " + Shown(rec));
  }
  file.Close();
  m_pDoc->m_pCacheLib->CenterAllShapes();
  return true;
}

bool CImportNetlist::ReadAndAssignNets(NetlistFile& file) {
  NetAssigner assigner(*this);
  return netlist_syntax::ReadNets(file, m_nFormat, assigner);
}

bool CImportNetlist::LoadNetlist(const std::string& path) {
  const std::string netPath = CDir::FindFileAnyCase(PathName::FromDesktop(path)).Bytes();
  m_pDoc->m_strNetlistPath = netPath;
  NetlistFile file;
  if (!file.Open(netPath)) {
    FileNotFound("NET", netPath);
    return false;
  }
  LogHeader(StrFormat(("Load " + m_strFormat + " Netlist: %s\n").c_str(), netPath.c_str()));
  const bool result = ReadAndAssignNets(file);
  m_pDoc->m_timeNetlist = netlist_text::ModifiedTime(netPath);
  m_pDoc->m_strNetlistPath = netPath;
  file.Close();
  return result;
}
