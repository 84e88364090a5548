// The net list's part of the design file, the checks after a load, and the pen table of net 0.
#include <algorithm>
#include <unordered_map>

#include "core/DesignVersions.h"
#include "core/StringIds.h"
#include "core/StringTable.h"
#include "core/Units.h"
#include "nets/NetArray.h"
#include "platform/Archive.h"
#include "platform/Shell.h"

void CNetArray::Serialize(Archive& ar, int32_t version) {
  if (ar.IsStoring()) {
    ar.WriteObjectArray(m_nets);
    return;
  }

  // Read into a list of our own: a refused body leaves the open design as it was.
  std::vector<std::unique_ptr<CNet>> nets;
  ar.ReadObjectArray(nets, CNet::GetClass());

  std::vector<std::string> repairs;
  for (const auto& net : nets) {
    const std::vector<std::string>& own = net->GetLoadRepairs();
    repairs.insert(repairs.end(), own.begin(), own.end());
  }
  if (nets.empty()) {
    // Everything indexes net 0; an empty list gets a bare one.
    repairs.emplace_back("The net list held no nets; an empty net 0 was added.");
    nets.push_back(std::make_unique<CNet>("0"));
  }

  m_nets = std::move(nets);
  m_editCopy.reset();
  // The records named nets of the design that was open.
  NetErrArrRemoveAll();
  m_curNet = std::clamp(m_curNet, 0, GetSize() - 1);
  m_selCount = 0;
  for (const auto& net : m_nets) m_selCount += net->GetSelectedCount();

  // Old lengths are converted before pen widths are rounded, so no width is rounded twice.
  if (version < kDesignVersionUnits) ConvertOldUnits();
  TidyPens();

  CNet::ShowLoadRepairs(repairs);
}

void CNetArray::TidyPens() {
  // Designs use few widths: each is rounded through its text once.
  std::unordered_map<uint32_t, uint32_t> rounded;
  for (const auto& net : m_nets) net->RoundPenWidthsToText(rounded);
  for (int i = 1; i < GetSize(); ++i) m_nets[static_cast<size_t>(i)]->CompactPenTable();
  CollectPensInNet0();
  m_nets.front()->SetName("0");
}

void CNetArray::TidyAsRead() {
  // Not while a tool edits a track: the clean-up renumbers points.
  m_selCount = 0;
  for (const auto& net : m_nets) {
    net->CleanUpTracks();
    m_selCount += net->GetSelectedCount();
  }
  TidyPens();
}

void CNetArray::ConvertOldUnits() {
  for (const auto& net : m_nets) {
    for (int i = 0; i < net->GetPointCount(); ++i) {
      const CPoint p = net->GetPointPos(i);
      net->SetPointPos(i, OldCoordToUnits(p.x), OldCoordToUnits(p.y));
    }
    // Pen 0 stays the pen-up entry of width 0.
    for (int p = 1; p < net->GetPenCount(); ++p) net->SetPenWidth(p, OldCoordToUnits(net->GetPenWidth(p)));
    for (int i = 0; i < net->GetPinCount(); ++i) {
      CmpPadRec& pin = net->GetPin(i);
      pin.x = OldCoordToUnits(pin.x);
      pin.y = OldCoordToUnits(pin.y);
    }
    net->SetMinWidth(OldCoordToUnits(net->GetMinWidth()));
    net->SetMaxWidth(OldCoordToUnits(net->GetMaxWidth()));
    net->SetMinSpace(OldCoordToUnits(net->GetMinSpace()));
  }
}

void CNetArray::CollectPensInNet0() {
  if (m_nets.empty()) return;
  CNet& net0 = *m_nets.front();
  // The standard width the user chose stays chosen while the table is sorted.
  const int curWidth = net0.GetCurPen() >= 1 ? net0.GetCurPenWidth() : -1;
  bool warned = false;
  for (size_t i = 1; i < m_nets.size(); ++i) {
    const CNet& net = *m_nets[i];
    for (int j = 1; j < net.GetPenCount(); ++j) {
      const int width = net.GetPenWidth(j);
      bool known = false;
      for (int k = 1; k < net0.GetPenCount() && !known; ++k) known = net0.GetPenWidth(k) == width;
      if (known) continue;
      if (net0.GetPenCount() < kMaxNet0Pens) {
        net0.FindOrAddPen(width);
        continue;
      }
      // One message per load is enough; a design with many widths would otherwise bring one box
      // for every width that finds the table full.
      if (!warned) {
        Shell::Get().MessageBox(LoadResString(kIdsTooManyPens), LoadResString(kIdsAppTitle), MB_OK);
        warned = true;
      }
      net0.OptimizePenTable(true);
    }
  }
  net0.OptimizePenTable(false);
  const int curPen = curWidth > 0 ? net0.FindPen(curWidth) : -1;
  if (curPen >= 1) net0.SetCurPen(curPen);
}
