#pragma once
// The netlist rebuilds as they were before their sub-nets came from the growth itself: one flood
// fill over net 0's points from the pins, then every net's islands grown again by the sub-net
// update. Kept for the tests and the benchmark, which compare the whole net list, the pads' nets
// and the messages of the two.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "nets/CopperTouch.h"
#include "nets/NetArray.h"
#include "nets/NetListDocument.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace previous_rebuild {

class PreviousRebuild {
 public:
  // Growth mode 1 joins overlapping copper; 2 and 3 join wires to pins only at their points.
  PreviousRebuild(CNetArray& nets, INetListOpsDocument& ops, int growthMode);
  PreviousRebuild(const PreviousRebuild&) = delete;
  PreviousRebuild& operator=(const PreviousRebuild&) = delete;

  bool AllNetsToNet0(bool deleteNets);
  bool RebuildFromTracks();
  bool UpdateFromNetPins();
  int64_t GetOutlineTests() const { return m_tests; }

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

  CNetArray& m_nets;
  INetListOpsDocument& m_ops;
  const INetListDocument* m_doc;
  bool m_keepComponentNets = false;
  int m_curNet = 0;
  CCopperTouch m_touch;
  int64_t m_tests = 0;

  // Every pin that may be reached: net 0's, then, for Update from NetPins, each net's own after
  // them.
  CNet m_pinHolder;
  std::vector<int> m_pinOwner;  // 0: a pin of no net; n: a pin of net n, a seed of net n only
  std::vector<int> m_netPinStart;
};

inline PreviousRebuild::PreviousRebuild(CNetArray& nets, INetListOpsDocument& ops, int growthMode)
    : m_nets(nets), m_ops(ops), m_doc(nets.GetDocument()), m_touch(m_doc, growthMode) {}

// --- Gathering ---

inline bool PreviousRebuild::MakeRoomForWidths() {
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

inline void PreviousRebuild::ClearPadNets() {
  if (!m_doc) return;
  for (int c = 0; c < m_doc->GetComponentCount(); ++c) {
    const int pads = static_cast<int>(m_doc->GetComponentPadNets(c).size());
    for (int p = 0; p < pads; ++p) m_ops.SetComponentPadNet(c, p, 0);
  }
}

inline void PreviousRebuild::Gather(GatherMode how) {
  m_ops.DeselectAll();
  m_nets.SelectAll(false);
  if (how != GatherMode::kUpdate) ClearPadNets();
  CNet& net0 = *m_nets.GetNet(0);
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

inline bool PreviousRebuild::AllNetsToNet0(bool deleteNets) {
  if (!MakeRoomForWidths()) return false;
  Gather(deleteNets ? GatherMode::kDeleteNets : GatherMode::kEmptyNets);
  // The boxes cull drawing and hit tests: net 0 now holds all the copper.
  m_nets.CalcBoundingBoxes();
  return true;
}

inline bool PreviousRebuild::RebuildFromTracks() {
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
  m_nets.UpdateAllSubNets();
  return true;
}

inline bool PreviousRebuild::UpdateFromNetPins() {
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
  m_nets.UpdateAllSubNets();
  net0.SetCursor(0);
  return true;
}

// --- Growth ---

inline void PreviousRebuild::SetUpGrowth() {
  CNet& net0 = *m_nets.GetNet(0);
  // The marks of a rebuild are its own; no sub-net number survives in net 0.
  for (int k = 0; k < net0.GetPointCount(); ++k) net0.SetPointSubNet(k, 0);
  m_touch.SetCopper(m_pinHolder.GetPins(), m_pinOwner, net0.GetPoints(), net0.GetPenTable());
}

inline void PreviousRebuild::Grow(int i) {
  m_touch.Grow(i, m_curNet);
  m_tests = m_touch.GetOutlineTests();
  if (m_keepComponentNets) return;
  for (int j : m_touch.GetPinsReached()) {
    const CmpPadRec& pin = m_pinHolder.GetPin(j);
    m_ops.SetComponentPadNet(pin.component, pin.pad, m_curNet);
  }
}

inline void PreviousRebuild::MoveSelectedPoints() {
  CNet& net0 = *m_nets.GetNet(0);
  const std::vector<NetRec>& points = net0.GetPoints();
  std::vector<bool> keep(points.size(), true);
  for (size_t k = 0; k < points.size(); ++k) {
    const int dest = m_touch.GetPointMark(static_cast<int>(k));
    if (dest == 0) continue;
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


// The entry points as the net list had them.
inline bool RebuildFromTracks(CNetArray& nets, INetListOpsDocument& ops) {
  return PreviousRebuild(nets, ops, nets.GetDocument() ? nets.GetDocument()->GetDesignKind() : 1).RebuildFromTracks();
}
inline bool UpdateFromNetPins(CNetArray& nets, INetListOpsDocument& ops, int growthMode) {
  return PreviousRebuild(nets, ops, growthMode).UpdateFromNetPins();
}
inline bool UpdateFromNetPins(CNetArray& nets, INetListOpsDocument& ops) {
  return UpdateFromNetPins(nets, ops, nets.GetDocument() ? nets.GetDocument()->GetDesignKind() : 1);
}

}  // namespace previous_rebuild
