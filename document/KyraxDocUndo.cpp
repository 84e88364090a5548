// Undo and redo: whole-collection snapshots of the design, at most kMaxUndo of them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/DesignVersions.h"
#include "document/KyraxDoc.h"
#include "document/CommandUnderWay.h"
#include "document/Undo.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/PadStackArray.h"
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

template <class Planes>
std::vector<std::unique_ptr<CPour>> ClonePlanes(const Planes& planes) {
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
// The list as stored begins with the parts' text widths and heights (kPartPartText); the parts follow.
constexpr size_t kPartTextBytes = 6 * sizeof(int32_t);
struct ComponentParts {
  bool parts = true, text = true;  // each the same
};
ComponentParts CompareStoredComponents(const CComponentArray& a, const CComponentArray& b) {
  const std::vector<uint8_t> x = StoredComponents(a), y = StoredComponents(b);
  const size_t head = std::min({kPartTextBytes, x.size(), y.size()});
  ComponentParts same;
  same.text = std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(head), y.begin(),
                         y.begin() + static_cast<std::ptrdiff_t>(head)) &&
              x.size() >= kPartTextBytes && y.size() >= kPartTextBytes;
  same.parts = std::equal(x.begin() + static_cast<std::ptrdiff_t>(head), x.end(),
                          y.begin() + static_cast<std::ptrdiff_t>(head), y.end());
  return same;
}
void CopyPartText(const CComponentArray& from, CComponentArray& to) {
  for (int kind = 0; kind < 3; ++kind) {
    to.SetTextWidth(kind, from.GetTextWidth(kind));
    to.SetTextHeight(kind, from.GetTextHeight(kind));
  }
}
std::vector<uint8_t> StoredLibrary(const CShapeLib& lib) {
  Archive ar = Archive::ForStoring();
  const_cast<CShapeLib&>(lib).Serialize(ar);
  return ar.TakeBytes();
}
// The outlines without their fills, which a refill makes again.
template <class Planes>
std::vector<uint8_t> StoredPlanes(const Planes& planes) {
  std::vector<std::unique_ptr<CPour>> outlines;
  outlines.reserve(planes.size());
  for (const auto& p : planes) outlines.push_back(std::make_unique<CPour>(*p, p->GetName(), false));
  Archive ar = Archive::ForStoring();
  ar.WriteObjectArray(outlines);
  return ar.TakeBytes();
}

// Whether the design's planes are those of a snapshot, fills aside. Copies are told without writing either out.
bool SamePlanes(const CUndo::PlaneCopies& snapshot, const std::vector<std::unique_ptr<CPour>>& planes) {
  if (snapshot.size() != planes.size()) return false;
  bool copies = true;
  for (size_t i = 0; copies && i < planes.size(); ++i) copies = planes[i]->SameAsCopy(*snapshot[i]);
  return copies || StoredPlanes(snapshot) == StoredPlanes(planes);
}

// Whether the design's parts and their text sizes are those of a snapshot (none: not compared). An exact copy is
// told without writing either out.
ComponentParts CompareComponents(const CComponentArray* snapshot, const CComponentArray& comps) {
  if (!snapshot || comps.MatchesDeselectedCopy(*snapshot)) return {};
  return CompareStoredComponents(*snapshot, comps);
}

}  // namespace

std::vector<uint8_t> StoredShapeLibrary(const CShapeLib& lib) { return StoredLibrary(lib); }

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

CUndo::PlaneCopies CUndo::CopyPlanes(const std::vector<std::unique_ptr<CPour>>& planes, const PlaneCopies* reuse) {
  PlaneCopies copies;
  copies.reserve(planes.size());
  for (size_t i = 0; i < planes.size(); ++i) {
    if (reuse && i < reuse->size() && planes[i]->SameAsCopy(*(*reuse)[i])) {
      copies.push_back((*reuse)[i]);
      continue;
    }
    copies.push_back(ClonePlane(*planes[i]));
  }
  return copies;
}

std::shared_ptr<const CComponentArray> CUndo::CopyComponents(const CComponentArray& comps,
                                                             const std::shared_ptr<const CComponentArray>* reuse) {
  if (reuse && *reuse && comps.MatchesDeselectedCopy(**reuse)) return *reuse;
  return std::make_shared<const CComponentArray>(comps);
}

