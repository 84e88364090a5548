/*
 * Keeps the design's nets as an index-ordered list of owned CNet objects. Net 0 is created first
 * and lends its width and space rules to nets added by name. The current-net index is clamped on
 * every set. Each set also updates the document's net combo, its snap guides (taken from the
 * current net's pins while a track tool is active) and the status text. Counters and pen or
 * padstack replacements walk every net. The error list is paired with a key set so that a record
 * repeating two known positions is rejected.
 */
#include "nets/NetArray.h"

#include <algorithm>

#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "model/PadStackArray.h"
#include "nets/NetListDocument.h"
#include "platform/Text.h"

namespace {

// The guide points of the track tools are the current net's pins.
class NetPinGuides : public IGridGuideSource {
 public:
  // Holds only a reference. SetCurNet passes it as a temporary to SetGuidesFromNet, so the net
  // must outlive that one call.
  explicit NetPinGuides(const CNet& net) : m_net(net) {}
  std::vector<CPoint> GetCurNetPinPositions() const override {
    std::vector<CPoint> positions;
    positions.reserve(m_net.GetPins().size());
    // One position per pin, in the net's pin order.
    for (const CmpPadRec& pin : m_net.GetPins()) positions.emplace_back(pin.x, pin.y);
    return positions;
  }

 private:
  const CNet& m_net;
};

}  // namespace

// --- Construction ---

CNetArray::CNetArray() {
  auto net0 = std::make_unique<CNet>("Zero", MmToUnits(0.2), MmToUnits(2.5), MmToUnits(0.2));
  for (double mm : {0.25, 0.3, 0.35, 0.4, 0.5, 0.6, 0.8, 1.0, 1.2, 1.5, 2.0, 2.5}) net0->FindOrAddPen(MmToUnits(mm));
  // Pushing net 0 here means m_nets.front() in AddNet reads an existing net.
  m_nets.push_back(std::move(net0));
}

namespace {

std::vector<std::unique_ptr<CNet>> CopiesOf(const std::vector<std::unique_ptr<CNet>>& nets) {
  std::vector<std::unique_ptr<CNet>> copies;
  copies.reserve(nets.size());
  for (const auto& net : nets) copies.push_back(std::make_unique<CNet>(*net));
  return copies;
}

}  // namespace

// Each CNet is copied through its own copy constructor, so the snapshot shares no net object with
// `other`.
CNetArray::CNetArray(const CNetArray& other) : CNetArray(other, CopiesOf(other.m_nets)) {}

// Members not listed here keep their defaults: no edit copy, no moved pad (-1), status not held,
// no to-do lines, texts or errors.
CNetArray::CNetArray(const CNetArray& other, std::vector<std::unique_ptr<CNet>> nets)
    : m_nets(std::move(nets)),
      m_trackPointsPerLayer(other.m_trackPointsPerLayer),
      m_padsPerSlot(other.m_padsPerSlot),
      m_curNet(other.m_curNet),
      m_totalToDo(other.m_totalToDo),
      m_selCount(other.m_selCount),
      m_pDoc(other.m_pDoc),
      m_savedPen(other.m_savedPen),
      m_guideRect(other.m_guideRect),
      m_subNetPadCopper(other.m_subNetPadCopper),
      m_subNetPadCopperKnown(other.m_subNetPadCopperKnown) {
  // A snapshot never carries a selection.
  SelectAll(false);
}

CNetArray& CNetArray::operator=(const CNetArray& other) {
  // Builds a complete copy first and then move-assigns it. If the copy throws, *this is left as it
  // was.
  if (this != &other) *this = CNetArray(other);
  return *this;
}

CNetArray::~CNetArray() = default;

// --- Nets and names ---

std::string CNetArray::GetNetName(int net) const {
  if (net < 0 || net >= GetSize()) return std::string();
  return m_nets[static_cast<size_t>(net)]->GetName();
}

int CNetArray::FindNet(const std::string& name) const {
  for (int i = 0; i < GetSize(); ++i) {
    if (m_nets[static_cast<size_t>(i)]->GetName() == name) return i;
  }
  return -1;
}

int CNetArray::AddNet(const std::string& name) {
  auto net = std::make_unique<CNet>(name);
  // Net 0 always exists, so front() has a net to read the rules from.
  const CNet& net0 = *m_nets.front();
  net->SetMinWidth(net0.GetMinWidth());
  net->SetMaxWidth(net0.GetMaxWidth());
  net->SetMinSpace(net0.GetMinSpace());
  m_nets.push_back(std::move(net));
  return GetSize() - 1;
}

void CNetArray::AddNetWithRules(const std::string& name, int minWidth, int maxWidth, int minSpace) {
  // Nothing is returned; the new net's index is GetSize() - 1 after the call.
  m_nets.push_back(std::make_unique<CNet>(name, minWidth, maxWidth, minSpace));
}

