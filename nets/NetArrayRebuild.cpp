// The netlist rebuilds from copper: every track, via and free pad is gathered in net 0 and handed
// back to the nets by what physically touches, grown from the pins. "Rebuild from Tracks" founds one
// new net per group of joined pins; "Update from NetPins" gives each existing net the copper that
// reaches its pins; "All Nets to Net 0" only gathers.
//
// The growth is the copper-touch engine's flood fill over net 0's points and the pins, one net at
// a time; which items a net reaches does not depend on the order in which they are grown.
//
// Each growth from a seed pin is one island of its net, unless it went through a pin the net does
// not keep (Update from NetPins grows through pins of no net) or a net's tracks lose a segment
// start to another net: the sub-net update that ends a rebuild takes those islands instead of
// growing every net again. Only growth mode 1 grows islands as the sub-nets do.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "nets/CopperTouch.h"
#include "nets/NetArray.h"
#include "nets/NetListDocument.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

class CDrcRebuildNetlist {
 public:
  // Growth mode 1 joins overlapping copper; 2 and 3 join wires to pins only at their points.
  CDrcRebuildNetlist(CNetArray& nets, INetListOpsDocument& ops, int growthMode);
  CDrcRebuildNetlist(const CDrcRebuildNetlist&) = delete;
  CDrcRebuildNetlist& operator=(const CDrcRebuildNetlist&) = delete;

  bool AllNetsToNet0(bool deleteNets);
  bool RebuildFromTracks();
  bool UpdateFromNetPins();
  int64_t GetOutlineTests() const { return m_tests; }
  int GetRegrownNets() const { return m_regrown; }

 private:
  enum class GatherMode { kDeleteNets, kEmptyNets, kRebuild, kUpdate };

  // Net 0's pen table must hold every width in use, or copper would lose its width on the way
  // into net 0. False (with a message, nothing changed) when the widths do not fit.
  bool MakeRoomForWidths();
  void Gather(GatherMode how);
  void ClearPadNets();

  // --- Growth ---
  void SetUpGrowth();
  // Grows net m_curNet from pin i.
  void Grow(int i);
  // Net 0's grown points go to the nets that reached them; the rest stay, in order. Done once at
  // the end, so that the point indexes hold throughout: a net only ever takes points that no
  // earlier net reached, so each net receives what it would have taken on its turn.
  void MoveSelectedPoints();
  // The islands of every net from the growths, for the nets whose growths are their islands.
  std::vector<CNetArray::KnownSubNets> KnownIslands();

  CNetArray& m_nets;
  INetListOpsDocument& m_ops;
  const INetListDocument* m_doc;
  bool m_keepComponentNets = false;
  int m_curNet = 0;
  CCopperTouch m_touch;
  int64_t m_tests = 0;
  int m_regrown = 0;

  // Every pin that may be reached: net 0's, then, for Update from NetPins, each net's own after
  // them.
  CNet m_pinHolder;
  std::vector<int> m_pinOwner;  // 0: a pin of no net; n: a pin of net n, a seed of net n only
  std::vector<int> m_netPinStart;

  // Which growth reached each pin and point (-1: none), the net of each growth, and the nets
  // whose growths may not be their islands.
  bool m_trackIslands = false;
  std::vector<int> m_pinGrowth;
  std::vector<int> m_pointGrowth;
  std::vector<int> m_growthNet;
  std::vector<bool> m_notIslands;
};

CDrcRebuildNetlist::CDrcRebuildNetlist(CNetArray& nets, INetListOpsDocument& ops, int growthMode)
    : m_nets(nets), m_ops(ops), m_doc(nets.GetDocument()), m_touch(m_doc, growthMode), m_trackIslands(growthMode == 1) {}

// --- Gathering ---

