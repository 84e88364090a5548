#include "view/PaneModels.h"

#include <algorithm>

#include "core/CommandIds.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"
#include "nets/NetErrorRec.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"

namespace {

std::string TrimLeft(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a);
}

}  // namespace

int CBottomView::GetMode() const { return doc_.m_pNets->GetErrorCount() > 0 ? 2 : 1; }

int CBottomView::GetRowCount() const {
  return GetMode() == 2 ? doc_.m_pNets->GetErrorCount() : static_cast<int>(doc_.m_aBottomLines.size());
}

const std::vector<std::string>& CBottomView::GetTitles() {
  static const std::vector<std::string> titles = {"Nr", "Layer", "Net", "Object", "X:", "Y:", "Net", "Object", "X:", "Y"};
  return titles;
}

std::vector<std::string> CBottomView::GetRow(int row) const {
  if (row < 0 || row >= GetRowCount()) return {};
  if (GetMode() == 1) return {doc_.m_aBottomLines[static_cast<size_t>(row)]};
  const CNetErrorRec& e = doc_.m_pNets->GetError(row);
  const int u = doc_.m_nUnits;
  return {std::to_string(row + 1),
          TrimLeft(doc_.m_pLayers->GetLayerName(e.layer)),
          doc_.m_pNets->GetNetName(e.netA),
          e.objectA,
          FormatLength(u, e.posA.x),
          FormatLength(u, e.posA.y),
          doc_.m_pNets->GetNetName(e.netB),
          e.objectB,
          FormatLength(u, e.posB.x),
          FormatLength(u, e.posB.y)};
}

bool CBottomView::OnClickLine(int line) {
  m_nCurRow = line - 1;
  if (GetMode() != 2) return false;
  m_nCurRow = std::max(std::min(m_nCurRow, GetRowCount() - 1), 0);
  return GoToError();
}

bool CBottomView::GoToError() {
  if (GetMode() != 2 || !doc_.m_bShowBottomPane) return false;
  if (m_nCurRow < 0 || m_nCurRow >= doc_.m_pNets->GetErrorCount()) return false;
  const CNetErrorRec e = doc_.m_pNets->GetError(m_nCurRow);  // a copy: the tool change may touch the list
  doc_.SetTool(ID_TRACKS_EDIT);
  doc_.SetCurLayer(e.layer);
  doc_.m_pNets->SetCurNet(e.netA);
  doc_.m_ptCursor = e.posA;
  if (doc_.m_nZoom > 4000) doc_.SetZoom(4000);
  doc_.CenterOnCursor();
  doc_.UpdateAllViews(ID_VIEW_REDRAW);
  return true;
}

int CLeftPane::GetRowCount() const { return doc_.GetComponentCount(); }

std::string CLeftPane::GetRow(int row) const {
  if (row < 0 || row >= GetRowCount()) return {};
  return doc_.GetComponentReference(row);
}

bool CLeftPane::OnClickRow(int row) {
  if (row < 0 || row >= GetRowCount()) return false;
  const CPoint pos = doc_.GetComponentPlacement(row).pos;
  doc_.SelectAll(false);
  doc_.m_pComponents->GetComponent(row)->SetSelected(true);
  doc_.m_ptCursor = pos;
  doc_.CenterOnCursor();
  doc_.UpdateAllViews(ID_VIEW_REDRAW);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Mini view

int64_t CMiniView::Scale(int64_t boardW, int64_t boardH, int clientW, int clientH, bool heightToo) {
  // length / s <= limit  <=>  s >= length / (limit + 1) + 1
  auto fit = [](int64_t length, int64_t limit) { return length <= limit ? 1 : length / (limit + 1) + 1; };
  int64_t s = std::max<int64_t>(100, fit(boardW, std::max(clientW, 0)));
  if (heightToo) s = std::max(s, fit(boardH, std::max(clientH, 0)));
  return s;
}

int CMiniView::WantedHeight(int clientW) const {
  if (clientW < kMinSize) return kMinSize;
  const int64_t s = Scale(doc_.GetBoardWidth(), doc_.GetBoardHeight(), clientW, 0, false);
  return static_cast<int>(std::clamp<int64_t>(doc_.GetBoardHeight() / s, kMinSize, 100000));
}

bool CMiniView::Paint(RasterSurface& surface, int boardViewW, int boardViewH) const {
  const int w = surface.Width(), h = surface.Height();
  if (w < kMinSize || h < kMinSize) return false;
  const int64_t s = Scale(doc_.GetBoardWidth(), doc_.GetBoardHeight(), w, h, false);
  RasterDC dc(surface);
  dc.FillSolidRect(CRect(0, 0, static_cast<int>(doc_.GetBoardWidth() / s), static_cast<int>(doc_.GetBoardHeight() / s)),
                   kBoardColor);
  const int left = static_cast<int>(-int64_t{doc_.m_ptScroll.x} / s);
  const int top = static_cast<int>(-int64_t{doc_.m_ptScroll.y} / s);
  const double f = static_cast<double>(doc_.m_nZoom) / static_cast<double>(s);
  const int64_t vw = static_cast<int64_t>(boardViewW * f), vh = static_cast<int64_t>(boardViewH * f);
  dc.FillSolidRect(CRect(left, top, ClampToInt32(left + vw), ClampToInt32(top + vh)), kWindowColor);
  const CNetArray& nets = *doc_.m_pNets;
  for (int n = 0; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    for (const CmpPadRec& pin : net.GetPins())
      surface.SetPixelRaw(static_cast<int>(pin.x / s), static_cast<int>(pin.y / s), 0xFFFFFF);
    for (int i = 0; i < net.GetPointCount(); ++i) {
      if (net.GetPointPadStack(i) < 0) continue;
      const CPoint p = net.GetPointPos(i);
      surface.SetPixelRaw(static_cast<int>(p.x / s), static_cast<int>(p.y / s), 0xFFFFFF);
    }
  }
  return true;
}

bool CMiniView::OnButtonUp(CPoint down, CPoint up, int clientW, int clientH) {
  if (clientW < kMinSize || clientH < kMinSize) return false;
  const int64_t s = Scale(doc_.GetBoardWidth(), doc_.GetBoardHeight(), clientW, clientH, true);
  int64_t tx = up.x * s, ty = up.y * s;
  if (std::abs(down.x - up.x) > kDragSlop && std::abs(down.y - up.y) > kDragSlop) {
    const int64_t l = std::min(down.x, up.x) * s, r = std::max(down.x, up.x) * s;
    const int64_t t = std::min(down.y, up.y) * s, b = std::max(down.y, up.y) * s;
    doc_.SetZoom(ClampToInt32(std::max(r - l, b - t) / 1000));
    tx = l + (r - l) / 2;
    ty = t + (b - t) / 2;
  }
  doc_.CenterOn(ClampToInt32(tx), ClampToInt32(ty));
  return true;
}
