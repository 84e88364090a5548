#include "io/gerber/DrawingGather.h"

#include <algorithm>

#include "core/BoardLayers.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputRec.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/KyraxFont.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

namespace {

constexpr int kLastLayer = 30;
constexpr int kLastPadSlot = 26;

bool IsTrackLayer(int layer) { return (layer >= 1 && layer <= 16) || layer == kDrillLayer; }

}  // namespace

std::string ApertureLookup::MapTextCodes(std::string_view text) const { return Cp1252ToOem437(text); }

bool PassesNpthFilter(int mode, bool nonPlated) {
  if (mode == 1) return !nonPlated;
  if (mode == 2) return nonPlated;
  return true;
}

DrawingGather::DrawingGather(CKyraxDoc& doc, const COutput& job, const COutputRec& rec, ApertureLookup& apertures)
    : m_doc(doc), m_job(job), m_rec(rec), m_apertures(apertures), m_flags(31, false) {
  for (uint8_t layer : rec.m_aLayers) {
    if (layer != 0 && layer <= kLastLayer) m_flags[layer] = true;
  }
  m_npthMode = rec.GetNpthMode();
}

bool DrawingGather::HasAnyLayer() const {
  return std::any_of(m_flags.begin(), m_flags.end(), [](bool b) { return b; });
}

// ---- records ----

void DrawingGather::Start(CPoint p, int layer) {
  EndStroke();
  if (!m_out) return;
  m_strokeStart = m_out->size();
  m_strokeOpen = true;
  m_out->push_back({DrawingRecord::kStrokeStart, static_cast<uint8_t>(layer), p.x, p.y});
}

void DrawingGather::Point(int aperture, CPoint p, int layer) {
  if (!m_out) return;
  m_strokeOpen = false;
  m_out->push_back({aperture, static_cast<uint8_t>(layer), p.x, p.y});
}

void DrawingGather::EndStroke() {
  if (m_out && m_strokeOpen && m_out->size() == m_strokeStart + 1) m_out->pop_back();
  m_strokeOpen = false;
}

bool DrawingGather::PassesNpth(int padStack) const {
  const CPadStack* ps = m_doc.GetCacheLibrary().GetPadStacks().GetPadStack(padStack);
  return PassesNpthFilter(m_npthMode, ps && ps->IsNonPlated());
}

int DrawingGather::LinePenAperture(int pen) {
  return m_apertures.FindRoundAperture(static_cast<int>(m_doc.m_pLines->GetPenWidth(pen) >> 1));
}

int DrawingGather::ShapePenAperture(int pen) {
  return m_apertures.FindRoundAperture(static_cast<int>(m_doc.GetCacheLibrary().GetPenWidth(pen) >> 1));
}

int DrawingGather::NetPenAperture(int net, int pen) {
  const CNet* n = m_doc.GetNetList().GetNet(net);
  return m_apertures.FindRoundAperture(n ? n->GetPenWidth(pen) >> 1 : 0);
}

// ---- the passes ----

void DrawingGather::RunAperturePass() {
  m_out = nullptr;
  Outline();
  for (int l = 1; l <= kLastLayer; ++l)
    if (HasLayer(l)) LinesOn(l);
  for (int l = 1; l <= kLastLayer; ++l) {
    if (!HasLayer(l)) continue;
    if (IsTrackLayer(l)) TracksOn(l);
    if (l <= kLastPadSlot) NetPadsOn(l, true);
  }
  for (int l = 1; l <= kLastLayer; ++l)
    if (HasLayer(l)) ComponentsOn(l);
  for (int l = 1; l <= kLastLayer; ++l)
    if (HasLayer(l)) PlanesOn(l);
  for (int l = 1; l <= kLastLayer; ++l)
    if (HasLayer(l)) TextsOn(l);
  for (int l : {kTopSilkLayer, kBottomSilkLayer})
    if (HasLayer(l)) ComponentTextsOn(l);
}

