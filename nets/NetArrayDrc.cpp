// The design-rule test of all nets as the net list runs it, and the renumbering of all sub-nets
// that follows it (and the netlist rebuilds and importers).
#include <algorithm>
#include <memory>

#include "core/StringIds.h"
#include "core/StringTable.h"
#include "nets/DrcGlobalTest.h"
#include "nets/NetArray.h"
#include "nets/NetDrcDocument.h"
#include "nets/NetListDocument.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// Nets with more points ask before their sub-nets are numbered.
constexpr int kSubNetAskPoints = 5000;

}  // namespace

int CNetArray::GetPairClearance(const CNet& a, const CNet& b, const INetDrcDocument& drcDoc) {
  int c = std::max(a.GetMinSpace(), b.GetMinSpace());
  if (a.GetGroup() != b.GetGroup()) {
    c = std::max(c, drcDoc.GetNetGroupMinSpace(a.GetGroup()));
    c = std::max(c, drcDoc.GetNetGroupMinSpace(b.GetGroup()));
  }
  return c;
}

void CNetArray::DrcTestAll(INetDrcDocument& drcDoc) {
  drcDoc.UpdateComponentRects();
  drcDoc.DeselectAll();
  drcDoc.RebuildNetPins();
  CalcBoundingBoxes();
  {
    // The progress window goes with the test object.
    auto test = std::make_unique<CDrcGlobalTest>();
    test->TestAll(*this, drcDoc);
  }
  UpdateAllSubNets();
  BuildToDoList();
}

int CNetArray::UpdateAllSubNets() { return UpdateAllSubNets({}); }

int CNetArray::UpdateAllSubNets(const std::vector<KnownSubNets>& known) {
  const INetDocument* doc = m_pDoc;
  for (int i = 1; i < GetSize(); ++i) {
    CNet& net = *m_nets[static_cast<size_t>(i)];
    if (net.GetPointCount() > kSubNetAskPoints) {
      const std::string text = StrFormat("Net: %d has %d records!\n", i, net.GetPointCount());
      if (Shell::Get().MessageBox(text, LoadResString(kIdsAppTitle), MB_OKCANCEL) != IDOK) continue;
    }
    const size_t n = static_cast<size_t>(i);
    if (n < known.size() && known[n].count >= 0 &&
        known[n].pinMarks.size() == static_cast<size_t>(net.GetPinCount()) &&
        known[n].pointMarks.size() == static_cast<size_t>(net.GetPointCount())) {
      net.SetSubNets(doc, known[n].count, known[n].pinMarks, known[n].pointMarks);
    } else {
      net.BuildSubNets(doc);
    }
    if (m_pDoc && m_pDoc->IsRatsnestActive()) net.BuildRatsnest(doc, m_ratsPinLimit);
  }
  return GetSize();
}
