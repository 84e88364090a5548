// The printed sheet of one record of an output job: the whole board at the job's scale, every
// object unselected, lines, tracks, texts and planes layer by layer, then the pads and holes of
// all layers on top so that they stay visible.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <cmath>
#include <vector>

#include "core/BoardLayers.h"
#include "core/ProgressMeter.h"
#include "core/ScreenMap.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"
#include "platform/DrawPause.h"

namespace {

constexpr double kUnitsPerInch = 2540000.0;
// Parts whose pads make one piece of the bar.
constexpr int kPartsPerReport = 64;

int TruncClamped(double v) {
  if (!(v > INT_MIN)) return v != v ? 0 : INT_MIN;
  if (!(v < INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

}  // namespace

int CKyraxDoc::PrintZoom(double scale, int pixelsPerInch) {
  // A scale that is not a positive number prints full size; a page zoom of 0 would divide by 0.
  if (!(scale > 0.0)) scale = 1.0;
  if (pixelsPerInch < 1) pixelsPerInch = 1;
  return std::max(TruncClamped(kUnitsPerInch / scale / pixelsPerInch), 1);
}

bool CKyraxDoc::PrintPage(DrawContext& dc, int record, int pixelsPerInch,
                          const std::function<void(int64_t done, int64_t total)>& progress) {
  const COutput* job = m_pOutputJobs->GetJob(m_pOutputJobs->GetCurJob());
  const COutputRec* rec = job ? job->GetRecord(record) : nullptr;
  if (!rec) return false;

  m_bPrinting = true;
  const int screenZoom = m_nZoom;
  const CPoint screenScroll = m_ptScroll;
  // The screen's zoom and scroll come back however the page ends: a page that fails must leave neither the page's
  // view (saved with the design) nor a board that never draws again.
  struct ScreenBack {
    CKyraxDoc& doc;
    int zoom;
    CPoint scroll;
    ~ScreenBack() {
      if (!doc.m_bPrinting) return;
      doc.m_bPensDirty = true;
      doc.m_ptScroll = scroll;
      doc.m_nZoom = zoom;
      doc.m_pCacheLib->SetScale(std::max(zoom, 1));
      doc.m_bPrinting = false;
    }
  } screenBack{*this, screenZoom, screenScroll};

  const double scale = job->m_dScale > 0.0 ? job->m_dScale : 1.0;
  const int zoom = PrintZoom(scale, pixelsPerInch);
  const CPoint scroll(TruncClamped(job->m_nOffsetX / scale), TruncClamped(job->m_nOffsetY / scale));
  const ScreenMap map(scroll, zoom);
  const bool mirrored = rec->GetMirrored();
  // The page's own drawing state: the board turned as the sheet wants it, the page's zoom and tools. Set again after each piece: the progress between pieces lets the program run (a timer overdue after the
  // machine slept, a repaint), and what runs then may set the screen's own; the page goes on as it began.
  // Nothing may print highlighted.
  SelectAll(false);
  const auto pageState = [&] {
    m_bPrinting = true;
    MirrorSheet(mirrored);
    m_nZoom = zoom;
    m_ptScroll = scroll;
    // The pens follow the sheet: its colour choice and its component text kind.
    CreatePens(rec->m_nColor != 0 ? 2 : 3, zoom, rec->GetCompTextType());
    m_pCacheLib->SetScale(zoom);
  };
  pageState();
  // A sheet seen from below shows the board turned over, and turning it moves every object to its layer on the other
  // side: the sheet's bottom copper is what now lies on the top layer.
  const auto sheetLayer = [mirrored](int layer) { return mirrored ? MirroredLayer(layer) : layer; };

  const CRect clip(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  const DcPen oldPen = dc.SelectPen(m_apLayerPen[0][0]);
  const DcBrush oldBrush = dc.SelectBrush(m_apLayerBrush[0][0]);

  // The board in the selected tools: white with a black edge in black and white, so that the
  // copper stands out on it.
  if (!rec->GetNoBorder() && m_aBoardOutline.size() > 4) {
    std::vector<CPoint> pts;
    pts.reserve(m_aBoardOutline.size());
    for (const CLineRec& p : m_aBoardOutline) pts.push_back(map.ToScreen(p.GetPoint()));
    dc.Polygon(pts.data(), static_cast<int>(pts.size()));
  }

  std::vector<int> order = rec->GetLayers();
  for (int& layer : order) layer = sheetLayer(layer);
  const bool kinds[4] = {false, rec->GetShowReference(), rec->GetShowType(), rec->GetShowShape()};
  const int compCount = m_pComponents->GetSize();
  const auto drawnFirst = [](int layer) { return layer > 0 && layer < kLayerCount && layer != kDrillLayer; };
  const auto drawnLast = [](int layer) { return layer >= 1 && layer <= kDrillLayer; };
  // The pieces reported: per layer its outlines, lines, tracks and texts, each of its planes, then its vias and its
  // parts' pads by groups.
  const int64_t partGroups = (compCount + kPartsPerReport - 1) / kPartsPerReport;
  int64_t total = 0, done = 0;
  for (int layer : order) {
    if (drawnFirst(layer)) {
      total += 4;
      for (const auto& plane : m_pPlanes) total += plane->GetLayer() == layer ? 1 : 0;
    }
    if (drawnLast(layer)) total += 1 + partGroups;
  }
  // The progress is told after each piece, and between two objects of a piece once the progress's interval has gone
  // by since it was last told: then it lets the program run, and a layer's tracks or a large plane no longer hold the
  // window for seconds. What ran may have set the screen's state; the page sets its own again.
  auto told = ProgressMeter::Clock::now();
  const auto tell = [&] {
    progress(done, total);
    pageState();
    told = ProgressMeter::Clock::now();
  };
  const auto piece = [&] {
    ++done;
    if (progress) tell();
  };
  const DrawPause pause(dc, [&] {
    if (progress && ProgressMeter::Clock::now() - told >= ProgressMeter::Interval()) tell();
  });
  for (int layer : order) {
    if (!drawnFirst(layer)) continue;
    m_pComponents->DrawOutlines(dc, layer, clip, 0, false);
    if (layer == kTopSilkLayer || layer == kBottomSilkLayer) {
      for (int kind = 1; kind <= 3; ++kind) {
        if (kinds[kind]) m_pComponents->PrintTexts(dc, layer, kind - 1);
      }
    }
    piece();
    m_pLines->DrawLayer(dc, layer, clip);
    piece();
    m_pNets->DrawTracks(dc, layer, clip);
    piece();
    m_pTexts->DrawLayer(dc, *this, layer);
    piece();
    for (const auto& plane : m_pPlanes) {
      if (plane->GetLayer() != layer) continue;
      plane->Draw(dc, map, m_aColors[0][layer]);
      piece();
    }
  }

  const int npth = rec->GetNpthMode();
  for (int layer : order) {
    if (!drawnLast(layer)) continue;
    const bool holes = layer == kDrillLayer && rec->GetHolePercentIndex() != 0;
    const int percent = rec->GetHolePercent();
    const int minimum = rec->GetHoleMinDia();
    if (holes)
      m_pNets->DrawViaHoles(dc, this, percent, minimum, npth);
    else
      m_pNets->DrawVias(dc, layer, clip, true, npth);
    piece();
    for (int n = 0; n < compCount; ++n) {
      if (const CComponent* c = m_pComponents->GetComponent(n)) {
        if (holes)
          c->DrawDrillHoles(dc, *this, percent, minimum, npth);
        else
          c->DrawPads(dc, *this, layer, false, npth);
      }
      if ((n + 1) % kPartsPerReport == 0 || n + 1 == compCount)
        piece();
      else
        BetweenObjects(dc);
    }
  }

  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);

  m_nPenZoom = zoom;
  // The print tools must not reach the screen, even when its zoom equals the page's.
  m_bPensDirty = true;
  m_ptScroll = screenScroll;
  m_nZoom = screenZoom;
  m_pCacheLib->SetScale(std::max(screenZoom, 1));
  m_bPrinting = false;
  return true;
}
