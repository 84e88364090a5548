// The board drawn into a device context: the full drawing of the back buffer, the overlay of the
// selection, the ratsnests, the pad at the cursor, the inverting band and zoom rectangles and the
// grid-origin mark. Every object class culls against the clip rectangle it is handed (units).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/BoardLayers.h"
#include "core/Placement.h"
#include "core/ScreenMap.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"

namespace {

constexpr int kClipMargin = 254000;       // 0.1 inch around the visible area
constexpr int kCrossMarkSize = 125000;    // 1.25 mm
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kZoomRectColor = 0x00FF00;

// Each side is moved out in 64 bits and clamped to int32, so a rectangle near the int limits stays
// at the limit instead of wrapping: a left of INT_MIN + 100 grown by 254000 becomes INT_MIN.
CRect Grow(const CRect& r, int margin) {
  return CRect(ClampToInt32(int64_t{r.left} - margin), ClampToInt32(int64_t{r.top} - margin),
               ClampToInt32(int64_t{r.right} + margin), ClampToInt32(int64_t{r.bottom} + margin));
}

// The band and zoom rectangles: four inverted lines, corner to corner.
void DrawInvertedRect(DrawContext& dc, const ScreenMap& map, const CRect& r) {
  // R2_NOT inverts the pixels under each line whatever the pen's colour, so drawing the same
  // rectangle a second time wipes it out; the caller's mode is put back at the end.
  const int old = dc.SetROP2(R2_NOT);
  // Only two corners are mapped: the other two are made of their coordinates, so the rectangle
  // stays upright on the screen.
  const CPoint a = map.ToScreen(CPoint(r.left, r.top));
  const CPoint b = map.ToScreen(CPoint(r.right, r.bottom));
  dc.MoveTo(a.x, a.y);
  dc.LineTo(b.x, a.y);
  dc.LineTo(b.x, b.y);
  dc.LineTo(a.x, b.y);
  dc.LineTo(a.x, a.y);
  dc.SetROP2(old);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The full drawing

bool CKyraxDoc::Draw(DrawContext& dc) {
  m_bPrinting = false;
  // The pens are rebuilt when the zoom differs from the one they were made for (m_nPenZoom, set at
  // the end of this drawing) or when something has marked them dirty.
  if (m_nPenZoom != m_nZoom) m_bPensDirty = true;
  if (m_bPensDirty) CreatePens(0, m_nZoom);
  const ScreenMap map(m_ptScroll, m_nZoom);
  m_pCacheLib->SetScale(map.Zoom());

  // The tools selected before drawing are kept here and selected again once the drill holes are
  // drawn.
  const DcBrush oldBrush = dc.SelectBrush(m_apLayerBrush[0][0]);
  const DcPen oldPen = dc.SelectPen(m_apLayerPen[0][0]);
  // The board outline is drawn before the draw mode is set, so it uses the mode the context
  // already had; the layers below use m_nDrawMode.
  DrawBoardOutline(dc, m_ptScroll.x, m_ptScroll.y, m_nZoom, 0);
  const int oldRop = dc.SetROP2(m_nDrawMode);

  const CPoint gridOrigin(m_nGridOriginX, m_nGridOriginY);
  const CRect client(0, 0, m_nClientWidth, m_nClientHeight);
  // Grid display mode 2 draws the grid under the layers; mode 1 draws it over them further down.
  if (m_pGrids->GetCurDisplayMode() == 2) m_pGrids->Draw(dc, map, gridOrigin, client);
  const CRect clip = Grow(GetVisibleRect(), kClipMargin);

  const COutputRec* rec = m_pDisplaySets->GetCurRecord();
  // A set's mirror changed elsewhere (its editor) is taken up here, but never while the tool holds an edit: ending it
  // inside a paint could ask questions there; the board turns at the first drawing after the edit has ended.
  if (rec && !IsMirrorStateHeld() && IsAtRest() && IsMirrorView() != rec->GetMirrored())
    MirrorBoardTo(rec->GetMirrored());
  // Every layer is hidden, and then only the record's layers are shown as the loop reaches them:
  // without a record no layer is visible, so the drill holes and the component texts are skipped
  // as well.
  if (rec) m_pLayers->SetWorkLayer(rec->m_nWorkLayer);
  for (int layer = 0; layer < kLayerCount; ++layer) m_pLayers->SetLayerVisible(layer, false);

  const bool twoNets = m_pNets->GetSize() >= 2;
  const int compCount = m_pComponents->GetSize();
  // Without a display-set record the non-plated-hole mode is 0.
  const int npth = rec ? rec->GetNpthMode() : 0;
  // The components that meet the clip, found once for all layers.
  std::vector<const CComponent*> unselectedInClip;
  for (int n = 0; n < compCount; ++n) {
    const CComponent* c = m_pComponents->GetComponent(n);
    // Selected components are left out here: the overlay draws them.
    if (c && !c->IsSelected() && m_pComponents->IntersectsRect(n, clip)) unselectedInClip.push_back(c);
  }

  // The record's order is the drawing order, so a later layer is drawn over an earlier one;
  // entries at 0 or at kLayerCount and above are skipped.
  const std::vector<int> order = rec ? rec->GetLayers() : std::vector<int>{};
  for (int layer : order) {
    if (layer <= 0 || layer >= kLayerCount) continue;
    m_pLayers->SetLayerVisible(layer, true);
    // The current plane is drawn in colour table 1 even when it is selected; other selected planes
    // are skipped here and drawn by DrawSelectedPlanes.
    for (size_t i = 0; i < m_pPlanes.size(); ++i) {
      const CPour& plane = *m_pPlanes[i];
      if (plane.GetLayer() != layer) continue;
      if (static_cast<int>(i) == m_nCurPlane) {
        plane.Draw(dc, map, m_aColors[1][layer]);
      } else if (!plane.IsSelected()) {
        plane.Draw(dc, map, m_aColors[0][layer]);
      }
    }
    m_pComponents->DrawOutlines(dc, layer, clip, 0, false);
    // Copper layers take their tracks from the nets, and all other layers take their line records.
    if (IsCopperLayer(layer)) {
      m_pNets->DrawTracks(dc, layer, clip);
    } else {
      m_pLines->DrawLayer(dc, layer, clip);
    }
    m_pTexts->DrawLayer(dc, *this, layer);
    // Layers 27 and above get no vias or pads, and neither does the drill layer inside this loop:
    // its holes are drawn after the loop.
    if (layer < 27 && layer != kDrillLayer) {
      m_pNets->DrawVias(dc, layer, clip, false, npth);
      if (layer > 16) {
        // Pads of a non-copper layer take the tools the caller selects: that layer's own.
        dc.SelectBrush(m_apLayerBrush[0][layer]);
        dc.SelectPen(m_apLayerPen[0][layer]);
      }
      for (const CComponent* c : unselectedInClip) {
        if (layer > 16) {
          c->DrawPadsNonCopper(dc, *this, layer);
        } else if (twoNets) {
          c->DrawCopperPads(dc, *this, layer, false);
        } else {
          c->DrawPads(dc, *this, layer, false, npth);
        }
      }
    }
  }
  // The holes are painted in plain copy mode, so they cover the merged colours under them.
  dc.SetROP2(R2_COPYPEN);

  if (m_pLayers->IsLayerVisible(kDrillLayer)) {
    dc.SelectBrush(m_apLayerBrush[0][kDrillLayer]);
    dc.SelectPen(m_apLayerPen[0][kDrillLayer]);
    // A hole percent index other than 0 scales the holes by the record's percent, down to its
    // minimum diameter; index 0 draws the drill layer as vias and pads.
    if (rec && rec->GetHolePercentIndex() != 0) {
      const int percent = rec->GetHolePercent();
      const int minimum = rec->GetHoleMinDia();
      m_pNets->DrawViaHoles(dc, this, percent, minimum, npth);
      for (const CComponent* c : unselectedInClip) c->DrawDrillHoles(dc, *this, percent, minimum, npth);
    } else {
      m_pNets->DrawVias(dc, kDrillLayer, clip, false, npth);
      for (const CComponent* c : unselectedInClip) c->DrawPads(dc, *this, kDrillLayer, false, npth);
    }
  }
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);

  // The grid origin plus the scroll is summed in 64 bits and clamped to an int, and DrawCrossMark
  // divides it by the zoom.
  DrawCrossMark(dc, ClampToInt32(int64_t{m_nGridOriginX} + m_ptScroll.x),
                ClampToInt32(int64_t{m_nGridOriginY} + m_ptScroll.y), m_nZoom, kWhite);

  if (rec) {
    // The record counts the kinds from 1 (0 hides them); the component list from 0.
    const bool kinds[4] = {false, rec->GetShowReference(), rec->GetShowType(), rec->GetShowShape()};
    for (int kind = 1; kind <= 3; ++kind) {
      if (!kinds[kind]) continue;
      for (int side : {kTopSilkLayer, kBottomSilkLayer}) {
        // Component texts are drawn only on a silk side that the record made visible.
        if (m_pLayers->IsLayerVisible(side)) m_pComponents->DrawTexts(dc, side, clip, kind - 1, false);
      }
    }
  }
  // What is selected may be carried about: its pad texts and marks go with it in the overlay.
  if (m_nPinInfoMode > 0) {
    m_pComponents->DrawPadInfo(dc, SelectionPass::kUnselected);
    m_pNets->DrawPadInfo(dc, SelectionPass::kUnselected);
  }
  if (IsShowCompRefNames()) m_pComponents->DrawReferences(dc, SelectionPass::kUnselected);
  if (m_bSubnetMark) m_pNets->DrawUnconnectedPins(dc, clip, SelectionPass::kUnselected, ComponentSelected());
  // The mode set before the layers ends here, so the grid in mode 1, the swap tool and the
  // ratsnests are drawn in the caller's mode.
  dc.SetROP2(oldRop);

  if (m_pGrids->GetCurDisplayMode() == 1) m_pGrids->Draw(dc, map, gridOrigin, client);
  if (m_pSwap) {
    m_pSwap->Draw(dc);
    if (m_pSwap->GetChosenComponent() >= 0) m_pNets->DrawCompRatsLines(dc, m_pSwap->GetChosenComponent());
  }
  // Each component whose ratsnest flag is on gets its rat lines, selected or not.
  for (int n = 0; n < compCount; ++n) {
    const CComponent* c = m_pComponents->GetComponent(n);
    if (c && c->IsShowRatsnest()) m_pNets->DrawCompRatsLines(dc, n);
  }
  // The zoom these pens were made for; the next drawing compares it with the zoom at that time.
  m_nPenZoom = m_nZoom;
  return true;
}

void CKyraxDoc::DrawBoardOutline(DrawContext& dc, int offsetX, int offsetY, int zoom, int table) {
  // An outline of fewer than 5 points, or a colour table out of range, draws nothing; the fill is
  // entry 0 of the table, and the pen is the one already selected.
  if (m_aBoardOutline.size() < 5 || table < 0 || table >= kColorTables) return;
  const ScreenMap map(CPoint(offsetX, offsetY), zoom);
  // Every point is kept: an outline longer than any fixed buffer is drawn whole.
  std::vector<CPoint> pts;
  pts.reserve(m_aBoardOutline.size());
  for (const CLineRec& rec : m_aBoardOutline) pts.push_back(map.ToScreen(rec.GetPoint()));
  const DcBrush old = dc.SelectBrush(DcBrush::SolidBrush(m_aColors[table][0]));
  dc.Polygon(pts.data(), static_cast<int>(pts.size()));
  dc.SelectBrush(old);
}

void CKyraxDoc::DrawCrossMark(DrawContext& dc, int x, int y, int zoom, COLORREF color) {
  // The zoom is kept at 1 or more so the divisions below never divide by 0.
  zoom = std::max(zoom, 1);
  // The mark is skipped once 1.25 mm shrinks below one pixel: at zoom 200000, 125000 / 200000
  // gives 0; otherwise it is a ring of fixed pixel size with a cross, whatever the zoom.
  if (kCrossMarkSize / zoom < 1) return;
  const int cx = x / zoom;
  const int cy = y / zoom;
  const DcPen oldPen = dc.SelectPen(DcPen{PS_SOLID, 1, color});
  const DcBrush oldBrush = dc.SelectBrush(DcBrush::NullBrush());
  dc.Ellipse(cx - 4, cy - 4, cx + 4, cy + 4);
  dc.MoveTo(cx - 8, cy);
  dc.LineTo(cx + 8, cy);
  dc.MoveTo(cx, cy - 8);
  dc.LineTo(cx, cy + 8);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

// ---------------------------------------------------------------------------------------------
// Overlays

void CKyraxDoc::DrawSelectedPlanes(DrawContext& dc) {
  const ScreenMap map(m_ptScroll, m_nZoom);
  for (const auto& plane : m_pPlanes) {
    if (plane->IsSelected()) plane->Draw(dc, map, GetLayerColor(1, plane->GetLayer()));
  }
}

void CKyraxDoc::DrawSelected(DrawContext& dc) {
  if (m_nTool == kToolMoveCompText) return;
  if (m_bPensDirty) CreatePens(0, m_nZoom);
  DcStateSaver saved(dc);
  // The overlay clips to the visible area itself, without the margin the full drawing adds.
  const CRect clip = GetVisibleRect();
  dc.SetROP2(m_nDrawMode);

  DrawSelectedPlanes(dc);
  for (int layer = 1; layer < kLayerCount; ++layer) m_pComponents->DrawOutlines(dc, layer, clip, 1, true);
  m_pLines->DrawSelected(dc, clip);
  m_pTexts->DrawSelected(dc, *this);
  m_pNets->DrawSelection(dc, clip);

  const COutputRec* rec = m_pDisplaySets->GetCurRecord();
  const int npth = rec ? rec->GetNpthMode() : 0;
  std::vector<const CComponent*> selectedInClip;
  for (int n = 0; n < m_pComponents->GetSize(); ++n) {
    const CComponent* c = m_pComponents->GetComponent(n);
    if (c && c->IsSelected() && m_pComponents->IntersectsRect(n, clip)) selectedInClip.push_back(c);
  }
  if (rec) {
    // Only the first 27 slot positions are visited here.
    for (int slot = 0; slot < 27; ++slot) {
      // A slot holding 0, a layer out of range or the drill layer is skipped; the drill layer
      // follows the loop.
      const int layer = rec->m_aLayers[static_cast<size_t>(slot)];
      if (layer <= 0 || layer >= kLayerCount || layer == kDrillLayer) continue;
      dc.SelectBrush(GetLayerBrush(1, layer));
      dc.SelectPen(GetLayerPen(1, layer));
      m_pNets->DrawSelectedVias(dc, layer, clip, npth);
      for (const CComponent* c : selectedInClip) {
        if (layer > 16) {
          dc.SelectBrush(GetLayerBrush(1, layer));
          dc.SelectPen(GetLayerPen(1, layer));
          c->DrawPadsNonCopper(dc, *this, layer);
        } else {
          c->DrawPads(dc, *this, layer, true, npth);
        }
      }
    }
  }
  dc.SetROP2(R2_COPYPEN);
  if (m_pLayers->IsLayerVisible(kDrillLayer)) {
    dc.SelectBrush(GetLayerBrush(1, kDrillLayer));
    dc.SelectPen(GetLayerPen(1, kDrillLayer));
    m_pNets->DrawSelectedVias(dc, kDrillLayer, clip, npth);
    for (const CComponent* c : selectedInClip) c->DrawPadsNonCopper(dc, *this, kDrillLayer);
  }
  if (rec) {
    const bool kinds[4] = {false, rec->GetShowReference(), rec->GetShowType(), rec->GetShowShape()};
    for (int kind = 1; kind <= 3; ++kind) {
      if (!kinds[kind]) continue;
      // Unlike the full drawing, the selected components' texts are drawn on both silk sides
      // whether those layers are visible or not.
      for (int side : {kTopSilkLayer, kBottomSilkLayer}) m_pComponents->DrawTexts(dc, side, clip, kind - 1, true);
    }
  }
  if (m_nPinInfoMode > 0) {
    // The pin font is selected only for the pad information of the overlay and is put back right
    // after it.
    const DcFont oldFont = dc.SelectFont(m_pPinFont);
    m_pComponents->DrawPadInfo(dc, SelectionPass::kSelected);
    m_pNets->DrawPadInfo(dc, SelectionPass::kSelected);
    dc.SelectFont(oldFont);
  }
  if (IsShowCompRefNames()) m_pComponents->DrawReferences(dc, SelectionPass::kSelected);
  if (m_bSubnetMark) m_pNets->DrawUnconnectedPins(dc, clip, SelectionPass::kSelected, ComponentSelected());
}

std::function<bool(int)> CKyraxDoc::ComponentSelected() const {
  // The function captures this, so it must not be called after the document is gone.
  return [this](int component) { return m_pComponents->IsSelected(component); };
}

void CKyraxDoc::DrawRatsnest(DrawContext& dc) {
  const int net = m_pNets->GetCurNetIndex();
  // A current net index below 1 gives no ratsnest.
  if (net < 1) return;
  m_pNets->DrawRatsnest(dc, net, GetVisibleRect());
}

void CKyraxDoc::DrawOtherRatsnests(DrawContext& dc) { m_pNets->DrawOtherRatsnests(dc); }

void CKyraxDoc::DrawCurNetRatsnest(DrawContext& dc) { m_pNets->DrawCurNetRatsnest(dc, GetVisibleRect()); }

void CKyraxDoc::DrawPadAtCursor(DrawContext& dc, bool solid, bool highlight) {
  const CPadStackArray& stacks = m_pCacheLib->GetPadStacks();
  const int s = stacks.GetDefaultPadStack(m_nPadComboMode);
  // The cursor's board position is converted to pixels and combined with the pad rotation, and the
  // shared zoom is kept at 1 or more.
  const Placement at{BoardToPixel(m_ptCursor), m_nPadRotation, false};
  const int zoom = std::max(m_nZoom, 1);
  const int work = GetCurLayer();
  // Unsolid, the pad and its hole are inverted, so a second call at the same place wipes them out
  // again.
  if (!solid) {
    const int old = dc.SetROP2(R2_NOT);
    stacks.DrawPad(dc, s, work, at, zoom);
    stacks.DrawPad(dc, s, kDrillLayer, at, zoom);
    dc.SetROP2(old);
    return;
  }
  const int set = highlight ? 1 : 0;
  // A work layer of 2 takes layer 2's colours; every other work layer takes those of layer 1.
  const int copper = work == 2 ? 2 : 1;
  const DcBrush oldBrush = dc.SelectBrush(DcBrush::SolidBrush(GetLayerColor(set, copper)));
  const DcPen oldPen = dc.SelectPen(GetLayerPen(set, copper));
  stacks.DrawPad(dc, s, work, at, zoom);
  // The hole is drawn after the pad, in the drill layer's colour, so it lies on top of the pad.
  dc.SelectBrush(DcBrush::SolidBrush(GetLayerColor(set, kDrillLayer)));
  dc.SelectPen(GetLayerPen(set, kDrillLayer));
  stacks.DrawPad(dc, s, kDrillLayer, at, zoom);
  dc.SelectBrush(oldBrush);
  dc.SelectPen(oldPen);
}

CRect CKyraxDoc::GetPadCursorRect() const {
  // These are the bounds of the work-layer pad with the same padstack, position, rotation and zoom
  // that DrawPadAtCursor uses.
  const CPoint px = BoardToPixel(m_ptCursor);
  return m_pCacheLib->GetPadStacks().GetDefaultPadBounds(m_nPadComboMode, GetCurLayer(), px.x, px.y, m_nPadRotation,
                                                         std::max(m_nZoom, 1));
}

// The band is drawn with whatever pen the context holds.
void CKyraxDoc::DrawRubberBand(DrawContext& dc) { DrawInvertedRect(dc, ScreenMap(m_ptScroll, m_nZoom), m_rcBand); }

void CKyraxDoc::DrawZoomRect(DrawContext& dc) {
  // Under R2_NOT the pen's colour does not show: its dash style is what sets the zoom rectangle
  // apart from the band.
  const DcPen old = dc.SelectPen(DcPen{PS_DASH, 1, kZoomRectColor});
  DrawInvertedRect(dc, ScreenMap(m_ptScroll, m_nZoom), m_rcZoom);
  dc.SelectPen(old);
}