std::string CNetArray::GetNewNetName(int start) const {
  // At most GetSize() numbers can be taken, so this ends.
  for (int64_t n = start;; ++n) {
    // With start 1 and nets named "1" and "2", this returns "3". The 64-bit counter keeps ++n from
    // overflowing int when start is near its maximum.
    const std::string text = StrFormat("%lld", static_cast<long long>(n));
    if (FindNet(text) < 0) return text;
  }
}

void CNetArray::AddViaToCurNet(int x, int y, int padStack, int rotation, bool mirror) {
  GetCurNet()->AddVia(x, y, padStack, rotation, mirror);
}

void CNetArray::AddTrackPointToCurNet(int x, int y, int layer, int pen) {
  GetCurNet()->AddTrackPoint(x, y, layer, pen);
}

// --- Current net ---

int CNetArray::GetCurNetIndex() {
  // Each correction goes through SetCurNet, so the combo box, guides and status text are updated
  // along with the index.
  if (m_curNet > GetSize() - 1) SetCurNet(GetSize() - 1);
  if (m_curNet < 0) SetCurNet(0);
  return m_curNet;
}

CNet* CNetArray::GetCurNet() { return m_nets.at(static_cast<size_t>(GetCurNetIndex())).get(); }

void CNetArray::SetCurNet(int net) {
  // With 5 nets, 7 becomes 4 and -3 becomes 0.
  m_curNet = std::max(std::min(net, GetSize() - 1), 0);
  if (!m_pDoc) return;
  m_pDoc->ShowCurNetInCombo(m_curNet);
  CGridArr& grids = m_pDoc->GetGrids();
  // Guides change only when guiding is on. Any tool other than the two track tools clears them.
  // With a track tool, net 0 clears them and any other net sets them from its pins. When net 0 is
  // the only net, they are left as they are.
  if (grids.GetGuideFactor() != 0) {
    const unsigned tool = m_pDoc->GetTool();
    if (tool != ID_TRACKS_ADD && tool != ID_TRACKS_EDIT) {
      grids.ClearGuides();
    } else if (GetSize() > 1) {
      if (m_curNet == 0) {
        grids.ClearGuides();
      } else {
        grids.SetGuidesFromNet(NetPinGuides(*m_nets[static_cast<size_t>(m_curNet)]));
      }
    }
  }
  // Skipped while a StatusHold is alive, so bulk imports avoid rebuilding sub-nets on every
  // record.
  if (!m_statusHeld) m_pDoc->SetStatusText(GetCurNetStatusText(true));
}

void CNetArray::SetCurNetLast() {
  SetCurNet(0);
  if (!m_nets.empty()) SetCurNet(GetSize() - 1);
}

void CNetArray::SetCurNetCreate(int net) {
  // The index comes from an imported file: no unbounded run of new nets for a wild number.
  if (net <= kMaxCreatedNet) {
    while (net >= GetSize()) {
      // Each name is padded to six digits and numbered by the index the net will take. For
      // example, size 12 gives "0000012", which is trimmed to "000012" and becomes "N000012".
      const std::string digits = StrFormat("00000%d", GetSize());
      m_nets.push_back(std::make_unique<CNet>("N" + digits.substr(digits.size() - 6)));
    }
  }
  SetCurNet(net);
}

CPoint CNetArray::GetCurNetCursorPos() { return GetCurNet()->GetCursorPos(); }

void CNetArray::SetCurNetCursorPos(int x, int y) {
  CNet* net = GetCurNet();
  const int cursor = net->GetCursor();
  // A cursor outside the point list, such as -1, leaves the net unchanged.
  if (cursor >= 0 && cursor < net->GetPointCount()) net->SetPointPos(cursor, x, y);
}

std::string CNetArray::GetCurNetStatusText(bool /*flag*/) {
  if (m_nets.empty() || !m_pDoc) return std::string();
  // Clamped locally instead of through GetCurNetIndex, because that may call SetCurNet, which
  // calls this method again.
  CNet& net = *m_nets[static_cast<size_t>(std::clamp(m_curNet, 0, GetSize() - 1))];
  // Outside an edit the to-do count is made current; inside one the net keeps its numbers until
  // the edit is done.
  const bool ready = m_pDoc->GetEditState() == 1;  // ready alone: status
  // Sub-nets are rebuilt only when marked dirty, and only in the ready state.
  if (ready && net.IsSubNetsDirty()) net.BuildSubNets(m_pDoc);
  return ready ? net.GetStatusTextShort(m_pDoc) : net.GetStatusText(m_pDoc);
}

// --- Counters and pens ---

int CNetArray::GetSelTrackPointCount() const {
  // When the selection count is below 1, the result is 0 without walking the nets.
  if (m_selCount < 1) return 0;
  int n = 0;
  for (const auto& net : m_nets) n += net->GetSelTrackPoints();
  return n;
}

