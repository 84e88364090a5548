// The import run: a design without components is built from the netlist, a design with
// components is forward-annotated; either way with a log next to the netlist. An import read to
// its end applies all that fits and names the rest; one that stops, or of which nothing fits, puts
// the design back as it was before the run and is no undo step.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandIds.h"
#include "core/Dir.h"
#include "document/KyraxDoc.h"
#include "document/Undo.h"
#include "io/netlist/ImportNetlist.h"
#include "io/netlist/NetlistSyntax.h"
#include "io/netlist/NetlistText.h"
#include "model/ComponentArray.h"
#include "model/Pour.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "nets/PinCopper.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// The log's name, upper-cased as the program has always named its logs (a file name, so character
// by character); its folder keeps its spelling (letter case matters there).
std::string LogName(const std::string& title, const char* suffix) { return MakeUpperUtf8(title + suffix); }

// A file that opens but of which no line looks like any netlist format (a schematic, say) is
// named as such before a log is written; a missing file is left to the readers, which say so.
bool IsNoNetlist(const std::string& path) {
  NetlistFile file;
  if (!file.Open(CDir::FindFileAnyCase(PathName::FromDesktop(path)).Bytes())) return false;
  bool voted = true;
  netlist_syntax::DetectFormat(file, &voted);
  return !voted;
}

// The summary box lists this many parts and as many pins; the log lists them all.
constexpr size_t kMisfitsShown = 20;
// The box names this many of the parts and nets added or deleted, one line each kind.
constexpr size_t kChangesShown = 10;

// Which nets some component pad is on, by net index.
std::vector<bool> NetsWithPins(const CKyraxDoc& doc) {
  std::vector<bool> out(static_cast<size_t>(doc.m_pNets->GetSize()), false);
  const CComponentArray& comps = *doc.m_pComponents;
  for (int n = 0; n < comps.GetSize(); ++n) {
    for (int p = 0; p < comps.GetPadCount(n); ++p) {
      const int net = comps.GetPadNet(n, p);
      if (net >= 0 && net < static_cast<int>(out.size())) out[static_cast<size_t>(net)] = true;
    }
  }
  return out;
}

std::string Counted(int count, const char* what) {
  return StrFormat("%d %s%s", count, what, count == 1 ? "" : "s");
}

// The copper on a net: "2 track segments, 1 via, 1 plane"; empty when there is none.
std::string CopperText(const CKyraxDoc& doc, int net, bool* hasPlanes) {
  const CNet& n = *doc.m_pNets->GetNet(net);
  int segments = 0;
  int vias = 0;
  for (int i = 0; i < n.GetPointCount(); ++i) {
    const NetRec& p = n.GetPoint(i);
    if (p.IsPadPoint()) {
      ++vias;
    } else if (p.GetPen() >= 1 && i > 0 && n.GetPoint(i - 1).IsTrackPoint()) {
      ++segments;
    }
  }
  int planes = 0;
  for (const auto& plane : doc.m_pPlanes) planes += plane->GetNet() == net ? 1 : 0;
  std::string text;
  const auto add = [&text](int count, const char* what) {
    if (count == 0) return;
    text += (text.empty() ? "" : ", ") + Counted(count, what);
  };
  add(segments, "track segment");
  add(vias, "via");
  add(planes, "plane");
  *hasPlanes = planes > 0;
  // Lone track points are copper too, if not much of it.
  if (text.empty() && n.GetPointCount() > 0) text = Counted(n.GetPointCount(), "track point");
  return text;
}

// Names in one line, the first `shown` of them and how many more.
std::string NameLine(const char* heading, const std::vector<std::string>& names, size_t shown) {
  if (names.empty()) return {};
  std::string text = StrFormat("\n\n%s: %zu\n    ", heading, names.size());
  for (size_t k = 0; k < names.size() && k < shown; ++k) text += (k == 0 ? "" : ", ") + names[k];
  if (names.size() > shown) text += StrFormat(" ... and %zu more", names.size() - shown);
  return text;
}

