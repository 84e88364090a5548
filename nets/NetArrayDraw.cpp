// Drawing the nets, picking among them, rectangle selection, tooltips and the edits of the
// selection and of the whole board.
#include <algorithm>
#include <limits>

#include "core/CommandIds.h"
#include "core/Geometry.h"
#include "core/Units.h"
#include "model/PadStackArray.h"
#include "nets/NetArray.h"
#include "nets/NetListDocument.h"
#include "platform/Text.h"
#include "platform/DrawPause.h"

namespace {

// Draws the board's nets, finds which net or item lies under a point, selects by rectangle, builds
// tooltip and status texts, and applies edits to the selection or to the whole board. Each pass
// walks m_nets by index. Net 0 is never highlighted and gets no ratsnest or sub-net rebuild.
// Drawing takes pens, brushes and the screen mapping from m_pDoc and puts the context's old pen
// and brush back afterwards. Picking stops at the first net that reports a hit, while rectangle
// selection asks every net. Both keep m_selCount in step with each net's own selected count, and
// the whole-board edits also move the error markers and then rebuild their keys.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kGrey = 0x7F7F7F;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr int kMaxPadLayer = 26;  // the drill slot; no pads above it
constexpr int kDrillSlot = CPadStack::kDrillSlot;
// GetToolTipInfo accepts only these two modes: 1 builds a readable tooltip, and 128 builds a
// compact numeric status line and also makes the hit net current.
constexpr int kToolTipMode = 1;
constexpr int kDiagnosticMode = 128;

// A GDI pen of width 0 is drawn one pixel wide at any zoom, so ratsnest and guide lines stay thin.
DcPen ThinPen(COLORREF color) { return DcPen{PS_SOLID, 0, color}; }

// Length of the polyline from point first to point last.
int64_t RunLength(const CNet& net, int first, int last) {
  // Every consecutive pair from first to last is measured, whatever its pen, so first == last
  // gives 0. With first 2 and last 4, the segments 2-3 and 3-4 are summed.
  int64_t length = 0;
  for (int i = first + 1; i <= last; ++i) {
    const CPoint a = net.GetPointPos(i - 1);
    const CPoint b = net.GetPointPos(i);
    length += PointDistance(a.x, a.y, b.x, b.y);
  }
  return length;
}

// Every segment of the net: each point of pen 1 or more measured to the point before it.
int64_t NetTrackLength(const CNet& net) {
  int64_t length = 0;
  for (int i = 1; i < net.GetPointCount(); ++i) {
    // A pen below 1 starts a new run, so the gap to the point before it is not counted. With pens
    // [1,1,0,1], only segments 0-1 and 2-3 are summed.
    if (net.GetPointPen(i) < 1) continue;
    const CPoint a = net.GetPointPos(i - 1);
    const CPoint b = net.GetPointPos(i);
    length += PointDistance(a.x, a.y, b.x, b.y);
  }
  return length;
}

// The pen a track point is drawn with: its own, or the next point's at a track's start.
int TrackPointPen(const CNet& net, int i) {
  const int pen = net.GetPointPen(i);
  // A zero pen marks the start of a track, which takes its width from the segment that follows. A
  // last point with pen 0 has no next point and gives 0.
  if (pen != 0) return pen;
  return i + 1 < net.GetPointCount() ? net.GetPointPen(i + 1) : 0;
}

}  // namespace

// --- Drawing ---

void CNetArray::DrawTracks(DrawContext& dc, int layer, const CRect& clip) {
  if (!m_pDoc) return;
  // The highlight flag is 1 only for the current net, and only when that net is not net 0.
  const int cur = GetCurNetIndex();
  for (int n = 0; n < GetSize(); ++n) {
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    // Net 0 is no net to follow, so it never stands out.
    if (net.IntersectsRect(clip)) net.DrawTracks(dc, m_pDoc, layer, clip, n == cur && cur != 0 ? 1 : 0);
  }
}