int CNetArray::GetSelViaCount() const {
  if (m_selCount < 1) return 0;
  int n = 0;
  for (const auto& net : m_nets) n += net->GetSelPadPoints();
  return n;
}

void CNetArray::CountLayerUsage() {
  // Both tables are rebuilt from zero on each call.
  m_trackPointsPerLayer.fill(0);
  m_padsPerSlot.fill(0);
  const CPadStackArray* table = m_pDoc ? &m_pDoc->GetPadStacks() : nullptr;
  for (const auto& net : m_nets) {
    for (const NetRec& p : net->GetPoints()) {
      if (p.IsTrackPoint()) {
        const int layer = p.GetLayer();
        if (layer < kLayerTableSize) ++m_trackPointsPerLayer[static_cast<size_t>(layer)];
      } else if (table) {
        for (int slot = 0; slot < CPadStack::kSlotCount; ++slot) {
          if (table->GetPad(p.GetPadStack(), slot)) ++m_padsPerSlot[static_cast<size_t>(slot)];
        }
      }
    }
  }
}

int CNetArray::GetTrackPointsOnLayer(int layer) const {
  return layer >= 0 && layer < kLayerTableSize ? m_trackPointsPerLayer[static_cast<size_t>(layer)] : 0;
}

int CNetArray::GetPadsOnSlot(int slot) const {
  // Bounded by the layer table size, so slots 27 to 30 always read their initial 0.
  return slot >= 0 && slot < kLayerTableSize ? m_padsPerSlot[static_cast<size_t>(slot)] : 0;
}

int CNetArray::CountPenUse(int net, int width) const {
  if (net < 0 || net >= GetSize()) return 0;
  // Net 0 sums the use over every net, itself included.
  if (net != 0) return m_nets[static_cast<size_t>(net)]->CountPenUse(width);
  int n = 0;
  for (const auto& each : m_nets) n += each->CountPenUse(width);
  return n;
}

void CNetArray::ReplacePenWidth(int oldWidth, int newWidth) {
  for (const auto& net : m_nets) {
    int changed = -1;
    // Pen 0 is never replaced. If pens 1 and 3 both match, both change and the net's current pen
    // becomes 3.
    for (int p = 1; p < net->GetPenCount(); ++p) {
      if (net->GetPenWidth(p) == oldWidth) {
        net->SetPenWidth(p, newWidth);
        changed = p;
      }
    }
    if (changed >= 0) net->SetCurPen(changed);
  }
}

void CNetArray::ReplaceViaPadStack(int oldIndex, int newIndex) {
  for (const auto& net : m_nets) {
    for (int i = 0; i < net->GetPointCount(); ++i) {
      if (net->GetPointPadStack(i) == oldIndex) net->SetPointPadStack(i, newIndex);
    }
  }
}

void CNetArray::RemoveAllPins() {
  for (const auto& net : m_nets) net->RemoveAllPins();
}

void CNetArray::CalcBoundingBoxes() {
  // One extents object, built from the padstack table or from null, serves every net.
  PadStackExtents extents(m_pDoc ? &m_pDoc->GetPadStacks() : nullptr);
  for (const auto& net : m_nets) net->CalcBoundingBox(extents);
}

// --- Error list ---

CNetArray::ErrorKey CNetArray::KeyOf(const CNetErrorRec& rec) {
  const auto pack = [](CPoint p) {
    // x goes into the high 32 bits and y into the low. Casting through uint32_t keeps a negative y
    // from spilling sign bits into the x half. For example, (1, 2) packs to 0x0000000100000002.
    return static_cast<int64_t>(static_cast<uint64_t>(static_cast<uint32_t>(p.x)) << 32 |
                                static_cast<uint32_t>(p.y));
  };
  const int64_t a = pack(rec.posA);
  const int64_t b = pack(rec.posB);
  // Sorting the pair gives a record and its swapped twin the same key.
  return a <= b ? ErrorKey{a, b} : ErrorKey{b, a};
}

void CNetArray::RebuildErrorKeys() {
  m_errorKeys.clear();
  for (const auto& rec : m_errors) m_errorKeys.insert(KeyOf(*rec));
}

void CNetArray::NetErrArrAdd(const CNetErrorRec& rec) {
  // A record equals another when its two positions match theirs in either order; the key makes
  // that one look-up instead of a pass over the list.
  if (!m_errorKeys.insert(KeyOf(rec)).second) return;
  m_errors.push_back(std::make_unique<CNetErrorRec>(rec));
}

void CNetArray::NetErrArrRemoveAll() {
  m_errors.clear();
  m_errorKeys.clear();
}

void CNetArray::NetErrArrRemoveNet(int net) {
  // erase_if keeps the order of the survivors. The keys are then rebuilt from them, so the removed
  // positions can be added again later.
  std::erase_if(m_errors, [net](const auto& rec) { return rec->netA == net || rec->netB == net; });
  RebuildErrorKeys();
}