// How to give a renamed net's copper to the net its pins now have. Update from NetPins moves
// tracks and vias only: a plane keeps the net it was given.
std::string StrandedHint(bool planes) {
  std::string hint =
      "Their copper stays on them, joined to no pin. Where the schematic renamed a net, Netlist/Update from "
      "NetPins moves the tracks and vias to the nets of the pins they touch; or undo this load, rename the net in "
      "Netlist/NetList Table to its new name and load the netlist again.";
  if (planes) hint += " A plane's net is changed in Planes/Properties.";
  return hint;
}

// The design, its unsaved-changes mark and its netlist link as they were before an import. The
// snapshot becomes the import's undo step once the import succeeded; a failed import puts it back
// and leaves the undo and redo steps as they were.
class DesignBefore {
 public:
  explicit DesignBefore(const CKyraxDoc& doc)
      : m_design(doc.TakeUndoSnapshot()), m_mark(doc.GetChangeMark()) {}

  void Restore(CKyraxDoc& doc) const {
    m_design->Restore(doc);  // the netlist link and its time stamp too
    doc.PutChangeMarkBack(m_mark);
    // The restored nets come without the to-do list the panes show.
    doc.RefreshToDoList();
  }
  void MakeUndoStep(CKyraxDoc& doc) { doc.PushUndo(std::move(m_design)); }

 private:
  std::unique_ptr<CUndo> m_design;
  CKyraxDoc::ChangeMark m_mark;
};

}  // namespace