void DrawingGather::RunGatherPass(std::vector<DrawingRecord>& out, const std::function<void()>& step) {
  m_out = &out;
  m_strokeOpen = false;
  m_unfilledPlanes.clear();
  const auto stepIt = [&] {
    if (step) step();
  };
  std::vector<int> slots;
  for (uint8_t layer : m_rec.m_aLayers)
    if (layer != 0 && layer <= kLastLayer) slots.push_back(layer);

  Outline();
  for (int l : slots) LinesOn(l);
  stepIt();
  TracksByPen(slots);
  for (int l : slots)
    if (l <= kLastPadSlot) NetPadsOn(l, true);
  stepIt();
  for (int l : slots) ComponentsOn(l);
  stepIt();
  for (int l : slots) PlanesOn(l);
  stepIt();
  for (int l : slots) TextsOn(l);
  for (int l : slots)
    if (l == kTopSilkLayer || l == kBottomSilkLayer) ComponentTextsOn(l);
  EndStroke();
  stepIt();
  m_out = nullptr;
}

// The board outline, in a round 0.2 mm pen; a drill-only record gets none.
void DrawingGather::Outline() {
  if (m_rec.GetNoBorder()) return;
  bool drawn = false;
  for (int l = 1; l <= kLastLayer; ++l)
    if (HasLayer(l) && l != kDrillLayer) drawn = true;
  if (!drawn) return;
  const int ap = m_apertures.FindRoundAperture(MmToUnits(0.1));
  const std::vector<CLineRec>& outline = m_doc.m_aBoardOutline;
  if (outline.size() < 5) return;
  Start(outline[0].GetPoint(), 0);
  for (size_t i = 1; i < outline.size(); ++i) Point(ap, outline[i].GetPoint(), 0);
  EndStroke();
}

// Runs of one layer and pen in the graphic lines; a run that begins at a move takes the next
// vertex's pen.
void DrawingGather::LinesOn(int layer) {
  const CDrawRecArray& lines = *m_doc.m_pLines;
  const int n = lines.GetSize();
  int v = 0;
  while (v < n) {
    if (lines.GetLayer(v) != layer) {
      ++v;
      continue;
    }
    CPoint start;
    int pen = lines.GetPen(v);
    int k = v;
    if (pen != 0) {
      start = lines.GetPoint(v > 0 ? v - 1 : v);
    } else {
      if (v + 1 >= n) break;
      start = lines.GetPoint(v);
      pen = lines.GetPen(v + 1);
      k = v + 1;
    }
    if (pen <= 0) {
      ++v;
      continue;
    }
    const int ap = LinePenAperture(pen);
    Start(start, layer);
    while (k < n && lines.GetLayer(k) == layer && lines.GetPen(k) == pen) {
      Point(ap, lines.GetPoint(k), layer);
      ++k;
    }
    EndStroke();
    v = std::max(k, v + 1);
  }
}

// Track runs of the nets on a copper layer, whatever their pen; a run that begins at a move takes
// the next point's pen.
void DrawingGather::TracksOn(int layer) {
  const CNetArray& nets = m_doc.GetNetList();
  for (int n = 0; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    const int count = net.GetPointCount();
    int p = 0;
    while (p < count) {
      const NetRec& rec = net.GetPoint(p);
      int runPen = rec.GetPen();
      if (rec.GetLayer() != layer) {
        ++p;
        continue;
      }
      CPoint start = net.GetPointPos(p > 0 ? p - 1 : 0);
      int k = p;
      if (runPen == 0) {
        if (p + 1 >= count) {
          ++p;
          continue;
        }
        start = net.GetPointPos(p);
        runPen = net.GetPoint(p + 1).GetPen();
        k = p + 1;
        if (runPen <= 0) {
          ++p;
          continue;
        }
      }
      const int ap = NetPenAperture(n, runPen);
      Start(start, layer);
      while (k < count && net.GetPoint(k).GetLayer() == layer && net.GetPoint(k).GetPen() == runPen) {
        Point(ap, net.GetPointPos(k), layer);
        ++k;
      }
      EndStroke();
      p = std::max(k, p + 1);
    }
  }
}

