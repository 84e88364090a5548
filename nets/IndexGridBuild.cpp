// The net-specific builds of the index grid: what a net's points and pins reach.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/IndexGrid.h"
#include "model/PadStackArray.h"
#include "nets/Net.h"
#include "nets/NetDocument.h"

void CIndexGrid::BuildTracks(const INetDocument* doc, const CNet& net) {
  Size(doc ? doc->GetBoardWidth() : 0, doc ? doc->GetBoardHeight() : 0);
  const CPadStackArray* table = doc ? &doc->GetPadStacks() : nullptr;
  const std::vector<NetRec>& points = net.GetPoints();
  for (int i = 0; i < static_cast<int>(points.size()); ++i) {
    const NetRec& p = points[i];
    if (p.IsPadPoint()) {
      const int64_t e = table ? CNet::PadStackExtent(*table, p.GetPadStack(), p.GetRotation()) : 0;
      Enter(p.x - e, p.y - e, p.x + e, p.y + e, i);
      continue;
    }
    // The first point never ends a segment; a file's damage is cleaned up on load.
    if (p.GetPen() < 1 || i == 0) continue;
    const NetRec& q = points[i - 1];
    const int64_t grow = static_cast<int64_t>(net.GetPenWidth(p.GetPen())) + kSegmentMargin;
    const int64_t left = std::min(p.x, q.x) - grow;
    const int64_t top = std::min(p.y, q.y) - grow;
    const int64_t right = std::max(p.x, q.x) + grow;
    const int64_t bottom = std::max(p.y, q.y) + grow;
    if (q.GetPen() == 0) {
      // The track's start point, once, in the first cell of its first segment.
      int c1, r1, c2, r2;
      CellRange(left, top, right, bottom, c1, r1, c2, r2);
      EnterCell(c1, r1, i - 1);
    }
    Enter(left, top, right, bottom, i);
  }
  Finish();
}

void CIndexGrid::BuildPins(const INetDocument* doc, const CNet& net) {
  Size(doc ? doc->GetBoardWidth() : 0, doc ? doc->GetBoardHeight() : 0);
  const CPadStackArray* table = doc ? &doc->GetPadStacks() : nullptr;
  const std::vector<CmpPadRec>& pins = net.GetPins();
  for (int j = 0; j < static_cast<int>(pins.size()); ++j) {
    const CmpPadRec& pin = pins[j];
    const int64_t e = table ? CNet::PadStackExtent(*table, pin.padStack, pin.rotation) : 0;
    Enter(pin.x - e, pin.y - e, pin.x + e, pin.y + e, j);
  }
  Finish();
}