bool CImportNetlist::Load(CKyraxDoc* doc, const std::string& givenPath) {
  // A linked netlist of an older design may be written with backslashes.
  const std::string path = CDir::NativePath(PathName::FromDesktop(givenPath)).Bytes();
  m_nErrorFlags = 0;
  m_nPinErrors = 0;
  m_nShapesMissing = 0;
  m_nFitted = 0;
  m_aMisfitParts.clear();
  m_aMisfitPins.clear();
  m_aMisfitNets.clear();
  m_leftOut.clear();
  m_refusedShapes.clear();
  m_changes = {};
  m_replaced.clear();
  m_pDoc = doc;
  StartNewPartRows();
  // A load that fails leaves the design as it was; the undo snapshot alone would leave that to
  // the user, and the caller may close a design that the failure emptied.
  DesignBefore before(*doc);
  const std::string folder = netlist_text::FolderOf(path);
  const std::string title = MakeUpperUtf8(netlist_text::StemOf(netlist_text::NameOf(path)));
  const bool build = doc->m_pComponents->GetSize() < 1;
  const char* caption = build ? "Import Netlist" : "Forward Annotate";
  CComponentArray& comps = *doc->m_pComponents;
  const auto note = [this]() { return m_strLogNote.empty() ? std::string() : "\n\n" + m_strLogNote; };
  // The bottom pane shows this run's lines only, not those of a load that failed before.
  doc->ClearMessageLines();
  if (IsNoNetlist(path)) {
    Shell::Get().MessageBox("This file is not a netlist: none of its lines is written as a Calay, Mentor, MultiSim, "
                            "Protel 2.0 or Tango netlist writes them.\n" + path + "\n\nThe design was left as it was.",
                            caption, MB_OK | MB_ICONWARNING);
    return false;
  }

  const auto finish = [this, doc, &before, caption, &note, build]() {
    // The nets changed: their sub-nets and ratsnests are numbered and joined afresh.
    doc->m_pNets->RebuildConnections();
    before.MakeUndoStep(*doc);
    doc->SetTool(ID_VIEW_IDLE);
    doc->ShowBottomPane(true);
    doc->ShowLeftPane(true);
    const bool misfits = HasMisfits();
    if (misfits) LogMisfits();
    // An annotation says what it changed, a renamed net's stranded copper first.
    const bool changed = !build && m_changes.Any();
    if (changed) LogChanges();
    CloseLog();
    if (misfits || changed) {
      const bool warn = misfits || !m_changes.stranded.empty() || m_changes.shapeTrouble;
      Shell::Get().MessageBox(std::string(misfits ? "The netlist was loaded, except for what does not fit the design."
                                                  : "The netlist was loaded.") +
                                  (changed ? ChangesText(kChangesShown) : std::string()) + MisfitText(kMisfitsShown) +
                                  "\n\nThe log lists it all:\n" + m_strLogPath + note(),
                              caption, MB_OK | (warn ? MB_ICONWARNING : MB_ICONINFORMATION));
    } else if (!m_strLogNote.empty()) {
      Shell::Get().MessageBox(m_strLogNote, caption, MB_OK | MB_ICONINFORMATION);
    }
    Shell::Get().ShowTextFile(m_strLogPath);
    return true;
  };
  // The reader that stopped has said why; the log says what became of the design.
  const auto fail = [this, doc, &before]() {
    before.Restore(*doc);
    LogHeader("ERROR: Nothing loaded, the design is as it was before the load.");
    CloseLog();
    return false;
  };
  // Read to the end, yet cut short or nothing of it fits: the design stays as it was.
  const auto failWithErrors = [this, &fail, caption, &note]() {
    const std::string why = FailureText();
    // A file cut short has no misfits to name.
    if ((m_nErrorFlags & kErrNetNotClosed) == 0) LogMisfits();
    fail();
    m_pDoc->ShowBottomPane(true);  // the errors are among its lines
    Shell::Get().MessageBox(why + "\n\nThe design was left as it was. The log lists the errors:\n" + m_strLogPath + note(),
                            caption, MB_OK | MB_ICONWARNING);
    Shell::Get().ShowTextFile(m_strLogPath);
    return false;
  };
  // Cut short, or misfits alone: nothing is taken in.
  const auto stops = [this]() { return (m_nErrorFlags & kErrNetNotClosed) != 0 || (HasMisfits() && m_nFitted == 0); };

  if (build) {
    if (!OpenLog(folder, LogName(title, " Import Netlist.TXT"), "Import Netlist Info: ", title)) {
      before.Restore(*doc);
      return false;
    }
    if (!LoadComponentList(path)) return fail();
    comps.SortByRef();
    comps.ResetPadNets();
    if (!LoadNetlist(path)) return fail();
    if (stops()) return failWithErrors();
    comps.RebuildNetPins();
    comps.UpdateAllRects();
    doc->m_pNets->CalcBoundingBoxes();
    return finish();
  }

  if (!OpenLog(folder, LogName(title, " Forward Annotate.TXT"), "Forward Annotate Info: ", title)) {
    before.Restore(*doc);
    return false;
  }
  const std::vector<bool> hadPins = NetsWithPins(*doc);
  // An annotation that stops half way has deleted components or cleared pad nets: it is undone.
  if (!ForwardAnnotateComponents(path)) return fail();
  comps.SortByRef();
  comps.ResetPadNets();
  if (!ForwardAnnotateNets(path)) return fail();
  if (stops()) return failWithErrors();
  comps.UpdateAllRects();
  FindNetsThatLostTheirPins(hadPins);
  CheckReplacedShapes();
  return finish();
}

void CImportNetlist::FindNetsThatLostTheirPins(const std::vector<bool>& hadPins) {
  // Annotation only adds nets, so the indexes from before still name the same nets.
  const std::vector<bool> hasPins = NetsWithPins(*m_pDoc);
  for (size_t net = 1; net < hadPins.size() && net < hasPins.size(); ++net) {
    if (!hadPins[net] || hasPins[net]) continue;
    const std::string name = Shown(m_pDoc->m_pNets->GetNetName(static_cast<int>(net)));
    bool planes = false;
    const std::string copper = CopperText(*m_pDoc, static_cast<int>(net), &planes);
    m_changes.strandedPlanes = m_changes.strandedPlanes || planes;
    if (copper.empty()) {
      m_changes.netsEmptied.push_back(name);
    } else {
      m_changes.stranded.push_back(name + ": " + copper);
    }
  }
}