// The track runs of the record's copper slots, pen by pen (every pen any net uses: a net whose
// table is longer than net 0's keeps its wider tracks), then slot by slot, each in net order. A run
// is a longest stretch of points of one layer and one pen of the net's table (not a move), drawn
// from the point before it. One pass over the points sorts the runs: a pass per pen read every
// point once for each pen.
void DrawingGather::TracksByPen(const std::vector<int>& slots) {
  constexpr int kLayers = kLastLayer + 1;
  bool wanted[kLayers] = {};
  for (int l : slots)
    if (IsTrackLayer(l)) wanted[l] = true;
  struct Run {
    int key;  // pen * kLayers + layer
    int net;
    int from;  // points from..to-1
    int to;
  };
  std::vector<Run> runs;
  int penCount = 0;
  const CNetArray& nets = m_doc.GetNetList();
  for (int n = 0; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    const int pens = net.GetPenCount();
    penCount = std::max(penCount, pens);
    const int count = net.GetPointCount();
    for (int p = 0; p < count;) {
      const NetRec& rec = net.GetPoint(p);
      const int layer = rec.GetLayer();
      const int pen = rec.GetPen();
      int k = p + 1;
      while (k < count && net.GetPoint(k).GetLayer() == layer && net.GetPoint(k).GetPen() == pen) ++k;
      if (pen >= 1 && pen < pens && layer >= 0 && layer < kLayers && wanted[layer]) runs.push_back({pen * kLayers + layer, n, p, k});
      p = k;
    }
  }
  // Stable by key: the runs of one pen and layer stay in net and point order.
  std::vector<int> first(static_cast<size_t>(std::max(penCount, 1)) * kLayers + 1, 0);
  for (const Run& r : runs) ++first[static_cast<size_t>(r.key) + 1];
  for (size_t i = 1; i < first.size(); ++i) first[i] += first[i - 1];
  std::vector<int> order(runs.size());
  {
    std::vector<int> next(first.begin(), first.end() - 1);
    for (size_t i = 0; i < runs.size(); ++i) order[static_cast<size_t>(next[static_cast<size_t>(runs[i].key)]++)] = static_cast<int>(i);
  }
  for (int pen = 1; pen < penCount; ++pen) {
    for (int l : slots) {
      if (!IsTrackLayer(l)) continue;
      const size_t key = static_cast<size_t>(pen * kLayers + l);
      for (int at = first[key]; at < first[key + 1]; ++at) {
        const Run& r = runs[static_cast<size_t>(order[static_cast<size_t>(at)])];
        const CNet& net = *nets.GetNet(r.net);
        const int ap = NetPenAperture(r.net, pen);
        Start(net.GetPointPos(r.from > 0 ? r.from - 1 : 0), l);
        for (int k = r.from; k < r.to; ++k) Point(ap, net.GetPointPos(k), l);
        EndStroke();
      }
    }
  }
}

// Vias and free pads; the layer byte is the pad slot.
void DrawingGather::NetPadsOn(int layer, bool filter) {
  const CNetArray& nets = m_doc.GetNetList();
  const CPadStackArray& table = m_doc.GetCacheLibrary().GetPadStacks();
  for (int n = 0; n < nets.GetSize(); ++n) {
    for (const NetRec& p : nets.GetNet(n)->GetPoints()) {
      if (!p.IsPadPoint()) continue;
      const int s = p.GetPadStack();
      if (filter && !PassesNpth(s)) continue;
      const int slot = p.IsMirrored() ? MirroredLayer(layer) : layer;
      if (!table.GetPad(s, slot)) continue;
      const int ap = m_apertures.FindPadAperture(s, slot, p.IsMirrored(), p.GetRotation());
      if (ap >= 0) Point(ap, CPoint(p.x, p.y), slot);
    }
  }
}

// Component outlines and pads; a bottom-side component draws its shape's mirrored slot.
void DrawingGather::ComponentsOn(int layer) {
  const CComponentArray& comps = *m_doc.m_pComponents;
  const CShapeLib& lib = m_doc.GetCacheLibrary();
  const CPadStackArray& table = lib.GetPadStacks();
  for (int i = 0; i < comps.GetSize(); ++i) {
    const CComponent& c = *comps.GetComponent(i);
    const CShape* shape = lib.GetShape(c.GetShapeIndex());
    if (!shape) continue;
    const Placement place = c.GetPlacement();
    const int slot = place.mirrored ? MirroredLayer(layer) : layer;

    const int lines = shape->GetLineCount();
    int k = 1;
    while (k < lines) {
      const int pen = shape->GetLinePen(k);
      if (shape->GetLineLayer(k) != slot || pen <= 0) {
        ++k;
        continue;
      }
      const int ap = ShapePenAperture(pen);
      Start(place.Apply(shape->GetLinePoint(k - 1)), layer);
      while (k < lines && shape->GetLinePen(k) == pen && shape->GetLineLayer(k) == slot) {
        Point(ap, place.Apply(shape->GetLinePoint(k)), layer);
        ++k;
      }
      EndStroke();
    }

    for (int p = 0; p < shape->GetPinCount(); ++p) {
      const int s = shape->GetPadStackIndex(p);
      if (s < 0 || !PassesNpth(s) || !table.GetPad(s, slot)) continue;
      // The turn the pins carry in the nets, which the board and the copper tests use.
      const int rotation = ClampToInt32(static_cast<int64_t>(place.angle) + shape->GetPadAngle(p));
      const int ap = m_apertures.FindPadAperture(s, slot, place.mirrored, rotation);
      if (ap >= 0) Point(ap, c.PadPosition(shape, p), slot);
    }
  }
}