bool CDrcRebuildNetlist::MakeRoomForWidths() {
  CNet& net0 = *m_nets.GetNet(0);
  std::vector<int> missing;
  for (int n = 1; n < m_nets.GetSize(); ++n) {
    const CNet& net = *m_nets.GetNet(n);
    std::array<bool, CNet::kMaxPens> used{};
    for (const NetRec& p : net.GetPoints()) {
      const int pen = p.GetPen();
      if (pen >= 1 && pen < CNet::kMaxPens) used[pen] = true;
    }
    for (int pen = 1; pen < CNet::kMaxPens; ++pen) {
      if (!used[pen]) continue;
      const int width = net.GetPenWidth(pen);
      if (net0.FindPen(width) < 0 && std::find(missing.begin(), missing.end(), width) == missing.end()) {
        missing.push_back(width);
      }
    }
  }
  if (net0.GetPenCount() + static_cast<int>(missing.size()) > CNet::kMaxPens) {
    const int unit = m_doc ? m_doc->GetDisplayUnit() : 1;
    std::string widths;
    for (int w : missing) widths += (widths.empty() ? "" : ", ") + FormatLength(unit, w);
    Shell::Get().MessageBox(
        StrFormat("The pen table of net 0 holds at most %d track widths and has no room for the widths %s that "
                  "the other nets use. Nothing was changed.",
                  CNet::kMaxPens - 1, widths.c_str()),
        LoadResString(kIdsAppTitle), MB_OK | MB_ICONWARNING);
    return false;
  }
  for (int w : missing) net0.FindOrAddPen(w);
  return true;
}

void CDrcRebuildNetlist::ClearPadNets() {
  if (!m_doc) return;
  for (int c = 0; c < m_doc->GetComponentCount(); ++c) {
    const int pads = static_cast<int>(m_doc->GetComponentPadNets(c).size());
    for (int p = 0; p < pads; ++p) m_ops.SetComponentPadNet(c, p, 0);
  }
}

void CDrcRebuildNetlist::Gather(GatherMode how) {
  m_ops.DeselectAll();
  m_nets.SelectAll(false);
  if (how != GatherMode::kUpdate) ClearPadNets();
  CNet& net0 = *m_nets.GetNet(0);
  size_t all = static_cast<size_t>(net0.GetPointCount());
  for (int n = 1; n < m_nets.GetSize(); ++n) all += static_cast<size_t>(m_nets.GetNet(n)->GetPointCount());
  net0.ReservePoints(all);
  for (int n = 1; n < m_nets.GetSize(); ++n) {
    const CNet& net = *m_nets.GetNet(n);
    for (const NetRec& src : net.GetPoints()) {
      NetRec rec;
      rec.x = src.x;
      rec.y = src.y;
      if (src.IsTrackPoint()) {
        rec.SetLayerField(src.GetLayer());
        const int pen = net0.FindPen(net.GetPenWidth(src.GetPen()));
        rec.SetPenField(pen >= 0 ? pen : 0);
      } else {
        rec.attributes = src.attributes;
      }
      rec.flags = src.flags;
      net0.AppendPointRec(rec);
    }
  }
  switch (how) {
    case GatherMode::kDeleteNets:
    case GatherMode::kRebuild:
      while (m_nets.GetSize() > 1) m_nets.DeleteNet(m_nets.GetSize() - 1);
      break;
    case GatherMode::kEmptyNets:
      for (int n = 1; n < m_nets.GetSize(); ++n) {
        m_nets.GetNet(n)->RemoveAll();
        m_nets.GetNet(n)->RemoveRatsnest();
      }
      break;
    case GatherMode::kUpdate:
      for (int n = 1; n < m_nets.GetSize(); ++n) m_nets.GetNet(n)->KeepPoints({});
      break;
  }
  // The error records name nets that are gone or renumbered.
  m_nets.NetErrArrRemoveAll();
  m_ops.RebuildNetPins();
}

bool CDrcRebuildNetlist::AllNetsToNet0(bool deleteNets) {
  if (!MakeRoomForWidths()) return false;
  Gather(deleteNets ? GatherMode::kDeleteNets : GatherMode::kEmptyNets);
  // The boxes cull drawing and hit tests: net 0 now holds all the copper.
  m_nets.CalcBoundingBoxes();
  return true;
}

