// The plane fill engine working on the document: the document seen through IPlaneFillDocument,
// and the synchronous refill of one plane.
#include <memory>

#include "document/KyraxDoc.h"
#include "engines/fill/PlaneBuild.h"
#include "engines/fill/PlaneFillDocument.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"

namespace {

// CKyraxDoc answers most of these under the same names with other return types (the font by
// reference), so it is adapted rather than derived.
class DocPlaneFill final : public IPlaneFillDocument {
 public:
  explicit DocPlaneFill(CKyraxDoc& doc) : m_doc(doc) {}

  CNetArray& GetNetList() override { return m_doc.GetNetList(); }
  const CPadStackArray& GetPadStacks() const override { return m_doc.GetPadStacks(); }
  std::vector<std::unique_ptr<CPour>>& GetPlanes() override { return m_doc.GetPlanes(); }
  const CTextArray* GetTexts() const override { return m_doc.m_pTexts.get(); }
  const CKyraxFont* GetFont() const override { return m_doc.m_pFont.get(); }
  int GetNetGroupMinSpace(int group) const override { return m_doc.GetNetGroupMinSpace(group); }
  void ClearMessageLines() override { m_doc.ClearMessageLines(); }
  void SetStatusPaneText(const std::string& text) override { m_doc.SetStatusText(text); }
  void SetTool(unsigned tool) override { m_doc.SetTool(tool); }
  void RedrawAllViews() override { m_doc.UpdateAllViews(0); }

 private:
  CKyraxDoc& m_doc;
};

}  // namespace

bool CKyraxDoc::RefillPlane(int index) {
  if (index < 0 || index >= static_cast<int>(m_pPlanes.size()) || !m_pPlanes[static_cast<size_t>(index)]) return false;
  CPour& plane = *m_pPlanes[static_cast<size_t>(index)];
  DocPlaneFill fillDoc(*this);
  m_bRefillBusy = true;
  bool cancelled = false;
  {
    CPlaneBuild build(&fillDoc, &plane);
    cancelled = build.WasCancelled();
  }
  m_bRefillBusy = false;
  // A cancelled fill is dropped whole: half a plane must never reach a film.
  if (cancelled) plane.ClearFill();
  UpdateAllViews(0);
  return !plane.GetFilledPolygons().empty() || !plane.GetHatchLines().empty();
}
