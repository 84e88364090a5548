// The component list's part of the design file.
#include <utility>

#include "core/DesignVersions.h"
#include "core/Units.h"
#include "model/ComponentArray.h"
#include "model/DocServices.h"
#include "model/ShapeLib.h"
#include "platform/Archive.h"
#include "platform/Text.h"

namespace {

CPoint OldPoint(CPoint p) { return {OldCoordToUnits(p.x), OldCoordToUnits(p.y)}; }

}  // namespace

void CComponentArray::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    for (int32_t w : m_textWidths) ar.WriteInt32(w);
    for (int32_t h : m_textHeights) ar.WriteInt32(h);
    for (int32_t r : m_reserved) ar.WriteInt32(r);
    ar.WriteObjectArray(m_components);
    return;
  }

  // A list without a document reads the current form.
  const int version = m_pDoc ? m_pDoc->GetLoadedVersion() : kDesignVersionCurrent;
  // Everything is read into locals first, so a broken list leaves this one as it was.
  std::array<int32_t, 3> widths{};
  std::array<int32_t, 3> heights{};
  std::array<int32_t, 6> reserved{};
  for (int32_t& w : widths) w = ar.ReadInt32();
  for (int32_t& h : heights) h = ar.ReadInt32();
  for (int32_t& r : reserved) r = ar.ReadInt32();
  std::vector<std::unique_ptr<CComponent>> components;
  ar.ReadObjectArray(components, CComponent::GetClass());

  if (version < kDesignVersionUnits) {
    for (int32_t& w : widths) w = OldCoordToUnits(w);
    for (int32_t& h : heights) h = OldCoordToUnits(h);
    for (auto& c : components) {
      const CPoint pos = OldPoint(c->GetPosition());
      c->SetPosition(pos.x, pos.y);
      for (int k = 0; k < CComponent::kTextKinds; ++k) c->SetTextPos(k, OldPoint(c->GetTextPos(k)));
    }
  }

  if (version < kDesignVersionLibraryFirst) {
    if (!m_pDoc) ar.Fail("a design library follows the components, but there is no document to hold it");
    // The library keeps its stored shape order, whatever name it was stored under: the
    // components index its shapes as stored.
    CShapeLib& lib = m_pDoc->GetCacheLibrary();
    lib.SetDesignLibrary(true);
    lib.Serialize(ar);
    lib.SetName(CShapeLib::kCacheName);
  }

  std::vector<std::string> repairs;
  if (m_pDoc) {
    // A shape index past the library would give the component whatever shape is added there
    // next; it gets none instead.
    const int shapeCount = m_pDoc->GetCacheLibrary().GetShapeCount();
    int bad = 0;
    for (auto& c : components) {
      const int s = c->GetShapeIndex();
      if (s < -1 || s >= shapeCount) {
        c->SetShapeIndex(-1);
        ++bad;
      }
    }
    if (bad > 0) {
      repairs.push_back(StrFormat("%d components referred to a shape past the design's library of %d shapes; they now have no shape.",
                                  bad, shapeCount));
    }
  }

  m_textWidths = widths;
  m_textHeights = heights;
  m_reserved = reserved;
  m_components = std::move(components);
  m_loadRepairs = std::move(repairs);
  // Tool state named components of the old list.
  m_nSelCount = 0;
  m_nCurComp = 0;
  m_nHeldText = -1;
  m_nLastHit = -1;
  m_hitOrder.clear();
  m_hitAreas.clear();
  BuildNextRefList();
}
