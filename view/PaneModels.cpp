#include "view/PaneModels.h"

#include <algorithm>

#include "core/CommandIds.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"
#include "nets/NetErrorRec.h"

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
