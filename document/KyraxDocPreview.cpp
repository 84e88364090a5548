// The board picture of the design settings sheet's Display and Output pages.
#include <algorithm>
#include <vector>

#include "core/BoardLayers.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputRec.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"

void CKyraxDoc::DrawPreview(DrawContext& dc, const COutputRec& rec, const COutput* job, int w, int h) {
  if (w <= 0 || h <= 0) return;
  const bool mirrored = IsMirrorView();
  MirrorSheet(rec.GetMirrored());

  const int screenZoom = m_nZoom;
  const CPoint screenScroll = m_ptScroll;
  m_nPenZoom = 1;
  m_ptScroll = CPoint(0, 0);
  // The smallest whole zoom k that puts the board's far edges (pixel board / k) on the area's last
  // column and row at most: one pixel further they would fall outside and the picture lose its edge.
  const int64_t bw = std::max(m_sizeBoard.cx, 0), bh = std::max(m_sizeBoard.cy, 0);
  int64_t k = std::max<int64_t>(1, bw / w + 1);
  k = std::max<int64_t>(k, bh / h + 1);
  constexpr int64_t kLargestZoom = 1000000;
  const int zoom = static_cast<int>(std::min(k, kLargestZoom));
  m_nZoom = zoom;
  CreatePens(job ? (rec.m_nColor != 0 ? 2 : 3) : 0, zoom);

  const DcPen oldPen = dc.SelectPen(m_apLayerPen[0][0]);
  const DcBrush oldBrush = dc.SelectBrush(m_apLayerBrush[0][0]);
  if (m_aBoardOutline.size() > 4 && !(job && rec.GetNoBorder())) {
    std::vector<CPoint> pts;
    pts.reserve(m_aBoardOutline.size());
    for (const CLineRec& p : m_aBoardOutline) pts.emplace_back(p.GetPoint().x / zoom, p.GetPoint().y / zoom);
    // Only a printer fills the board; the file devices draw its edge.
    if (!job || job->m_strDevice == "WINDOWS") {
      dc.Polygon(pts.data(), static_cast<int>(pts.size()));
    } else {
      dc.Polyline(pts.data(), static_cast<int>(pts.size()));
    }
  }

  const CRect clip(0, 0, static_cast<int>(std::min<int64_t>(int64_t{w} * zoom, INT32_MAX)),
                   static_cast<int>(std::min<int64_t>(int64_t{h} * zoom, INT32_MAX)));
  const int npth = rec.GetNpthMode();
  // Turning the board over moves every object to its layer on the other side: a mirrored sheet's own layers are
  // drawn from where they now lie, as its print does.
  for (int sheetLayer : rec.GetLayers()) {
    const int layer = rec.GetMirrored() ? MirroredLayer(sheetLayer) : sheetLayer;
    if (layer <= 0 || layer >= kLayerCount) continue;
    m_pCacheLib->SetScale(zoom);
    if (job) {
      dc.SelectBrush(m_apLayerBrush[0][layer]);
      dc.SelectPen(m_apLayerPen[0][layer]);
    }
    m_pComponents->DrawOutlines(dc, layer, clip, 0, false);
    m_pLines->DrawLayer(dc, layer, clip);
    if (job) m_pTexts->DrawLayer(dc, *this, layer);
    m_pNets->DrawTracks(dc, layer, clip);
    if (!job) m_pTexts->DrawLayer(dc, *this, layer);
    for (int n = 0; n < m_pComponents->GetSize(); ++n) {
      if (const CComponent* c = m_pComponents->GetComponent(n)) c->DrawPads(dc, *this, layer, false, npth);
    }
    if (m_pNets->GetSize() > 0) m_pNets->DrawVias(dc, layer, clip, job != nullptr, npth);
  }
  dc.SelectPen(oldPen);
  dc.SelectBrush(oldBrush);

  // The board view finds its pens made for another scale and rebuilds them.
  m_nPenZoom = zoom;
  m_bPensDirty = true;
  m_nZoom = screenZoom;
  m_ptScroll = screenScroll;
  m_pCacheLib->SetScale(std::max(screenZoom, 1));
  MirrorSheet(mirrored);
}
