// Undo and redo: whole-collection snapshots of the design, at most kMaxUndo of them.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DesignVersions.h"
#include "document/KyraxDoc.h"
#include "document/Undo.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "nets/NetRec.h"
#include "platform/Archive.h"

namespace {

// The plane with its last fill: a restored plane draws as it did without a refill.
std::unique_ptr<CPour> ClonePlane(const CPour& src) {
  auto copy = std::make_unique<CPour>(src, src.GetName(), src.IsSelected());
  copy->TakeIdentityOf(src);
  for (const std::vector<CPoint>& polygon : src.GetFilledPolygons()) copy->AddFilledPolygon(polygon);
  for (const DLine& line : src.GetHatchLines()) copy->AddHatchLine(line);
  copy->SetErrorPos(src.GetErrorPos());
  copy->SetErrorCount(src.GetErrorCount());
  copy->SetErrorPoints(src.GetErrorPoints()[0], src.GetErrorPoints()[1]);
  // What the fill was made from goes with it: the design it is restored into tells whether it is still current.
  if (const std::optional<uint64_t> inputs = src.GetFillInputs()) copy->SetFillInputs(*inputs);
  return copy;
}

std::vector<std::unique_ptr<CPour>> ClonePlanes(const std::vector<std::unique_ptr<CPour>>& planes) {
  std::vector<std::unique_ptr<CPour>> copies;
  copies.reserve(planes.size());
  for (const auto& p : planes) copies.push_back(ClonePlane(*p));
  return copies;
}

// What a net holds of the design. Not its edit position, current pen or selection, which tools
// move without changing anything, nor its extent, which follows from its copper and the pins of
// the components (themselves compared) and is brought up to date only when an edit settles.
bool SameNet(const CNet& a, const CNet& b) {
  if (a.GetPointCount() != b.GetPointCount() || a.GetFlags() != b.GetFlags() || a.GetMinWidth() != b.GetMinWidth() ||
      a.GetMaxWidth() != b.GetMaxWidth() || a.GetMinSpace() != b.GetMinSpace() || a.GetName() != b.GetName() ||
      a.GetPenTable() != b.GetPenTable()) {
    return false;
  }
  const std::vector<NetRec>& pa = a.GetPoints();
  const std::vector<NetRec>& pb = b.GetPoints();
  for (size_t i = 0; i < pa.size(); ++i) {
    NetRec p = pa[i], q = pb[i];
    p.SetSelectedBit(false);
    q.SetSelectedBit(false);
    if (!(p == q)) return false;
  }
  return true;
}

bool SameNets(const CUndo::NetCopies& a, const CNetArray& b) {
  if (static_cast<int>(a.size()) != b.GetSize()) return false;
  for (int n = 0; n < b.GetSize(); ++n) {
    if (!SameNet(*a[static_cast<size_t>(n)], *b.GetNet(n))) return false;
  }
  return true;
}

// A collection as the design file stores it, deselected. Copies made for a snapshot hold no
// selection; the design's own is copied only when something in it is selected. Storing changes
// nothing of what is stored.
template <class Collection, class Write>
std::vector<uint8_t> StoredDeselected(const Collection& c, Write write) {
  Archive ar = Archive::ForStoring();
  if (c.GetSelCount() == 0) {
    write(const_cast<Collection&>(c), ar);
  } else {
    Collection copy(c);
    copy.SelectAll(false);
    write(copy, ar);
  }
  return ar.TakeBytes();
}

std::vector<uint8_t> StoredLines(const CDrawRecArray& lines) {
  return StoredDeselected(lines, [](CDrawRecArray& l, Archive& ar) { l.Serialize(ar, kDesignVersionCurrent); });
}
std::vector<uint8_t> StoredTexts(const CTextArray& texts) {
  return StoredDeselected(texts, [](CTextArray& t, Archive& ar) { t.Serialize(ar, kDesignVersionCurrent); });
}
std::vector<uint8_t> StoredComponents(const CComponentArray& comps) {
  return StoredDeselected(comps, [](CComponentArray& c, Archive& ar) { c.Serialize(ar); });
}
std::vector<uint8_t> StoredLibrary(const CShapeLib& lib) {
  Archive ar = Archive::ForStoring();
  const_cast<CShapeLib&>(lib).Serialize(ar);
  return ar.TakeBytes();
}
// The outlines without their fills, which a refill makes again.
std::vector<uint8_t> StoredPlanes(const std::vector<std::unique_ptr<CPour>>& planes) {
  std::vector<std::unique_ptr<CPour>> outlines;
  outlines.reserve(planes.size());
  for (const auto& p : planes) outlines.push_back(std::make_unique<CPour>(*p, p->GetName(), false));
  Archive ar = Archive::ForStoring();
  ar.WriteObjectArray(outlines);
  return ar.TakeBytes();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CUndo

CUndo::NetCopies CUndo::CopyNets(const CNetArray& nets, const NetCopies* reuse) {
  NetCopies copies;
  copies.reserve(static_cast<size_t>(nets.GetSize()));
  for (int n = 0; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    const auto i = static_cast<size_t>(n);
    if (reuse && i < reuse->size() && net.MatchesDeselectedCopy(*(*reuse)[i])) {
      copies.push_back((*reuse)[i]);
      continue;
    }
    auto copy = std::make_shared<CNet>(net);
    copy->SelectAll(false);
    copies.push_back(std::move(copy));
  }
  return copies;
}

CUndo::CUndo(unsigned flags, const CKyraxDoc& doc, const NetCopies* reuse) : m_nFlags((flags & kAll) ? 0xFFFF : flags) {
  if (m_nFlags & kLines) m_pLines = std::make_unique<CDrawRecArray>(*doc.m_pLines);
  if (m_nFlags & kTexts) m_pTexts = std::make_unique<CTextArray>(*doc.m_pTexts);
  if (m_nFlags & kComponents) m_pComponents = std::make_unique<CComponentArray>(*doc.m_pComponents);
  if (m_nFlags & kNets) {
    m_pNets = std::make_unique<CNetArray>(*doc.m_pNets, std::vector<std::unique_ptr<CNet>>());
    m_nets = CopyNets(*doc.m_pNets, reuse);
  }
  // What the collections index into and what board-wide transforms move with them.
  m_pCacheLib = std::make_unique<CShapeLib>(*doc.m_pCacheLib);
  m_aBoardOutline = doc.m_aBoardOutline;
  m_sizeBoard = doc.m_sizeBoard;
  m_aPlanes = ClonePlanes(doc.m_pPlanes);
  m_bMirrorView = doc.IsMirrorView();
  m_strNetlistPath = doc.m_strNetlistPath;
  m_timeNetlist = doc.m_timeNetlist;
  m_settings = doc.StoreSettings();
  m_designSettings = StoreDesignSettings(doc);
  m_view = doc.GetViewState();
  m_bUnmodified = !doc.IsModified();
  m_nSaveCount = doc.GetSaveCount();
}

CUndo::~CUndo() = default;

void CUndo::Restore(CKyraxDoc& doc) const {
  if (m_pLines) {
    doc.m_pLines = std::make_unique<CDrawRecArray>(*m_pLines);
    doc.m_pLines->SetDocument(&doc);
  }
  if (m_pTexts) doc.m_pTexts = std::make_unique<CTextArray>(*m_pTexts);
  if (m_pComponents) {
    doc.m_pComponents = std::make_unique<CComponentArray>(*m_pComponents);
    doc.m_pComponents->SetDocument(&doc);
  }
  if (m_pNets) {
    std::vector<std::unique_ptr<CNet>> nets;
    nets.reserve(m_nets.size());
    for (const auto& net : m_nets) nets.push_back(std::make_unique<CNet>(*net));
    doc.m_pNets = std::make_unique<CNetArray>(*m_pNets, std::move(nets));
    doc.m_pNets->SetDocument(&doc);
  }
  // In place: the library tables are windows that keep the design's library.
  *doc.m_pCacheLib = *m_pCacheLib;
  doc.m_pCacheLib->SetDesignLibrary(true);
  doc.m_aBoardOutline = m_aBoardOutline;
  doc.m_sizeBoard = m_sizeBoard;
  doc.ChangePlanes([&] { doc.m_pPlanes = ClonePlanes(m_aPlanes); });
  doc.m_strNetlistPath = m_strNetlistPath;
  doc.m_timeNetlist = m_timeNetlist;
  if (m_bMirrorView) {
    doc.m_nViewFlags |= CKyraxDoc::kViewMirror;
  } else {
    doc.m_nViewFlags &= ~CKyraxDoc::kViewMirror;
  }

  // Indexes the document keeps into the replaced collections.
  if (doc.m_nPickedComp >= doc.m_pComponents->GetSize()) doc.m_nPickedComp = -1;
}

bool CUndo::SameSettings(const CKyraxDoc& doc) const { return m_settings == doc.StoreSettings(); }

bool CUndo::SameView(const CKyraxDoc& doc) const { return m_view == doc.GetViewState(); }

bool CUndo::SameDesign(const CKyraxDoc& doc) const {
  // Cheapest first: a click that changed something is told from one that did not at the first
  // difference, without copying the design.
  // A shape being edited is written into its library without the design's settings: they are no change of it.
  if (!doc.m_bShapeEdit && m_designSettings != StoreDesignSettings(doc)) return false;
  if (m_sizeBoard != doc.m_sizeBoard || m_bMirrorView != doc.IsMirrorView() || m_strNetlistPath != doc.m_strNetlistPath ||
      m_timeNetlist != doc.m_timeNetlist || m_aBoardOutline != doc.m_aBoardOutline) {
    return false;
  }
  if (m_pNets && !SameNets(m_nets, *doc.m_pNets)) return false;
  if (m_pLines && StoredLines(*m_pLines) != StoredLines(*doc.m_pLines)) return false;
  if (m_pTexts && StoredTexts(*m_pTexts) != StoredTexts(*doc.m_pTexts)) return false;
  if (m_aPlanes.size() != doc.m_pPlanes.size() || StoredPlanes(m_aPlanes) != StoredPlanes(doc.m_pPlanes)) return false;
  if (StoredLibrary(*m_pCacheLib) != StoredLibrary(*doc.m_pCacheLib)) return false;
  return !m_pComponents || StoredComponents(*m_pComponents) == StoredComponents(*doc.m_pComponents);
}

// ---------------------------------------------------------------------------------------------
// The document's undo list

void CKyraxDoc::SaveUndo() {
  m_bUndoArmed = true;
  AddUndoForSelection();
}

void CKyraxDoc::AddUndoForSelection() {
  if (!m_bUndoArmed) return;
  unsigned mask = 0;
  if (m_pNets->GetSelCount() > 0) mask |= CUndo::kNets;
  if (m_pLines->GetSelCount() > 0) mask |= CUndo::kLines;
  if (m_pComponents->GetSelCount() > 0) mask |= CUndo::kComponents;
  if (m_pTexts->GetSelCount() > 0) mask |= CUndo::kTexts;
  AddUndo(mask);
}

void CKyraxDoc::AddUndo(unsigned mask) {
  if (!m_bUndoArmed) return;
  // Every snapshot holds all collections, whatever was selected.
  mask |= 0xFFFF;
  PushUndo(std::make_unique<CUndo>(mask, *this, NetCopiesToReuse()));
}

std::unique_ptr<CUndo> CKyraxDoc::TakeUndoSnapshot() const {
  return std::make_unique<CUndo>(0xFFFF, *this, NetCopiesToReuse());
}

const CUndo::NetCopies* CKyraxDoc::NetCopiesToReuse() const {
  // The state shown is the likeliest to hold the nets as they are now; any snapshot will do, as
  // only exact copies are shared.
  if (!m_pUndoList.empty()) {
    const int last = static_cast<int>(m_pUndoList.size()) - 1;
    const int i = m_nUndoIndex >= 0 && m_nUndoIndex <= last ? m_nUndoIndex : last;
    return &m_pUndoList[static_cast<size_t>(i)]->GetNetCopies();
  }
  return m_aUndoNetSeed.empty() ? nullptr : &m_aUndoNetSeed;
}

void CKyraxDoc::PrepareUndo() {
  // Copying the nets of a large design touches megabytes of memory the process has not used yet,
  // which costs far more than the copy itself: done here, the first click after an open shares them.
  // Kept while the list is empty again after a step that changed nothing went, so as not to copy
  // the nets after every such click; the list's own snapshots serve once it has one.
  if (!m_pUndoList.empty()) {
    m_aUndoNetSeed.clear();
    return;
  }
  if (m_aUndoNetSeed.empty()) m_aUndoNetSeed = CUndo::CopyNets(*m_pNets, nullptr);
}

void CKyraxDoc::PushUndo(std::unique_ptr<CUndo> before) {
  // A command given during a held edit: what it changes is part of the edit's step, which the design before the edit
  // is the snapshot of (JoinHeldEdit).
  if (*m_pJoinFloor != 0 && m_aUndoPushes.size() >= *m_pJoinFloor) {
    m_bHeldEditJoined = true;
    m_bModified = true;
    m_bBackupPending = true;
    m_bUndoArmed = false;
    return;
  }
  // What the step replaces is kept until the command ends: a step that changed nothing gives it back.
  // The first step since then notes whether the design was marked changed before it.
  if (m_aUndoPushes.empty()) {
    m_bModifiedAtRest = m_bModified;
    m_nMarksAtRest = m_nMarks;
  }
  UndoPush push;
  push.index = m_nUndoIndex;
  push.newEdit = m_bNewEditSinceUndo;
  push.exists = m_bUndoExists;
  push.planeBeingAdded = std::exchange(m_nPlaneBeingAdded, 0);
  m_bNewEditSinceUndo = true;

  // After an undo the snapshots from the current one on are redo states, which the new edit
  // makes unreachable. The current one is the state shown, which the new step holds again; so it goes too after a
  // redo back to the newest state, or an undo would come back to it a second time and change nothing.
  const int last = static_cast<int>(m_pUndoList.size()) - 1;
  if (m_nUndoIndex < last || (!push.newEdit && m_nUndoIndex == last && last >= 0)) {
    const auto from = m_pUndoList.begin() + std::max(m_nUndoIndex, 0);
    for (auto it = from; it != m_pUndoList.end(); ++it) push.redo.push_back(std::move(*it));
    m_pUndoList.erase(from, m_pUndoList.end());
  }
  if (static_cast<int>(m_pUndoList.size()) > kMaxUndo - 1) {
    push.evicted = std::move(m_pUndoList.front());
    m_pUndoList.erase(m_pUndoList.begin());
  }

  m_pUndoList.push_back(std::move(before));
  m_nUndoIndex = static_cast<int>(m_pUndoList.size()) - 1;
  m_bUndoExists = true;
  // The step's own mark, which a command that changed nothing gives back.
  m_bModified = true;
  m_bBackupPending = true;
  m_bUndoArmed = false;
  m_aUndoPushes.push_back(std::move(push));
  ++m_nUndoPushCount;
}

std::unique_ptr<CUndo> CKyraxDoc::TakeBackUndoPush() {
  UndoPush push = std::move(m_aUndoPushes.back());
  m_aUndoPushes.pop_back();
  std::unique_ptr<CUndo> step = std::move(m_pUndoList.back());
  m_pUndoList.pop_back();
  if (push.evicted) m_pUndoList.insert(m_pUndoList.begin(), std::move(push.evicted));
  for (auto& redo : push.redo) m_pUndoList.push_back(std::move(redo));
  m_nUndoIndex = push.index;
  m_bNewEditSinceUndo = push.newEdit;
  m_bUndoExists = push.exists;
  m_nPlaneBeingAdded = push.planeBeingAdded;
  return step;
}

void CKyraxDoc::EndUndoPushes() {
  m_aUndoPushes.clear();
  // The held edit's steps have ended: a command under way takes its own from here.
  *m_pJoinFloor = 0;
  m_bHeldEditJoined = false;
  m_pSavedInCommand.reset();
}

bool CKyraxDoc::EndCommand(const CUndo& before, bool modifiedBefore, uint64_t marksBefore) {
  if (m_pSavedInCommand) {
    // Saved while the command was under way: the file holds the design as it was then, whatever the command did
    // after, or took back.
    m_bModified = !m_pSavedInCommand->SameDesign(*this) || !m_pSavedInCommand->SameView(*this);
    return !before.SameDesign(*this);
  }
  if (!before.SameDesign(*this)) {
    m_bModified = true;
    return true;
  }
  m_bModified = modifiedBefore || (m_nMarks != marksBefore && !before.SameView(*this));
  return false;
}

bool CKyraxDoc::SettleUndo() {
  // Newest first, each step the design is still as it found goes; the oldest of them, when every step went, leaves
  // the mark as the command found it.
  while (!m_aUndoPushes.empty() && !m_pUndoList.empty() &&
         m_nUndoIndex == static_cast<int>(m_pUndoList.size()) - 1 &&
         !EndCommand(*m_pUndoList.back(), m_bModifiedAtRest, m_nMarksAtRest)) {
    TakeBackUndoPush();
  }
  const bool stays = !m_aUndoPushes.empty();
  // What each step left is what undo compares its settings with: a setting changed later without a step stays.
  NoteStepsEnded(m_aUndoPushes.size());
  EndUndoPushes();
  // An edit still armed would take its snapshot at the next change, long after this command.
  m_bUndoArmed = false;
  m_bNewPartFollows = false;
  return stays;
}

void CKyraxDoc::PutDesignBack(const CUndo& before) {
  const bool settings = !before.SameSettings(*this);
  before.Restore(*this);
  if (settings) RestoreSettings(before.GetSettings());
  RefreshToDoList();
}

CommandStart CKyraxDoc::StartCommand() {
  if (!m_aUndoPushes.empty()) return CommandStart(true);
  SaveUndo();
  return CommandStart(false);
}

void CKyraxDoc::RevertCommand(const CommandStart& start) {
  // Begun at rest, every step since is the command's own. Inside a held edit the tool works on the design's objects
  // (a run's points and its net's place in them): a snapshot put back would pull them from under it. What the
  // command changed there stays, in the edit's step, which Undo takes back whole.
  if (!start.m_inHeldEdit) RevertHeldEdit();
}

void CKyraxDoc::RevertHeldEdit() {
  std::unique_ptr<CUndo> before;
  while (!m_aUndoPushes.empty() && !m_pUndoList.empty() && m_nUndoIndex == static_cast<int>(m_pUndoList.size()) - 1) {
    before = TakeBackUndoPush();
  }
  if (before) {
    PutDesignBack(*before);
    if (EndCommand(*before, m_bModifiedAtRest, m_nMarksAtRest)) m_bBackupPending = true;
  }
  EndUndoPushes();
  m_bUndoArmed = false;
  m_bNewPartFollows = false;
}

HeldEditJoin CKyraxDoc::JoinHeldEdit() {
  *m_pJoinFloor = m_aUndoPushes.size();
  return HeldEditJoin(m_pJoinFloor);
}

HeldEditJoin::~HeldEditJoin() {
  if (const std::shared_ptr<size_t> floor = m_floor.lock()) *floor = 0;
}

bool CKyraxDoc::RunRouting(const std::function<void()>& route) {
  const uint64_t pushes = m_nUndoPushCount;
  RunAsUndoStep(route);
  RefreshToDoList();
  return m_nUndoPushCount != pushes;
}

void CKyraxDoc::RunAsUndoStep(const std::function<void()>& command) {
  // Given while an edit is held (a copy at the pointer, a run under way), the command joins that edit's step: a step
  // of its own would hold the edit half done, and undoing it would lay a copy the user never laid.
  if (!m_aUndoPushes.empty()) {
    // A switch of how the board is shown (pin info, panning) is a setting of the design without a mark.
    const uint64_t marks = m_nMarks;
    const DesignSettings settings = StoreDesignSettings(*this);
    try {
      command();
    } catch (...) {
      // Failed half-way, it may have changed the design all the same.
      m_bHeldEditJoined = true;
      throw;
    }
    if (m_nMarks != marks || StoreDesignSettings(*this) != settings) m_bHeldEditJoined = true;
    return;
  }
  std::unique_ptr<CUndo> before = TakeUndoSnapshot();
  const bool modified = m_bModified;
  const uint64_t marks = m_nMarks;
  const uint64_t pushes = m_nUndoPushCount;
  // No step in flight: this one is done when the command is (a table window's edit passes no router, whose settle
  // would end it), and a command given up later must not take it back with its own. An operation armed for its
  // first change (objects selected) has changed nothing yet: it stays armed for that change.
  const bool armed = m_bUndoArmed;
  // A command that fails half-way is a step too: Undo then gives back the design as the command found it.
  std::exception_ptr fault;
  try {
    command();
  } catch (...) {
    fault = std::current_exception();
  }
  if (m_nUndoPushCount == pushes && EndCommand(*before, modified, marks)) {
    // The step notes the mark as the command found it, for a settle that finds it changed nothing.
    m_bModified = modified;
    PushUndo(std::move(before));
    NoteStepsEnded(m_aUndoPushes.size());
    EndUndoPushes();
    m_bUndoArmed = armed;
  }
  if (fault) std::rethrow_exception(fault);
}

void CKyraxDoc::RefreshToDoList() {
  m_pNets->UpdateSubNets();
  m_pNets->BuildToDoList();
  UpdateAllViews(0);
}

void CKyraxDoc::NoteStepsEnded(size_t steps) {
  // The command's steps are the newest snapshots; each left the settings the next one was taken with.
  const size_t count = m_pUndoList.size();
  for (size_t k = count - std::min(steps, count); k < count; ++k)
    m_pUndoList[k]->NoteSettingsAfter(k + 1 < count ? m_pUndoList[k + 1]->GetSettings() : StoreSettings());
}

void CKyraxDoc::StepTo(const CUndo& snapshot, const DesignSettings& to, const DesignSettings& from) {
  const int layer = GetCurLayer();
  // The netlist link is a setting too: it goes back only with a step that changed it.
  const std::string netlistPath = m_strNetlistPath;
  const int64_t timeNetlist = m_timeNetlist;
  // So is the current net, which the net box sets without a step: the nets brought back hold it as the snapshot
  // found it. (The pens are not: the pen box is a step of its own.)
  const CNet* curNet = m_pNets->GetCurNet();
  const bool hadCurNet = curNet != nullptr;
  const std::string curNetName = hadCurNet ? curNet->GetName() : std::string();
  // Settings after the collections: the net groups they hold go on the nets brought back.
  snapshot.Restore(*this);
  m_strNetlistPath = netlistPath;
  m_timeNetlist = timeNetlist;
  // The net is found by its name: a step may have added or deleted nets before it. One gone stays as restored.
  if (hadCurNet) {
    for (int n = 0; n < m_pNets->GetSize(); ++n) {
      if (m_pNets->GetNet(n)->GetName() != curNetName) continue;
      if (n != m_pNets->GetCurNetIndex()) m_pNets->SetCurNet(n);
      break;
    }
  }
  RestoreSettings(to, from);
  // A step that moved objects to another layer moved the work layer with them.
  if (GetCurLayer() != layer) {
    ApplyWorkLayer(GetCurLayer());
    UpdateLayerCombo();
  }
  // The toolbar's boxes name what the step brought back: pens, nets and planes with their names.
  UpdatePenCombo();
  UpdateNetCombo();
  UpdatePlaneCombo();
}

void CKyraxDoc::Undo() {
  // A step of the last command that changed nothing is no step to go back over.
  SettleUndo();
  // Past the oldest state the index would name no snapshot, and a Redo after it would read before the list.
  if (!CanUndo()) return;
  if (m_bNewEditSinceUndo) {
    // The first undo after an edit keeps the state it leaves, so that redo can come back to it.
    m_bUndoArmed = true;
    AddUndo(0);
    m_bNewEditSinceUndo = false;
  }
  --m_nUndoIndex;
  if (m_nUndoIndex >= 0) {
    // The step's own change of the settings, from what it left to what it found: a setting
    // changed since without a step of its own stays.
    const CUndo& step = *m_pUndoList[static_cast<size_t>(m_nUndoIndex)];
    // A snapshot with nothing noted after it (the state an undo kept) is no command: it changed no setting.
    const DesignSettings* after = step.GetSettingsAfter();
    StepTo(step, step.GetSettings(), after ? *after : step.GetSettings());
    // The restored nets may be routed differently from the ones the list was built for.
    RefreshToDoList();
    MarkStateReached(step);
  }
  // The state the undo kept is a redo step, not an edit of a command.
  EndUndoPushes();
}

void CKyraxDoc::Redo() {
  // A redo steps from the snapshot shown to the next: without one shown there is no step.
  if (!CanRedo() || m_nUndoIndex < 0) return;
  ++m_nUndoIndex;
  const CUndo& to = *m_pUndoList[static_cast<size_t>(m_nUndoIndex)];
  const CUndo& step = *m_pUndoList[static_cast<size_t>(m_nUndoIndex) - 1];
  const DesignSettings* after = step.GetSettingsAfter();
  StepTo(to, after ? *after : step.GetSettings(), step.GetSettings());
  RefreshToDoList();
  MarkStateReached(to);
}

void CKyraxDoc::MarkStateReached(const CUndo& state) {
  SetModified();
  // Settings changed since without a step of their own stay, so the design is compared, not only the step's count;
  // undo does not put the view back, and a zoom or work layer chosen since is a change to save too.
  if (state.IsSavedState(m_nSaveCount) && state.SameDesign(*this) && state.SameView(*this)) m_bModified = false;
}

// Right after an edit the newest snapshot is the state before it; after an undo the current
// snapshot is the state shown, and only an older one can be gone back to.
bool CKyraxDoc::CanUndo() const { return m_bNewEditSinceUndo ? m_nUndoIndex >= 0 : m_nUndoIndex > 0; }

bool CKyraxDoc::CanRedo() const { return m_nUndoIndex < static_cast<int>(m_pUndoList.size()) - 1; }

void CKyraxDoc::ClearUndo() {
  EndUndoPushes();
  m_pUndoList.clear();
  m_aUndoNetSeed.clear();
  m_nUndoIndex = -1;
  m_bNewEditSinceUndo = false;
  m_bUndoArmed = false;
  m_bUndoExists = false;
}