void CImportNetlist::CheckReplacedShapes() {
  if (m_replaced.empty()) return;
  CComponentArray& comps = *m_pDoc->m_pComponents;
  CNetArray& nets = *m_pDoc->m_pNets;
  nets.CalcBoundingBoxes();
  // The pins of each part, with their nets, from the nets' pin lists (the parts were sorted since).
  std::vector<std::vector<std::pair<CmpPadRec, int>>> pinsOf(static_cast<size_t>(comps.GetSize()));
  for (int net = 0; net < nets.GetSize(); ++net) {
    for (const CmpPadRec& pin : nets.GetNet(net)->GetPins()) {
      if (pin.component < pinsOf.size()) pinsOf[pin.component].emplace_back(pin, net);
    }
  }
  const CRect board(0, 0, m_pDoc->m_sizeBoard.cx, m_pDoc->m_sizeBoard.cy);
  for (const Replaced& r : m_replaced) {
    std::string line = Shown(r.reference) + ": " + Shown(r.from) + " to " + Shown(r.to);
    const int n = comps.FindRef(r.reference);
    if (n < 0) {
      m_changes.shapesChanged.push_back(line);
      continue;
    }
    // New pads on copper that is not their net's: old tracks and vias now join them to other nets.
    std::vector<std::pair<int, int>> touched;  // pad number, net
    auto& pins = pinsOf[static_cast<size_t>(n)];
    std::sort(pins.begin(), pins.end(), [](const auto& a, const auto& b) { return a.first.pad < b.first.pad; });
    for (const auto& [pin, net] : pins) {
      const int other = NetOfCopperOnPin(nets, pin, net);
      if (other >= 0) touched.emplace_back(pin.pad + 1, other);
    }
    if (!touched.empty()) {
      std::string padsText, netsText;
      std::vector<int> netsSeen;
      for (const auto& [pad, net] : touched) {
        padsText += (padsText.empty() ? "" : ", ") + std::to_string(pad);
        if (std::find(netsSeen.begin(), netsSeen.end(), net) != netsSeen.end()) continue;
        netsSeen.push_back(net);
        netsText += (netsText.empty() ? "" : ", ") + Shown(nets.GetNetName(net));
      }
      line += StrFormat("; its pad%s %s touch%s tracks or vias of %s", touched.size() == 1 ? "" : "s",
                        padsText.c_str(), touched.size() == 1 ? "es" : "", netsText.c_str());
      m_changes.shapeTrouble = true;
    }
    const CRect now = comps.GetRect(n);
    if (r.wasOnBoard && (now.left < board.left || now.top < board.top || now.right > board.right ||
                         now.bottom > board.bottom)) {
      line += "; it reaches past the board's edge";
      m_changes.shapeTrouble = true;
    }
    m_changes.shapesChanged.push_back(line);
  }
}

void CImportNetlist::LogChanges() {
  const Changes& c = m_changes;
  LogHeader(StrFormat("Changed: parts added %zu, deleted %zu, given another footprint %zu; nets added %zu, left "
                      "without pins %zu",
                      c.partsAdded.size(), c.partsDeleted.size(), c.shapesChanged.size(), c.netsAdded.size(),
                      c.netsEmptied.size() + c.stranded.size()));
  for (const std::string& part : c.shapesChanged) LogItem("Footprint changed: " + part);
  for (const std::string& net : c.netsEmptied) LogItem("Net without pins: " + net);
  if (c.stranded.empty()) return;
  LogHeader(StrFormat("Nets that lost all their pins but still hold copper: %zu", c.stranded.size()));
  for (const std::string& net : c.stranded) LogItem("Net without pins, with copper: " + net);
  LogItem(StrandedHint(c.strandedPlanes));
}