CUndo::CUndo(unsigned flags, const CKyraxDoc& doc, const Shared* reuse) : m_nFlags((flags & kAll) ? 0xFFFF : flags) {
  if (m_nFlags & kLines) m_pLines = std::make_unique<CDrawRecArray>(*doc.m_pLines);
  if (m_nFlags & kTexts) m_pTexts = std::make_unique<CTextArray>(*doc.m_pTexts);
  if (m_nFlags & kComponents)
    m_shared.components = CopyComponents(*doc.m_pComponents, reuse ? &reuse->components : nullptr);
  if (m_nFlags & kNets) {
    m_pNets = std::make_unique<CNetArray>(*doc.m_pNets, std::vector<std::unique_ptr<CNet>>());
    m_shared.nets = CopyNets(*doc.m_pNets, reuse ? &reuse->nets : nullptr);
  }
  // What the collections index into and what board-wide transforms move with them.
  m_pCacheLib = std::make_unique<CShapeLib>(*doc.m_pCacheLib);
  m_aBoardOutline = doc.m_aBoardOutline;
  m_sizeBoard = doc.m_sizeBoard;
  m_shared.planes = CopyPlanes(doc.m_pPlanes, reuse ? &reuse->planes : nullptr);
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

void CUndo::Restore(CKyraxDoc& doc) const { RestoreParts(doc, kEveryPart); }

void CUndo::RestoreParts(CKyraxDoc& doc, unsigned parts) const {
  if (m_pLines && (parts & kPartLines)) {
    doc.m_pLines = std::make_unique<CDrawRecArray>(*m_pLines);
    doc.m_pLines->SetDocument(&doc);
  }
  if (m_pTexts && (parts & kPartTexts)) doc.m_pTexts = std::make_unique<CTextArray>(*m_pTexts);
  if (parts & kPartComponents) {
    if (m_shared.components) {
      auto comps = std::make_unique<CComponentArray>(*m_shared.components);
      if (!(parts & kPartPartText)) CopyPartText(*doc.m_pComponents, *comps);
      doc.m_pComponents = std::move(comps);
      doc.m_pComponents->SetDocument(&doc);
    }
    if (m_pNets) {
      std::vector<std::unique_ptr<CNet>> nets;
      nets.reserve(m_shared.nets.size());
      for (const auto& net : m_shared.nets) nets.push_back(std::make_unique<CNet>(*net));
      doc.m_pNets = std::make_unique<CNetArray>(*m_pNets, std::move(nets));
      doc.m_pNets->SetDocument(&doc);
    }
    // In place: the library tables are windows that keep the design's library.
    *doc.m_pCacheLib = *m_pCacheLib;
    doc.m_pCacheLib->SetDesignLibrary(true);
  }
  if (parts & kPartBoard) {
    doc.m_aBoardOutline = m_aBoardOutline;
    doc.m_sizeBoard = m_sizeBoard;
    doc.m_strNetlistPath = m_strNetlistPath;
    doc.m_timeNetlist = m_timeNetlist;
    if (m_bMirrorView) {
      doc.m_nViewFlags |= CKyraxDoc::kViewMirror;
    } else {
      doc.m_nViewFlags &= ~CKyraxDoc::kViewMirror;
    }
  }
  if (parts & kPartPlanes) doc.ChangePlanes([&] { doc.m_pPlanes = ClonePlanes(m_shared.planes); });
  if (m_shared.components && (parts & kPartPartText) && !(parts & kPartComponents))
    CopyPartText(*m_shared.components, *doc.m_pComponents);

  // Indexes the document keeps into the replaced collections.
  if (doc.m_nPickedComp >= doc.m_pComponents->GetSize()) doc.m_nPickedComp = -1;
}

void CUndo::RestoreLibrary(CKyraxDoc& doc) const {
  *doc.m_pCacheLib = *m_pCacheLib;
  doc.m_pCacheLib->SetDesignLibrary(true);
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
  if (m_pNets && !SameNets(m_shared.nets, *doc.m_pNets)) return false;
  if (m_pLines && StoredLines(*m_pLines) != StoredLines(*doc.m_pLines)) return false;
  if (m_pTexts && StoredTexts(*m_pTexts) != StoredTexts(*doc.m_pTexts)) return false;
  if (!SamePlanes(m_shared.planes, doc.m_pPlanes)) return false;
  if (StoredLibrary(*m_pCacheLib) != StoredLibrary(*doc.m_pCacheLib)) return false;
  const ComponentParts same = CompareComponents(m_shared.components.get(), *doc.m_pComponents);
  return same.parts && same.text;
}

unsigned CUndo::DifferingParts(const CKyraxDoc& doc) const {
  unsigned parts = 0;
  if (!doc.m_bShapeEdit && m_designSettings != StoreDesignSettings(doc)) parts |= kPartSettings;
  if (m_sizeBoard != doc.m_sizeBoard || m_bMirrorView != doc.IsMirrorView() || m_strNetlistPath != doc.m_strNetlistPath ||
      m_timeNetlist != doc.m_timeNetlist || m_aBoardOutline != doc.m_aBoardOutline) {
    parts |= kPartBoard;
  }
  if (m_pLines && StoredLines(*m_pLines) != StoredLines(*doc.m_pLines)) parts |= kPartLines;
  if (m_pTexts && StoredTexts(*m_pTexts) != StoredTexts(*doc.m_pTexts)) parts |= kPartTexts;
  if (!SamePlanes(m_shared.planes, doc.m_pPlanes)) parts |= kPartPlanes;
  const ComponentParts same = CompareComponents(m_shared.components.get(), *doc.m_pComponents);
  if ((m_pNets && !SameNets(m_shared.nets, *doc.m_pNets)) ||
      StoredLibrary(*m_pCacheLib) != StoredLibrary(*doc.m_pCacheLib) || !same.parts) {
    parts |= kPartComponents;
  }
  if (!same.text) parts |= kPartPartText;
  return parts;
}

unsigned CUndo::DifferingParts(const CUndo& other) const {
  // Snapshots of the whole design, as the held edit's steps are; a part either lacks counts as changed.
  unsigned parts = 0;
  if (m_designSettings != other.m_designSettings) parts |= kPartSettings;
  if (m_sizeBoard != other.m_sizeBoard || m_bMirrorView != other.m_bMirrorView ||
      m_strNetlistPath != other.m_strNetlistPath || m_timeNetlist != other.m_timeNetlist ||
      m_aBoardOutline != other.m_aBoardOutline) {
    parts |= kPartBoard;
  }
  if (!m_pLines || !other.m_pLines || StoredLines(*m_pLines) != StoredLines(*other.m_pLines)) parts |= kPartLines;
  if (!m_pTexts || !other.m_pTexts || StoredTexts(*m_pTexts) != StoredTexts(*other.m_pTexts)) parts |= kPartTexts;
  if (m_shared.planes != other.m_shared.planes &&
      (m_shared.planes.size() != other.m_shared.planes.size() ||
       StoredPlanes(m_shared.planes) != StoredPlanes(other.m_shared.planes))) {
    parts |= kPartPlanes;
  }
  const NetCopies& nets = m_shared.nets;
  const NetCopies& otherNets = other.m_shared.nets;
  bool sameNets = nets.size() == otherNets.size() && m_pNets && other.m_pNets;
  for (size_t n = 0; sameNets && n < nets.size(); ++n) sameNets = nets[n] == otherNets[n] || SameNet(*nets[n], *otherNets[n]);
  const CComponentArray* comps = m_shared.components.get();
  const CComponentArray* otherComps = other.m_shared.components.get();
  const ComponentParts same = !comps || !otherComps ? ComponentParts{false, false}
                              : comps == otherComps ? ComponentParts{}
                                                    : CompareStoredComponents(*comps, *otherComps);
  if (!sameNets || StoredLibrary(*m_pCacheLib) != StoredLibrary(*other.m_pCacheLib) || !same.parts) {
    parts |= kPartComponents;
  }
  if (!same.text) parts |= kPartPartText;
  return parts;
}

// ---------------------------------------------------------------------------------------------
// The document's undo list: the command under way keeps it (CommandUnderWay.cpp).

void CKyraxDoc::SaveUndo() {
  m_pCommand->Arm(true);
  AddUndoForSelection();
}

void CKyraxDoc::AddUndoForSelection() {
  if (!m_pCommand->Armed()) return;
  unsigned mask = 0;
  if (m_pNets->GetSelCount() > 0) mask |= CUndo::kNets;
  if (m_pLines->GetSelCount() > 0) mask |= CUndo::kLines;
  if (m_pComponents->GetSelCount() > 0) mask |= CUndo::kComponents;
  if (m_pTexts->GetSelCount() > 0) mask |= CUndo::kTexts;
  AddUndo(mask);
}

void CKyraxDoc::AddUndo(unsigned mask) {
  if (!m_pCommand->Armed()) return;
  // Every snapshot holds all collections, whatever was selected.
  mask |= 0xFFFF;
  m_pCommand->Push(std::make_unique<CUndo>(mask, *this, m_pCommand->CopiesToReuse()));
}

bool CKyraxDoc::IsUndoArmed() const { return m_pCommand->Armed(); }

std::unique_ptr<CUndo> CKyraxDoc::TakeUndoSnapshot() const {
  return std::make_unique<CUndo>(0xFFFF, *this, m_pCommand->CopiesToReuse());
}

void CKyraxDoc::PushUndo(std::unique_ptr<CUndo> before) { m_pCommand->Push(std::move(before)); }

void CKyraxDoc::PrepareUndo() { m_pCommand->Prepare(); }
bool CKyraxDoc::IsUndoPrepared() const { return m_pCommand->Prepared(); }
const std::vector<std::shared_ptr<const CNet>>& CKyraxDoc::UndoNetSeed() const { return m_pCommand->Seed().nets; }

bool CKyraxDoc::SettleUndo() { return m_pCommand->Settle(); }

void CKyraxDoc::PutDesignBack(const CUndo& before, unsigned parts) {
  const bool settings = (parts & CUndo::kPartSettings) && !before.SameSettings(*this);
  before.RestoreParts(*this, parts);
  if (settings) RestoreSettings(before.GetSettings());
  RefreshToDoList();
}

CommandStart CKyraxDoc::StartCommand() {
  if (m_pCommand->Pushes() != 0) return CommandStart(true);
  SaveUndo();
  return CommandStart(false);
}

void CKyraxDoc::RevertCommand(const CommandStart& start) {
  // Begun at rest, every step since is the command's own. Inside a held edit the tool works on the design's objects
  // (a run's points and its net's place in them): a snapshot put back would pull them from under it. What the
  // command changed there stays, in the edit's step, which Undo takes back whole.
  if (!start.m_inHeldEdit) RevertHeldEdit();
}

bool CKyraxDoc::RevertHeldEdit() { return m_pCommand->GiveUp(false); }
bool CKyraxDoc::RevertHeldStep() { return m_pCommand->GiveUp(true); }

bool CKyraxDoc::HeldEditChoseOnlyPadstacks() {
  const CUndo* before = m_pCommand->DesignBeforeSteps(false);
  if (before == nullptr) return false;
  // Compared with the padstacks current before the edit, then given their own again.
  CPadStackArray& stacks = m_pCacheLib->GetPadStacks();
  const CPadStackArray& was = before->GetLibrary().GetPadStacks();
  constexpr int kUsages[] = {CPadStack::kUsageGeneral, CPadStack::kUsageShape, CPadStack::kUsageVia};
  std::array<int, std::size(kUsages)> current{};
  for (size_t u = 0; u < current.size(); ++u) {
    current[u] = stacks.GetDefaultPadStack(kUsages[u]);
    stacks.SetDefaultPadStack(kUsages[u], was.GetDefaultPadStack(kUsages[u]));
  }
  const unsigned parts = before->DifferingParts(*this);
  for (size_t u = 0; u < current.size(); ++u) stacks.SetDefaultPadStack(kUsages[u], current[u]);
  return (parts & CUndo::kPartComponents) == 0;
}
void CKyraxDoc::ActOnHeldEdit() { m_pCommand->ActOnHeldEdit(); }
HeldEditJoin CKyraxDoc::JoinHeldEdit() { return m_pCommand->Join(); }
bool CKyraxDoc::HoldsAnEditStep() const { return m_pCommand->Pushes() != 0; }
bool CKyraxDoc::HeldEditWasJoined() const { return m_pCommand->HeldEditWasJoined(); }
void CKyraxDoc::SetNewPartFollows(bool follows) { m_pCommand->SetNewPartFollows(follows); }
bool CKyraxDoc::NewPartFollows() const { return m_pCommand->NewPartFollows(); }
bool CKyraxDoc::TakeBackNewPartLibrary() { return m_pCommand->TakeBackNewPartLibrary(); }

bool CKyraxDoc::RunRouting(const std::function<void()>& route) {
  const uint64_t pushes = m_pCommand->StepsTaken();
  RunAsUndoStep(route);
  RefreshToDoList();
  return m_pCommand->StepsTaken() != pushes;
}

void CKyraxDoc::RunAsUndoStep(const std::function<void()>& command) { m_pCommand->RunAsStep(command); }

void CKyraxDoc::RefreshToDoList() {
  m_pNets->UpdateSubNets();
  m_pNets->BuildToDoList();
  UpdateAllViews(0);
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

void CKyraxDoc::Undo() { m_pCommand->Undo(); }
void CKyraxDoc::Redo() { m_pCommand->Redo(); }
bool CKyraxDoc::CanUndo() const { return m_pCommand->CanUndo(); }
bool CKyraxDoc::CanRedo() const { return m_pCommand->CanRedo(); }
void CKyraxDoc::ClearUndo() { m_pCommand->Clear(); }
int CKyraxDoc::GetUndoCount() const { return m_pCommand->Count(); }
int CKyraxDoc::GetUndoIndex() const { return m_pCommand->Index(); }
const CUndo& CKyraxDoc::GetUndoStep(int i) const { return m_pCommand->Step(i); }
uint64_t CKyraxDoc::UndoStepsTaken() const { return m_pCommand->StepsTaken(); }