bool CDrcRebuildNetlist::RebuildFromTracks() {
  if (!MakeRoomForWidths()) return false;
  m_keepComponentNets = false;
  Gather(GatherMode::kRebuild);
  CNet& net0 = *m_nets.GetNet(0);
  for (const CmpPadRec& pin : net0.GetPins()) {
    m_pinHolder.AddPinRec(pin);
    m_pinOwner.push_back(0);
  }
  SetUpGrowth();
  m_curNet = 0;
  const int minWidth = net0.GetMinWidth(), maxWidth = net0.GetMaxWidth(), minSpace = net0.GetMinSpace();
  // The names in use, kept here as GetNewNetName would search the growing list for each new net.
  std::unordered_set<std::string> names;
  for (int n = 0; n < m_nets.GetSize(); ++n) names.insert(m_nets.GetNetName(n));
  for (int i = 0; i < m_pinHolder.GetPinCount(); ++i) {
    if (m_touch.GetPinMark(i) != 0) continue;
    ++m_curNet;
    std::string name;
    for (int64_t n = m_curNet;; ++n) {
      name = StrFormat("%lld", static_cast<long long>(n));
      if (!names.count(name)) break;
    }
    m_nets.AddNetWithRules(name, minWidth, maxWidth, minSpace);
    names.insert(m_nets.GetNetName(m_curNet));
    m_nets.GetNet(m_curNet)->SetPenTable(net0.GetPenTable());
    Grow(i);
  }
  MoveSelectedPoints();
  net0.SetCursor(0);
  m_nets.CalcBoundingBoxes();
  m_ops.RebuildNetPins();
  m_ops.DeselectAll();
  m_nets.SelectAll(false);
  m_nets.UpdateAllSubNets(KnownIslands());
  return true;
}

bool CDrcRebuildNetlist::UpdateFromNetPins() {
  if (!MakeRoomForWidths()) return false;
  m_keepComponentNets = true;
  Gather(GatherMode::kUpdate);
  CNet& net0 = *m_nets.GetNet(0);
  // Net n's pins follow the pins of no net; each net's are seeds of that net only.
  m_netPinStart.assign(static_cast<size_t>(m_nets.GetSize()) + 1, 0);
  for (int n = 0; n < m_nets.GetSize(); ++n) {
    m_netPinStart[n] = m_pinHolder.GetPinCount();
    for (const CmpPadRec& pin : m_nets.GetNet(n)->GetPins()) {
      m_pinHolder.AddPinRec(pin);
      m_pinOwner.push_back(n);
    }
  }
  m_netPinStart[m_nets.GetSize()] = m_pinHolder.GetPinCount();
  SetUpGrowth();
  for (int n = 1; n < m_nets.GetSize(); ++n) {
    CNet& net = *m_nets.GetNet(n);
    const int width = net.GetCurPenWidth();
    net.SetPenTable(net0.GetPenTable());
    m_curNet = n;
    for (int i = m_netPinStart[n]; i < m_netPinStart[n + 1]; ++i) {
      if (m_touch.GetPinMark(i) == 0) Grow(i);
    }
    net.SetCurPenWidth(width);
  }
  MoveSelectedPoints();
  m_nets.CalcBoundingBoxes();
  m_ops.RebuildNetPins();
  m_ops.DeselectAll();
  m_nets.SelectAll(false);
  m_nets.UpdateAllSubNets(KnownIslands());
  net0.SetCursor(0);
  return true;
}

// --- Growth ---

void CDrcRebuildNetlist::SetUpGrowth() {
  CNet& net0 = *m_nets.GetNet(0);
  // The marks of a rebuild are its own; no sub-net number survives in net 0, which numbers its copper again at its
  // next use (a save included), even when it keeps every point.
  for (int k = 0; k < net0.GetPointCount(); ++k) net0.SetPointSubNet(k, 0);
  net0.SetSubNetsDirty(true);
  net0.SetRatsnestDirty(true);
  m_touch.SetCopper(m_pinHolder.GetPins(), m_pinOwner, net0.GetPoints(), net0.GetPenTable());
  m_pinGrowth.assign(static_cast<size_t>(m_pinHolder.GetPinCount()), -1);
  m_pointGrowth.assign(static_cast<size_t>(net0.GetPointCount()), -1);
  m_growthNet.clear();
}

void CDrcRebuildNetlist::Grow(int i) {
  m_touch.Grow(i, m_curNet);
  m_tests = m_touch.GetOutlineTests();
  const int growth = static_cast<int>(m_growthNet.size());
  m_growthNet.push_back(m_curNet);
  if (m_notIslands.size() <= static_cast<size_t>(m_curNet)) m_notIslands.resize(static_cast<size_t>(m_curNet) + 1, false);
  for (int j : m_touch.GetPinsReached()) {
    m_pinGrowth[static_cast<size_t>(j)] = growth;
    // A pin of no net joined this growth but stays out of the net.
    if (m_keepComponentNets && m_pinOwner[static_cast<size_t>(j)] != m_curNet) m_notIslands[static_cast<size_t>(m_curNet)] = true;
  }
  for (int k : m_touch.GetPointsReached()) m_pointGrowth[static_cast<size_t>(k)] = growth;
  if (m_keepComponentNets) return;
  for (int j : m_touch.GetPinsReached()) {
    const CmpPadRec& pin = m_pinHolder.GetPin(j);
    m_ops.SetComponentPadNet(pin.component, pin.pad, m_curNet);
  }
}

