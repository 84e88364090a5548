// Plane refills: the document as the fill engine sees it (adapted rather than derived: the
// document answers several of these names with other return types), and the refill of one plane, of the
// planes of a layer and of all planes.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/KyraxDoc.h"
#include "engines/fill/PlaneBuild.h"
#include "engines/fill/PlaneFillDocument.h"
#include "model/Pour.h"
#include "model/TextArray.h"

namespace {

class DocPlaneFill : public IPlaneFillDocument {
 public:
  DocPlaneFill(CKyraxDoc& doc, const CPour& plane) : m_doc(doc), m_plane(plane) {}

  CNetArray& GetNetList() override { return m_doc.GetNetList(); }
  const CPadStackArray& GetPadStacks() const override { return m_doc.GetPadStacks(); }
  std::vector<std::unique_ptr<CPour>>& GetPlanes() override { return m_doc.GetPlanes(); }
  const CTextArray* GetTexts() const override { return m_doc.m_pTexts.get(); }
  const CKyraxFont* GetFont() const override { return m_doc.m_pFont.get(); }
  int GetNetGroupMinSpace(int group) const override { return m_doc.GetNetGroupMinSpace(group); }
  void ClearMessageLines() override { m_doc.ClearMessageLines(); }
  void SetStatusPaneText(const std::string& text) override { m_doc.SetStatusText(text); }
  void SetTool(unsigned tool) override {
    // The seed the fill asks to move is this plane's, whichever plane was current or parked: the tool acts on it.
    if (tool == kToolMoveSeed) {
      const auto& planes = m_doc.GetPlanes();
      const auto at = std::find_if(planes.begin(), planes.end(), [this](const auto& p) { return p.get() == &m_plane; });
      if (at != planes.end()) m_doc.SetCurPlane(static_cast<int>(at - planes.begin()));
    }
    m_doc.SetTool(tool);
  }
  void RedrawAllViews() override {
    m_doc.m_bRebuildBackBuffer = true;
    m_doc.UpdateAllViews(0);
  }

 private:
  static constexpr unsigned kToolMoveSeed = 32945;
  CKyraxDoc& m_doc;
  const CPour& m_plane;
};

// The engine computes the whole fill in its constructor; the run only lives that long.
class DocPlaneFillRun : public PlaneFillRun {
 public:
  DocPlaneFillRun(CKyraxDoc& doc, CPour& plane) : m_fillDoc(doc, plane), m_build(&m_fillDoc, &plane) {}
  bool WasCancelled() const { return m_build.WasCancelled(); }

 private:
  DocPlaneFill m_fillDoc;
  CPlaneBuild m_build;
};

}  // namespace

bool CKyraxDoc::RefillPlane(int index) {
  // A refill asked for while a fill runs (from its progress dialog) would pull the plane list
  // from under it: refused. The slot is taken before the engine starts.
  if (index < 0 || index >= static_cast<int>(m_pPlanes.size()) || !m_pPlanes[static_cast<size_t>(index)] ||
      m_pPlaneBuild)
    return false;
  CPour& plane = *m_pPlanes[static_cast<size_t>(index)];
  m_pPlaneBuild = std::make_unique<PlaneFillRun>();
  auto run = std::make_unique<DocPlaneFillRun>(*this, plane);
  const bool cancelled = run->WasCancelled();
  m_pPlaneBuild.reset();
  // A cancelled fill is dropped whole: half a plane must never reach a film.
  if (cancelled) plane.ClearFill();
  m_bRebuildBackBuffer = true;
  UpdateAllViews(0);
  return !plane.GetFilledPolygons().empty() || !plane.GetHatchLines().empty();
}

void CKyraxDoc::RefillPlanesOnLayer(int layer) {
  if (m_bRefillBusy) return;
  m_bRefillBusy = true;
  if (layer < 1) layer = GetCurLayer();
  for (size_t i = 0; i < m_pPlanes.size(); ++i) {
    if (m_pPlanes[i]->GetLayer() == layer) RefillPlane(static_cast<int>(i));
  }
  m_bRefillBusy = false;
}

void CKyraxDoc::RefillPlanesOver(const std::vector<CRect>& areas) {
  if (m_bRefillBusy || areas.empty()) return;
  m_bRefillBusy = true;
  for (size_t i = 0; i < m_pPlanes.size(); ++i) {
    const CPour& plane = *m_pPlanes[i];
    // The plane keeps its clearance around copper that reaches up to the area's edge.
    const int32_t margin = std::max<int32_t>(plane.GetMinSpace(), 0) + 100000;
    const bool touched = std::any_of(areas.begin(), areas.end(), [&](CRect area) {
      area.NormalizeRect();
      area.InflateRect(margin, margin);
      CRect common;
      return common.IntersectRect(area, plane.GetOutlineRect());
    });
    if (touched) RefillPlane(static_cast<int>(i));
  }
  m_bRefillBusy = false;
}

void CKyraxDoc::RefillAllPlanes() {
  if (m_bRefillBusy) return;
  m_bRefillBusy = true;
  for (size_t i = 0; i < m_pPlanes.size(); ++i) RefillPlane(static_cast<int>(i));
  m_bRefillBusy = false;
}