// A plane's fill polygons and hatch lines in one round pen; a plane without fill is reported.
void DrawingGather::PlanesOn(int layer) {
  for (const auto& plane : m_doc.m_pPlanes) {
    if (plane->GetLayer() != layer) continue;
    const auto& polygons = plane->GetFilledPolygons();
    const auto& hatch = plane->GetHatchLines();
    if (polygons.empty() && hatch.empty()) {
      if (m_out) m_unfilledPlanes.push_back(plane->GetName());
      continue;
    }
    const int ap = m_apertures.FindRoundAperture(plane->GetPenWidth() / 2);
    if (!m_out) continue;
    for (const std::vector<CPoint>& poly : polygons) {
      if (poly.empty()) continue;
      Start(poly[0], layer);
      for (size_t i = 1; i < poly.size(); ++i) Point(ap, poly[i], layer);
      EndStroke();
    }
    for (const DLine& h : hatch) {
      Start(CPoint(h.x1, h.y1), layer);
      Point(ap, CPoint(h.x2, h.y2), layer);
    }
  }
}

void DrawingGather::TextsOn(int layer) {
  const CTextArray& texts = *m_doc.m_pTexts;
  for (int i = 0; i < texts.GetSize(); ++i) {
    const CKyraxText* t = texts.GetText(i);
    if (t && t->GetLayer() == layer) Text(*t, layer);
  }
}

// Reference, type and shape name of the components, as the record shows them: the top silkscreen
// carries those of top-side components, the bottom one those of bottom-side components.
void DrawingGather::ComponentTextsOn(int layer) {
  const CComponentArray& comps = *m_doc.m_pComponents;
  if (comps.GetSize() == 0) return;
  const bool shown[3] = {m_rec.GetShowReference(), m_rec.GetShowType(), m_rec.GetShowShape()};
  for (int kind = 0; kind < 3; ++kind) {
    if (!shown[kind]) continue;
    CKyraxText text;
    text.SetWidth(comps.GetTextWidth(kind));
    text.SetHeight(comps.GetTextHeight(kind));
    text.SetLayer(layer);
    if (!m_out) {
      m_apertures.FindRoundAperture(text.GetWidth() / 2);
      continue;
    }
    for (int i = 0; i < comps.GetSize(); ++i) {
      const CComponent& c = *comps.GetComponent(i);
      const bool bottom = c.IsMirrored();
      if ((layer == kTopSilkLayer) == bottom) continue;
      text.SetMirror(bottom);
      text.SetText(kind == 0 ? c.GetReference() : kind == 1 ? c.GetType() : comps.GetShapeName(i));
      text.SetPos(c.GetTextPos(kind));
      text.SetAngle(c.GetTextAngle(kind));
      Text(text, layer);
    }
  }
}

void DrawingGather::Text(const CKyraxText& text, int layer) {
  const int ap = m_apertures.FindRoundAperture(text.GetWidth() / 2);
  if (!m_out) return;
  bool inStroke = false;
  text.ForEachStrokePoint(m_doc.GetFont(), m_apertures.MapTextCodes(text.GetText()), [&](CPoint p, bool penDown) {
    if (penDown && inStroke) {
      Point(ap, p, layer);
    } else {
      // A glyph that draws before it moves starts its stroke at that point.
      Start(p, layer);
      inStroke = true;
    }
  });
  EndStroke();
}