void CDrcRebuildNetlist::MoveSelectedPoints() {
  CNet& net0 = *m_nets.GetNet(0);
  const std::vector<NetRec>& points = net0.GetPoints();
  std::vector<bool> keep(points.size(), true);
  m_notIslands.resize(static_cast<size_t>(m_nets.GetSize()), false);
  // Each net's room first, so that its points are not moved again and again as they arrive.
  std::vector<size_t> arriving(static_cast<size_t>(m_nets.GetSize()), 0);
  for (int mark : m_touch.GetPointMarks()) {
    if (mark > 0 && static_cast<size_t>(mark) < arriving.size()) ++arriving[static_cast<size_t>(mark)];
  }
  for (int n = 1; n < m_nets.GetSize(); ++n) {
    CNet& net = *m_nets.GetNet(n);
    if (arriving[static_cast<size_t>(n)] > 0) net.ReservePoints(net.GetPoints().size() + arriving[static_cast<size_t>(n)]);
  }
  for (size_t k = 0; k < points.size(); ++k) {
    const int dest = m_touch.GetPointMark(static_cast<int>(k));
    if (dest == 0) continue;
    // A segment whose start went elsewhere would join the net's tracks differently. One whose end
    // went elsewhere changes nothing of this net: the run it starts went whole, and every segment
    // left here keeps its start.
    if (points[k].GetPen() >= 1 && k > 0 && m_touch.GetPointMark(static_cast<int>(k) - 1) != dest) {
      m_notIslands[static_cast<size_t>(dest)] = true;
    }
    NetRec rec = points[k];
    rec.subNet = 0;
    rec.reserved1 = rec.reserved2 = 0;
    // The grown points were the selection that moved; nothing stays selected afterwards.
    rec.SetSelectedBit(false);
    m_nets.GetNet(dest)->AppendPointRec(rec);
    keep[k] = false;
  }
  net0.KeepPoints(keep);
  for (int n = 1; n < m_nets.GetSize(); ++n) m_nets.GetNet(n)->SetCursor(0);
}