std::string CImportNetlist::ChangesText(size_t shown) const {
  const Changes& c = m_changes;
  std::string text;
  if (!c.stranded.empty()) {
    text += StrFormat("\n\nNets that lost all their pins but still hold copper: %zu", c.stranded.size());
    for (size_t k = 0; k < c.stranded.size() && k < kMisfitsShown; ++k) text += "\n    " + c.stranded[k];
    if (c.stranded.size() > kMisfitsShown) text += StrFormat("\n    ... and %zu more", c.stranded.size() - kMisfitsShown);
    text += "\n" + StrandedHint(c.strandedPlanes);
  }
  if (!c.shapesChanged.empty()) {
    text += StrFormat("\n\nParts given another footprint: %zu", c.shapesChanged.size());
    for (size_t k = 0; k < c.shapesChanged.size() && k < kMisfitsShown; ++k) text += "\n    " + c.shapesChanged[k];
    if (c.shapesChanged.size() > kMisfitsShown)
      text += StrFormat("\n    ... and %zu more", c.shapesChanged.size() - kMisfitsShown);
    if (c.shapeTrouble) text += "\nCheck their tracks: Tools/DRC Test All names every short.";
  }
  text += NameLine("Parts added", c.partsAdded, shown);
  text += NameLine("Parts deleted", c.partsDeleted, shown);
  text += NameLine("Nets added", c.netsAdded, shown);
  text += NameLine("Nets left without pins", c.netsEmptied, shown);
  return text;
}

std::string CImportNetlist::FailureText() const {
  std::string text = "The netlist was not loaded.";
  if (m_nErrorFlags & kErrNetNotClosed) return text + "\nThe last net is not closed by \")\": the file may be cut short.";
  return text + " Nothing of it fits the design." + MisfitText(kMisfitsShown);
}

void CImportNetlist::PartMisfit(const std::string& reference, const std::string& why) {
  m_aMisfitParts.push_back(Shown(reference) + ": " + why);
  m_leftOut.insert(MakeUpper1252(reference));
}

void CImportNetlist::PartMisfit(const netlist_syntax::ComponentRecord& rec, const std::string& why) {
  m_aMisfitParts.push_back(Shown(rec) + ": " + why);
  // A reference the design cannot hold names no pin the nets hand on: those are refused by themselves.
  if (!rec.referenceAsWritten) m_leftOut.insert(MakeUpper1252(rec.reference));
}

void CImportNetlist::PinMisfit(const std::string& reference, const std::string& pinText, int pin, int component) {
  std::string why;
  if (component >= 0) {
    const CComponentArray& comps = *m_pDoc->m_pComponents;
    why = StrFormat("%s has no pin %d (footprint %s, %d pins)", Shown(comps.GetReference(component)).c_str(), pin,
                    Shown(comps.GetShapeName(component)).c_str(), comps.GetPadCount(component));
  } else if (reference.empty()) {
    why = "no part named";
  } else if (m_leftOut.count(MakeUpper1252(reference)) != 0) {
    why = "its part was left out";
  } else {
    why = "no part " + Shown(reference) + " in the component list";
  }
  m_aMisfitPins.push_back(Shown(reference.empty() ? pinText : reference + "-" + pinText) + ": " + why);
}

void CImportNetlist::LogMisfits() {
  LogHeader(StrFormat("Not loaded: %zu parts, %zu pins, %zu nets", m_aMisfitParts.size(), m_aMisfitPins.size(),
                      m_aMisfitNets.size()));
  for (const std::string& net : m_aMisfitNets) LogItem("Net not loaded: " + net);
  for (const std::string& part : m_aMisfitParts) LogItem("Part not loaded: " + part);
  for (const std::string& pin : m_aMisfitPins) LogItem("Pin not loaded: " + pin);
  if ((m_nErrorFlags & kErrPinFailed) && m_nPinErrors == 0) LogItem("Nets not added: too many nets");
}

std::string CImportNetlist::MisfitText(size_t shown) const {
  std::string text;
  const auto list = [&text, shown](const char* heading, const std::vector<std::string>& items) {
    if (items.empty()) return;
    text += StrFormat("\n\n%s: %zu", heading, items.size());
    for (size_t k = 0; k < items.size() && k < shown; ++k) text += "\n    " + items[k];
    if (items.size() > shown) text += StrFormat("\n    ... and %zu more", items.size() - shown);
  };
  list("Nets left out with their pins", m_aMisfitNets);
  list("Parts left out", m_aMisfitParts);
  list("Pins without their net", m_aMisfitPins);
  if ((m_nErrorFlags & kErrPinFailed) && m_nPinErrors == 0) text += "\n\nNets that could not be added: too many nets";
  return text;
}