void CNetArray::DrawVias(DrawContext& dc, int layer, const CRect& clip, bool noHighlight, int mode) {
  // Layers outside 0..kMaxPadLayer draw nothing, and no pen or brush is touched.
  if (!m_pDoc || layer < 0 || layer > kMaxPadLayer) return;
  const int cur = GetCurNetIndex();
  // Highlighting needs at least two nets, must not be turned off by the caller, and needs a
  // current net other than net 0.
  const bool highlight = GetSize() >= 2 && !noHighlight && cur != 0;
  // Pen and brush are saved once, because every net selects its own set inside the loop.
  const DcPen oldPen = dc.GetPen();
  const DcBrush oldBrush = dc.GetBrush();
  for (int n = 0; n < GetSize(); ++n) {
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    if (!net.IntersectsRect(clip)) continue;
    // Set 1 asks the document for the highlight pen and brush of this layer, set 0 for the normal
    // ones.
    const int set = highlight && n == cur ? 1 : 0;
    dc.SelectBrush(m_pDoc->GetLayerBrush(set, layer));
    dc.SelectPen(m_pDoc->GetLayerPen(set, layer));
    net.DrawPads(dc, m_pDoc, layer, clip, mode);
    BetweenObjects(dc);
  }
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

void CNetArray::DrawSelectedVias(DrawContext& dc, int layer, const CRect& clip, int /*mode*/) {
  if (!m_pDoc) return;
  // Only selected pad points are drawn here; the counts make the walk follow the selection, not the board.
  for (const auto& net : m_nets) {
    if (net->GetSelectedCount() != 0 && net->IntersectsRect(clip)) net->DrawSelectedPads(dc, m_pDoc, layer, clip);
  }
}

void CNetArray::DrawRatsnest(DrawContext& dc, int net, const CRect& clip) {
  // Only nets 1..size-1 have a ratsnest here, so net 0 or an index out of range draws nothing.
  if (!m_pDoc || net < 1 || net >= GetSize()) return;
  const CNet& n = *m_nets[static_cast<size_t>(net)];
  if (!n.IntersectsRect(clip)) return;
  const DcPen old = dc.SelectPen(ThinPen(kWhite));
  n.DrawRatsnest(dc, ScreenMap::Of(*m_pDoc));
  dc.SelectPen(old);
}

// When net 0 is current, the range check in DrawRatsnest draws nothing.
void CNetArray::DrawCurNetRatsnest(DrawContext& dc, const CRect& clip) { DrawRatsnest(dc, GetCurNetIndex(), clip); }

void CNetArray::DrawOtherRatsnests(DrawContext& dc) {
  if (!m_pDoc) return;
  const int cur = GetCurNetIndex();
  const ScreenMap map = ScreenMap::Of(*m_pDoc);
  const DcPen old = dc.SelectPen(ThinPen(kGrey));
  // The current net is skipped because DrawRatsnest draws it in white. This loop has no clip test,
  // so every other net is drawn in grey.
  for (int n = 1; n < GetSize(); ++n) {
    if (n != cur) m_nets[static_cast<size_t>(n)]->DrawRatsnest(dc, map);
  }
  dc.SelectPen(old);
}

void CNetArray::DrawSelection(DrawContext& dc, const CRect& clip) {
  if (!m_pDoc) return;
  for (const auto& net : m_nets) net->DrawSelectedTracks(dc, m_pDoc, clip);
}

void CNetArray::DrawUnconnectedPins(DrawContext& dc, const CRect& clip, SelectionPass pass,
                                    const std::function<bool(int component)>& isSelected) {
  if (!m_pDoc) return;
  std::function<bool(int)> take;
  // take stays empty for the kAll pass or when no predicate is given. Otherwise TakenBy decides,
  // component by component, whether the pass draws its marks.
  if (pass != SelectionPass::kAll && isSelected)
    take = [&](int component) { return TakenBy(pass, isSelected(component)); };
  const ScreenMap map = ScreenMap::Of(*m_pDoc);
  const DcPen oldPen = dc.SelectPen(ThinPen(kBlack));
  const DcBrush oldBrush = dc.SelectBrush(DcBrush::SolidBrush(kWhite));
  for (int n = 1; n < GetSize(); ++n) {
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    if (net.IntersectsRect(clip)) net.DrawSubNetMarks(dc, map, take);
  }
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

void CNetArray::DrawViaHoles(DrawContext& dc, const INetListDocument* doc, int percent, int minDiameter, int mode) {
  if (!doc) return;
  // The drill slot's set-0 brush and pen come from the doc argument, not from m_pDoc.
  const DcBrush oldBrush = dc.SelectBrush(doc->GetLayerBrush(0, kDrillSlot));
  const DcPen oldPen = dc.SelectPen(doc->GetLayerPen(0, kDrillSlot));
  for (const auto& net : m_nets) {
    net->DrawDrillHoles(dc, doc, percent, minDiameter, mode);
    BetweenObjects(dc);
  }
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);
}

void CNetArray::DrawCompRatsLines(DrawContext& dc, int component) {
  if (!m_pDoc) return;
  const int count = m_pDoc->GetComponentCount();
  if (count < 1) return;
  // A component past the end is pulled back to the last one (count 5, component 9 gives 4), and
  // only a negative value returns.
  component = std::min(component, count - 1);
  if (component < 0) return;
  const ScreenMap map = ScreenMap::Of(*m_pDoc);
  const DcPen old = dc.SelectPen(ThinPen(kYellow));
  const std::vector<int> padNets = m_pDoc->GetComponentPadNets(component);
  // The pad number is the position in padNets. Entries of 0, negative values and indexes past the
  // array are skipped.
  for (int pad = 0; pad < static_cast<int>(padNets.size()); ++pad) {
    const int n = padNets[static_cast<size_t>(pad)];
    if (n <= 0 || n >= GetSize()) continue;
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    // A net with at most one sub-net is fully joined and needs no guide line.
    if (net.GetSubNetCount() <= 1) continue;
    const CRect guide = net.GetPinGuide(component, pad);
    dc.MoveTo(map.X(guide.left), map.Y(guide.top));
    dc.LineTo(map.X(guide.right), map.Y(guide.bottom));
  }
  dc.SelectPen(old);
}

void CNetArray::DrawPadInfo(DrawContext& dc, SelectionPass pass) {
  if (!m_pDoc) return;
  const int mode = m_pDoc->GetPadInfoMode();
  // Modes 1 to 6 are the only ones drawn. Mode 1 is a running pad number, modes 2 to 4 use the pad
  // stack table's info text, mode 5 is the net name, and mode 6 falls to the default, the net
  // index.
  if (mode < 1 || mode > 6) return;
  const CPadStackArray& table = m_pDoc->GetPadStacks();
  const ScreenMap map = ScreenMap::Of(*m_pDoc);
  // A transparent background lets the text overlay the pads without boxes.
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  const COLORREF oldColor = dc.SetTextColor(kWhite);
  int number = 0;
  for (int n = 0; n < GetSize(); ++n) {
    const CNet& net = *m_nets[static_cast<size_t>(n)];
    for (const NetRec& p : net.GetPoints()) {
      if (!p.IsPadPoint()) continue;
      // The number counts before the pass filter, so a pad keeps the same number in whichever pass
      // draws it.
      ++number;
      if (!TakenBy(pass, p.IsSelected())) continue;
      const int s = p.GetPadStack();
      std::string text;
      switch (mode) {
        case 1:
          text = StrFormat("%d", number);
          break;
        case 2:
        case 3:
        case 4:
          // This continue belongs to the point loop, so a pad stack with no text is skipped
          // silently.
          if (!table.GetPadStackInfoText(mode, s, text)) continue;
          break;
        case 5:
          text = net.GetName();
          break;
        default:
          text = StrFormat("%d", n);
          break;
      }
      dc.TextOut(map.X(p.x), map.Y(p.y), text);
    }
  }
  dc.SetTextColor(oldColor);
  dc.SetBkMode(oldMode);
}

void CNetArray::NetErrArrDraw(DrawContext& dc) {
  if (!m_pDoc) return;
  const ScreenMap map = ScreenMap::Of(*m_pDoc);
  const DcPen old = dc.SelectPen(ThinPen(kWhite));
  // Each error record is drawn as a white line from posA to posB.
  for (const auto& rec : m_errors) {
    dc.MoveTo(map.ToScreen(rec->posA));
    dc.LineTo(map.ToScreen(rec->posB));
  }
  dc.SelectPen(old);
}

// --- Picking ---

int CNetArray::HitTestPin(CPoint& pt, int flags, int32_t layerMask) {
  // The result is the pin index inside the first net that reports a hit. Earlier nets win where
  // pins overlap, and m_selCount is not touched here.
  for (int n = 0; n < GetSize(); ++n) {
    const int i = m_nets[static_cast<size_t>(n)]->HitTestPin(m_pDoc, pt, flags, layerMask);
    if (i < 0) continue;
    if (flags & CNet::kPickCurNet) SetCurNet(n);
    return i;
  }
  return -1;
}

namespace {

// Asks the nets in order; the selection count follows each net's own counters.
template <class Test>
int PickFirst(std::vector<std::unique_ptr<CNet>>& nets, int32_t& selCount, Test test, int* netFound) {
  for (int n = 0; n < static_cast<int>(nets.size()); ++n) {
    CNet& net = *nets[static_cast<size_t>(n)];
    // Subtracting before the test and adding after it carries the net's change into selCount. A
    // net with 3 selected that ends with 5 adds 2.
    selCount -= net.GetSelectedCount();
    const int r = test(net);
    selCount += net.GetSelectedCount();
    // The first net with a result of 0 or more ends the walk, and later nets are not asked.
    if (r >= 0) {
      *netFound = n;
      return r;
    }
  }
  return -1;
}

}  // namespace

int CNetArray::HitTestTrack(CPoint& pt, int flags, int32_t layerMask) {
  int n = -1;
  // This returns the index of the net that was hit, not the track, and -1 when there is no hit.
  PickFirst(m_nets, m_selCount, [&](CNet& net) { return net.HitTestTrack(m_pDoc, pt, flags, layerMask); }, &n);
  if (n >= 0 && (flags & CNet::kPickCurNet)) SetCurNet(n);
  return n;
}

int CNetArray::FindItemAt(CPoint& pt, int flags, int32_t layerMask) {
  int n = -1;
  // The net's true/false answer becomes 0/-1 so PickFirst can stop on it. The result is again a
  // net index.
  PickFirst(m_nets, m_selCount, [&](CNet& net) { return net.FindItemAt(m_pDoc, pt, flags, layerMask) ? 0 : -1; },
            &n);
  if (n >= 0 && (flags & CNet::kPickCurNet)) SetCurNet(n);
  return n;
}

int CNetArray::HitTestFreePad(CPoint& pt, int flags, int32_t layerMask) {
  int n = -1;
  // Unlike HitTestTrack, this returns the pad index inside the found net. The net index only
  // drives SetCurNet.
  const int i = PickFirst(
      m_nets, m_selCount, [&](CNet& net) { return net.HitTestFreePad(m_pDoc, pt, flags, layerMask); }, &n);
  if (n >= 0 && (flags & CNet::kPickCurNet)) SetCurNet(n);
  return i;
}

int CNetArray::HitTestTrackPoint(CPoint& pt, int flags, int32_t layerMask) {
  int n = -1;
  const int i = PickFirst(
      m_nets, m_selCount, [&](CNet& net) { return net.HitTestTrackPoint(m_pDoc, pt, flags, layerMask); }, &n);
  if (n >= 0 && (flags & CNet::kPickCurNet)) SetCurNet(n);
  return i;
}

int CNetArray::HitTestWholeTrack(CPoint& pt, int flags, int32_t layerMask) {
  int n = -1;
  const int i = PickFirst(
      m_nets, m_selCount, [&](CNet& net) { return net.HitTestWholeTrack(m_pDoc, pt, flags, layerMask); }, &n);
  if (n >= 0 && (flags & CNet::kPickCurNet)) SetCurNet(n);
  return i;
}

int CNetArray::HitTestVia(CPoint& pt, int flags, int32_t layerMask) {
  int n = -1;
  const int i =
      PickFirst(m_nets, m_selCount, [&](CNet& net) { return net.HitTestVia(m_pDoc, pt, flags, layerMask); }, &n);
  if (n >= 0 && (flags & CNet::kPickCurNet)) SetCurNet(n);
  return i;
}

// --- Rectangle selection ---

namespace {

// True when any net found something: the band asks whether it hit anything, and the last net's
// answer alone would deny hits in every other net.
template <class Select>
bool SelectInEveryNet(std::vector<std::unique_ptr<CNet>>& nets, int32_t& selCount, Select select) {
  bool found = false;
  for (const auto& net : nets) {
    selCount -= net->GetSelectedCount();
    // select is called before the ||, so a hit in an earlier net cannot short-circuit the call for
    // later nets.
    found = select(*net) || found;
    selCount += net->GetSelectedCount();
  }
  return found;
}

}  // namespace

bool CNetArray::SelectNetsInRect(const CRect& rect, int mode, int32_t layerMask) {
  return SelectInEveryNet(m_nets, m_selCount,
                          [&](CNet& net) { return net.SelectNetInRect(m_pDoc, rect, mode, layerMask); });
}

// The layer mask is not passed on, so pads are selected on any layer.
bool CNetArray::SelectPadsInRect(const CRect& rect, int mode, int32_t /*layerMask*/) {
  return SelectInEveryNet(m_nets, m_selCount, [&](CNet& net) { return net.SelectPadsInRect(m_pDoc, rect, mode); });
}

bool CNetArray::SelectTrackPointsInRect(const CRect& rect, int mode, int32_t layerMask) {
  return SelectInEveryNet(m_nets, m_selCount,
                          [&](CNet& net) { return net.SelectTrackPointsInRect(rect, mode, layerMask); });
}

bool CNetArray::SelectTracksInRect(const CRect& rect, int mode, int32_t layerMask) {
  return SelectInEveryNet(m_nets, m_selCount,
                          [&](CNet& net) { return net.SelectTracksCrossingRect(rect, mode, layerMask); });
}

bool CNetArray::SelectViasInRect(const CRect& rect, int mode, int32_t /*layerMask*/) {
  return SelectInEveryNet(m_nets, m_selCount, [&](CNet& net) { return net.SelectViasInRect(m_pDoc, rect, mode); });
}

int CNetArray::SelectAll(bool select) {
  // The count is rebuilt from what each net's SelectAll returns. When deselecting, it is forced to
  // 0 whatever the nets return.
  m_selCount = 0;
  for (const auto& net : m_nets) m_selCount += net->SelectAll(select);
  if (!select) m_selCount = 0;
  return m_selCount;
}

int CNetArray::SelectNet(int net, bool select) {
  // An index out of range returns 0 and leaves m_selCount unchanged.
  if (net < 0 || net >= GetSize()) return 0;
  CNet& n = *m_nets[static_cast<size_t>(net)];
  m_selCount -= n.GetSelectedCount();
  n.SelectAll(select);
  m_selCount += n.GetSelectedCount();
  // The return is this net's own count, not the array total held in m_selCount.
  return n.GetSelectedCount();
}

void CNetArray::SelectAtCompPins(int component, bool select) {
  // The lambda's false result is ignored; SelectInEveryNet is used only to keep m_selCount right.
  SelectInEveryNet(m_nets, m_selCount, [&](CNet& net) {
    net.SelectPointsAtComponent(component, select);
    return false;
  });
}

// --- Tooltips and status texts ---

bool CNetArray::GetToolTipInfo(CPoint point, int32_t layerMask, int mode) {
  if (!m_pDoc || (mode != kToolTipMode && mode != kDiagnosticMode)) return false;
  const CPadStackArray& table = m_pDoc->GetPadStacks();
  const int unit = m_pDoc->GetDisplayUnit();
  const CPoint origin = m_pDoc->GetGridOrigin();
  // Positions are shown relative to the grid origin. The difference is taken in 64 bits and
  // clamped, so far-apart coordinates cannot overflow int.
  const auto posText = [&](CPoint p) {
    return StrFormat("Pos: X %s Y %s", FormatLength(unit, ClampToInt32(static_cast<int64_t>(p.x) - origin.x)).c_str(),
                     FormatLength(unit, ClampToInt32(static_cast<int64_t>(p.y) - origin.y)).c_str());
  };
  const bool tip = mode == kToolTipMode;
  for (int n = 0; n < GetSize(); ++n) {
    CNet& net = *m_nets[static_cast<size_t>(n)];
    // The net's box test skips nets cheaply before any hit test.
    if (!net.GetBox().PtInRect(point)) continue;
    const char* name = net.GetName().c_str();

    // The hit tests take the point by reference and may snap it, so each test starts again from
    // the cursor point. The text shows the snapped position.
    CPoint p = point;
    const int pin = net.HitTestPin(m_pDoc, p, CNet::kPickSnap, layerMask);
    if (pin >= 0) {
      const CmpPadRec& rec = net.GetPin(pin);
      if (tip) {
        m_kindText = "Component Pad";
        // The tooltip shows the pad number one-based, while the diagnostic line shows rec.pad
        // zero-based.
        m_infoText = StrFormat("Net: %s; %s(%d)\nType: %s\n", name,
                               m_pDoc->GetComponentReference(rec.component).c_str(), rec.pad + 1,
                               table.GetPadStackName(rec.padStack).c_str()) +
                     posText(p);
        const int toDo = net.GetToDo();
        // The unconnected count is appended only when the net still has connections to make.
        if (toDo > 0) m_infoText += StrFormat(" Unconnected: %d", toDo);
      } else {
        SetCurNet(n);
        m_infoText = StrFormat("Net:%d; Cmp:%d; Pin:%d", n, rec.component, rec.pad);
      }
      return true;
    }

    // Free pads are tried before vias, and the first hit in this net ends the call.
    for (const bool via : {false, true}) {
      p = point;
      const int i = via ? net.HitTestVia(m_pDoc, p, CNet::kPickSnap, layerMask)
                        : net.HitTestFreePad(m_pDoc, p, CNet::kPickSnap, layerMask);
      if (i < 0) continue;
      const int s = net.GetPointPadStack(i);
      if (tip) {
        m_kindText = via ? "Via" : "Pad";
        m_infoText = StrFormat(via ? "Net: %s\nName: %s\n" : "Net: %s\nType: %s\n", name,
                               table.GetPadStackName(s).c_str()) +
                     posText(p);
      } else {
        SetCurNet(n);
        m_infoText = StrFormat("Net:%d; Idx:%d; pad:%d", n, i, s);
      }
      return true;
    }

    p = point;
    // Track points come last, so a pin, pad or via at the same place wins over the track.
    const int i = net.HitTestTrackPoint(m_pDoc, p, CNet::kPickPointOnly, layerMask);
    if (i >= 0) {
      const int pen = TrackPointPen(net, i);
      if (tip) {
        // The length covers the whole track containing point i, from its start to its end point.
        const int64_t length = RunLength(net, net.GetTrackStart(i), net.GetTrackEnd(i));
        m_kindText = "Track";
        m_infoText = StrFormat("Net: %s\nW=%s\nLength: %s", name, FormatLength(unit, net.GetPenWidth(pen)).c_str(),
                               FormatLength(unit, ClampToInt32(length)).c_str());
        // The whole net's copper length is added only for real nets and only when the document
        // asks for it.
        if (n >= 1 && m_pDoc->IsShowNetAtCursor()) {
          m_infoText += StrFormat("\nNet Length: %s", FormatLength(unit, ClampToInt32(NetTrackLength(net))).c_str());
        }
      } else {
        SetCurNet(n);
        m_infoText = StrFormat("Net:%d; Idx:%d; pen:%d", n, i, pen);
      }
      return true;
    }
  }
  return false;
}

std::string CNetArray::GetInfoTextLong() {
  const auto replaceAll = [this](const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement is never rescanned. For
    // example, "W=0.2" becomes "Width: 0.2". m_infoText is changed in place, so a second call
    // finds nothing left to expand.
    for (size_t at = m_infoText.find(from); at != std::string::npos; at = m_infoText.find(from, at + to.size())) {
      m_infoText.replace(at, from.size(), to);
    }
  };
  replaceAll("H=", "Hole: ");
  replaceAll("D=", "Size: ");
  replaceAll("W=", "Width: ");
  replaceAll("X=", "Size: ");
  replaceAll("Y=", "x");
  return m_infoText;
}

// Hits are tested in the same order as in GetToolTipInfo, and the first net with any hit becomes
// current.
bool CNetArray::SetCurNetAt(CPoint point, int32_t layerMask) {
  for (int n = 0; n < GetSize(); ++n) {
    CNet& net = *m_nets[static_cast<size_t>(n)];
    if (!net.GetBox().PtInRect(point)) continue;
    CPoint p = point;
    bool hit = net.HitTestPin(m_pDoc, p, CNet::kPickSnap, layerMask) >= 0;
    p = point;
    hit = hit || net.HitTestFreePad(m_pDoc, p, CNet::kPickSnap, layerMask) >= 0;
    p = point;
    // A via belongs to its net as much as a pad does.
    hit = hit || net.HitTestVia(m_pDoc, p, CNet::kPickSnap, layerMask) >= 0;
    p = point;
    hit = hit || net.HitTestTrackPoint(m_pDoc, p, CNet::kPickPointOnly, layerMask) >= 0;
    if (hit) {
      SetCurNet(n);
      return true;
    }
  }
  return false;
}

// --- Whole-board and selection edits ---

void CNetArray::CopySelected() {
  // Each net copies its selected items into itself. The wrapper keeps m_selCount equal to whatever
  // selection the copy leaves behind.
  SelectInEveryNet(m_nets, m_selCount, [](CNet& net) {
    net.CopySelectedTo(&net);
    return false;
  });
}

void CNetArray::DeleteSelected() {
  // The ratsnest flag is read once, before any net changes.
  const bool ratsnest = m_pDoc && m_pDoc->IsRatsnestActive();
  for (int n = 0; n < GetSize(); ++n) {
    CNet& net = *m_nets[static_cast<size_t>(n)];
    if (net.GetSelectedCount() == 0) continue;
    net.DeleteSelected();
    // Net 0 gets no sub-net or ratsnest rebuild. Other nets rebuild sub-nets always and the
    // ratsnest only while it is active.
    if (n >= 1 && m_pDoc) {
      net.BuildSubNets(m_pDoc);
      if (ratsnest) net.BuildRatsnest(m_pDoc, m_ratsPinLimit);
    }
  }
  // After deletion nothing can remain selected, so the count is reset to 0 rather than summed.
  m_selCount = 0;
}

void CNetArray::MoveSelected(int dx, int dy) {
  // With nothing selected, the nets are not visited at all.
  if (m_selCount < 1) return;
  for (const auto& net : m_nets) net->MoveSelected(m_pDoc, dx, dy);
}

void CNetArray::RotateSelected(int cx, int cy, int angle) {
  // While the component move-rotate tool is active, no ratsnest is rebuilt during rotation.
  const bool rebuild =
      m_pDoc && m_pDoc->GetTool() != ID_COMP_MOVE_ROTATE && m_pDoc->IsRatsnestActive();
  for (int n = 0; n < GetSize(); ++n) {
    CNet& net = *m_nets[static_cast<size_t>(n)];
    if (net.GetSelectedCount() > 0) net.RotateSelected(cx, cy, angle);
    // The rebuild depends on the dirty flag, not on whether this net rotated anything, so any
    // dirty net from 1 up is rebuilt.
    if (n >= 1 && rebuild && net.IsRatsnestDirty()) net.BuildRatsnest(m_pDoc, m_ratsPinLimit);
  }
}

void CNetArray::SetSelLayer(int layer) {
  for (const auto& net : m_nets) net->SetSelectedLayer(layer);
}

void CNetArray::SetSelWidth(int width) {
  for (const auto& net : m_nets) net->SetSelectedPenWidth(width);
}

void CNetArray::Mirror(int width) {
  for (const auto& net : m_nets) net->MirrorX(width);
  for (const auto& rec : m_errors) {
    // Mirroring maps x to width − x, so with width 1000 an x of 200 becomes 800. The subtraction
    // is done in 64 bits and clamped.
    rec->posA.x = ClampToInt32(static_cast<int64_t>(width) - rec->posA.x);
    rec->posB.x = ClampToInt32(static_cast<int64_t>(width) - rec->posB.x);
  }
  // Error positions have changed, so their keys are rebuilt after all records are moved.
  RebuildErrorKeys();
}

void CNetArray::Offset(int dx, int dy) {
  for (const auto& net : m_nets) net->Offset(dx, dy);
  for (const auto& rec : m_errors) {
    rec->posA = CPoint(ClampToInt32(static_cast<int64_t>(rec->posA.x) + dx),
                       ClampToInt32(static_cast<int64_t>(rec->posA.y) + dy));
    rec->posB = CPoint(ClampToInt32(static_cast<int64_t>(rec->posB.x) + dx),
                       ClampToInt32(static_cast<int64_t>(rec->posB.y) + dy));
  }
  RebuildErrorKeys();
}

void CNetArray::Rotate90(int size) {
  for (const auto& net : m_nets) net->RotateAll90(size);
}