std::vector<CNetArray::KnownSubNets> CDrcRebuildNetlist::KnownIslands() {
  std::vector<CNetArray::KnownSubNets> known;
  if (!m_trackIslands) {
    m_regrown = m_nets.GetSize() - 1;
    return known;
  }
  const size_t netCount = static_cast<size_t>(m_nets.GetSize());
  known.resize(netCount);
  // The grown pins by component and pad.
  std::vector<int> componentStart;
  for (const CmpPadRec& pin : m_pinHolder.GetPins()) {
    if (pin.component >= componentStart.size()) componentStart.resize(pin.component + 1u, 0);
    componentStart[pin.component] = std::max(componentStart[pin.component], pin.pad + 1);
  }
  int slots = 0;
  for (int& start : componentStart) slots += std::exchange(start, slots);
  std::vector<int> holderPin(static_cast<size_t>(slots), -1);
  for (int j = 0; j < m_pinHolder.GetPinCount(); ++j) {
    const CmpPadRec& pin = m_pinHolder.GetPin(j);
    holderPin[static_cast<size_t>(componentStart[pin.component] + pin.pad)] = j;
  }
  auto growthOf = [&](const CmpPadRec& pin) {
    if (pin.component >= componentStart.size()) return -1;
    const int slot = componentStart[pin.component] + pin.pad;
    const int end = pin.component + 1u < componentStart.size() ? componentStart[pin.component + 1u] : slots;
    const int j = slot < end ? holderPin[static_cast<size_t>(slot)] : -1;
    return j < 0 ? -1 : m_pinGrowth[static_cast<size_t>(j)];
  };
  // Island numbers go to each net's growths in the order of their first pin, as the sub-nets
  // number them; a growth that reached none of the net's pins leaves the net to the sub-net update.
  std::vector<int> island(m_growthNet.size(), 0);
  for (size_t n = 1; n < netCount; ++n) {
    if (m_notIslands[n]) continue;
    CNetArray::KnownSubNets& k = known[n];
    const std::vector<CmpPadRec>& pins = m_nets.GetNet(static_cast<int>(n))->GetPins();
    k.pinMarks.reserve(pins.size());
    int count = 0;
    for (const CmpPadRec& pin : pins) {
      const int growth = growthOf(pin);
      if (growth < 0 || m_growthNet[static_cast<size_t>(growth)] != static_cast<int>(n)) {
        count = -1;
        break;
      }
      int& number = island[static_cast<size_t>(growth)];
      if (number == 0) number = ++count;
      k.pinMarks.push_back(number);
    }
    k.count = count;
  }
  // The points of each net are net 0's that it took, in their order.
  for (size_t n = 1; n < netCount; ++n) {
    if (known[n].count >= 0) known[n].pointMarks.reserve(static_cast<size_t>(m_nets.GetNet(static_cast<int>(n))->GetPointCount()));
  }
  const std::vector<int>& marks = m_touch.GetPointMarks();
  for (size_t p = 0; p < marks.size(); ++p) {
    const size_t dest = static_cast<size_t>(marks[p]);
    if (dest == 0 || known[dest].count < 0) continue;
    const int number = island[static_cast<size_t>(m_pointGrowth[p])];
    if (number == 0) {
      known[dest].count = -1;
      continue;
    }
    known[dest].pointMarks.push_back(number);
  }
  m_regrown = 0;
  for (size_t n = 1; n < netCount; ++n) {
    CNetArray::KnownSubNets& k = known[n];
    if (k.count < 0 || k.pointMarks.size() != static_cast<size_t>(m_nets.GetNet(static_cast<int>(n))->GetPointCount())) {
      k = CNetArray::KnownSubNets{};
      ++m_regrown;
    }
  }
  return known;
}

}  // namespace

// --- CNet: whole-record moves ---

void CNet::AppendPointRec(const NetRec& rec) {
  m_points.push_back(rec);
  if (rec.IsSelected()) ++(rec.IsPadPoint() ? m_selPadPoints : m_selTrackPoints);
  SetBothDirty();
}

void CNet::KeepPoints(const std::vector<bool>& keep) {
  size_t out = 0;
  for (size_t k = 0; k < m_points.size(); ++k) {
    if (k < keep.size() && keep[k]) {
      m_points[out++] = m_points[k];
      continue;
    }
    if (m_points[k].IsSelected()) --(m_points[k].IsPadPoint() ? m_selPadPoints : m_selTrackPoints);
  }
  if (out == m_points.size()) return;
  m_points.resize(out);
  SetCursor(m_cursor);
  SetBothDirty();
}

void CNet::SetPenTable(const std::vector<uint32_t>& pens) {
  m_pens.assign(pens.begin(), pens.begin() + std::min<size_t>(pens.size(), kMaxPens));
  if (m_pens.empty()) m_pens.push_back(0);
  m_pens[0] = 0;
  SetCurPen(m_curPen);
}

// --- The net list's rebuilds ---

bool CNetArray::RebuildFromTracks(INetListOpsDocument& ops) {
  CDrcRebuildNetlist rebuild(*this, ops, m_pDoc ? m_pDoc->GetDesignKind() : 1);
  const bool done = rebuild.RebuildFromTracks();
  m_rebuildOutlineTests = rebuild.GetOutlineTests();
  m_rebuildRegrownNets = rebuild.GetRegrownNets();
  return done;
}

bool CNetArray::UpdateFromNetPins(INetListOpsDocument& ops) {
  return UpdateFromNetPins(ops, m_pDoc ? m_pDoc->GetDesignKind() : 1);
}

bool CNetArray::UpdateFromNetPins(INetListOpsDocument& ops, int growthMode) {
  CDrcRebuildNetlist rebuild(*this, ops, growthMode);
  const bool done = rebuild.UpdateFromNetPins();
  m_rebuildOutlineTests = rebuild.GetOutlineTests();
  m_rebuildRegrownNets = rebuild.GetRegrownNets();
  return done;
}

bool CNetArray::AllNetsToNet0(INetListOpsDocument& ops, bool deleteNets) {
  return CDrcRebuildNetlist(*this, ops, 1).AllNetsToNet0(deleteNets);
}
