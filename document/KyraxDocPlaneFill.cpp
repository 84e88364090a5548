// Plane refills: the document as the fill engine sees it (adapted rather than derived: the
// document answers several of these names with other return types), the fingerprint of what a fill
// is made from, and the refill of one plane, of the planes of a layer and of all planes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ScopedFlag.h"
#include "document/KyraxDoc.h"
#include "engines/fill/PlaneBuild.h"
#include "engines/fill/PlaneFillDocument.h"
#include "model/KyraxText.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/Pour.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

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
    if (tool == CPlaneBuild::kToolMoveSeed) {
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

// The fingerprint of a fill's inputs, field by field in the program's stable hash: the order of the fields counts, and
// each list and text is led by its length, so that no two different inputs run together into the same bytes.
class InputHash {
 public:
  void Add(uint64_t v) { m_hash.AddWord(v); }
  // A field of 32 bits as 4 bytes, lowest first: the hash takes a byte at a time, and the points of every net and of
  // the fills are most of what it is given.
  void Add32(uint32_t v) {
    const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    m_hash.Add(std::string_view(bytes, sizeof bytes));
  }
  void AddInt(int32_t v) { Add32(static_cast<uint32_t>(v)); }
  void Add(CPoint p) {
    AddInt(p.x);
    AddInt(p.y);
  }
  void Add(const CRect& r) {
    AddInt(r.left);
    AddInt(r.top);
    AddInt(r.right);
    AddInt(r.bottom);
  }
  void Add(const std::string& s) {
    Add(s.size());
    m_hash.Add(s);
  }
  void AddBytes(const uint8_t* bytes, size_t count) {
    Add(count);
    m_hash.Add(std::string_view(reinterpret_cast<const char*>(bytes), count));
  }
  void Add(const std::vector<CPoint>& points) {
    Add(points.size());
    for (const CPoint& p : points) Add(p);
  }
  uint64_t Value() const { return m_hash.Value(); }

 private:
  StableHasher64 m_hash;
};

// What the fill reads of a plane: its own settings and outline, and for an earlier plane also its
// fill. Selection and display mode change no copper.
void AddPlane(InputHash& h, const CPour& plane, bool withFill) {
  h.AddInt(plane.GetNet());
  h.Add(plane.GetNetName());
  h.AddInt(plane.GetLayer());
  h.Add(plane.GetSeed());
  h.AddInt(plane.GetMinSpace());
  h.AddInt(plane.GetFillStyle());
  h.AddInt(plane.GetPenWidth());
  h.AddInt(plane.GetHatchGrid());
  h.AddInt(plane.GetHatchRotation());
  h.AddInt(plane.GetFlags() & ~(CPour::kFlagSelected | 3));
  h.Add(plane.GetOutline());
  if (!withFill) return;
  h.Add(plane.GetFilledPolygons().size());
  for (const std::vector<CPoint>& polygon : plane.GetFilledPolygons()) h.Add(polygon);
}

}  // namespace

uint64_t CKyraxDoc::PlaneFillInputs(int index) const { return FillInputs(index, true); }

uint64_t CKyraxDoc::FillInputs(int index, bool withPlane) const {
  // Everything DocPlaneFill hands the engine: the nets' copper and rules, the padstacks, the texts
  // and their font, the group clearances, this plane and the planes before it. Selection marks, the
  // ratsnest, sub-net numbers (counted from the copper, whenever the ratsnest is made) and the edit
  // cursors are left out: they change no copper.
  InputHash h;
  const CNetArray& nets = *m_pNets;
  h.AddInt(nets.GetSize());
  for (int n = 0; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    h.Add(net.GetName());
    h.AddInt(net.GetMinWidth());
    h.AddInt(net.GetMaxWidth());
    h.AddInt(net.GetMinSpace());
    h.AddInt(net.GetGroup());
    h.Add(net.GetBox());
    h.Add(net.GetPenTable().size());
    for (uint32_t w : net.GetPenTable()) h.Add(w);
    h.Add(net.GetPoints().size());
    for (const NetRec& p : net.GetPoints()) {
      h.Add32(p.flags & ~NetRec::kSelectedBit);
      h.Add32(uint32_t{p.attributes} << 16 | p.reserved1);
      h.AddInt(p.x);
      h.AddInt(p.y);
      h.Add32(p.reserved2);
    }
    h.Add(net.GetPins().size());
    for (const CmpPadRec& pin : net.GetPins()) {
      h.AddInt(pin.x);
      h.AddInt(pin.y);
      h.Add(uint64_t{pin.component} << 32 | uint64_t{pin.pad} << 16 | pin.padStack);
      h.AddInt(pin.rotation);
      h.Add(uint64_t{pin.mirrored} << 32 | pin.layerMask);
    }
  }
  const CPadStackArray& stacks = GetPadStacks();
  h.AddInt(stacks.GetCount());
  for (int s = 0; s < stacks.GetCount(); ++s) {
    const CPadStack& stack = *stacks.GetPadStack(s);
    h.AddInt(stack.GetFlags());
    h.Add(stack.GetName());
    const auto images = stack.GetPadImages();
    h.AddBytes(images.data(), images.size());
  }
  h.AddInt(m_pTexts ? m_pTexts->GetSize() : -1);
  for (int t = 0; m_pTexts && t < m_pTexts->GetSize(); ++t) {
    const CKyraxText& text = *m_pTexts->GetText(t);
    h.AddInt(text.GetFlags() & ~CKyraxText::kFlagSelected);
    h.AddInt(text.GetLayer());
    h.AddInt(text.GetWidth());
    h.AddInt(text.GetHeight());
    h.AddInt(text.GetAngle());
    h.Add(text.GetPos());
    h.Add(text.GetText());
  }
  h.Add(reinterpret_cast<uintptr_t>(m_pFont.get()));
  for (int space : m_aGroupMinSpace) h.AddInt(space);
  h.AddInt(index);
  for (int i = 0; i < (withPlane ? index + 1 : index) && i < static_cast<int>(m_pPlanes.size()); ++i) {
    if (m_pPlanes[static_cast<size_t>(i)]) AddPlane(h, *m_pPlanes[static_cast<size_t>(i)], i < index);
  }
  return h.Value();
}

bool CKyraxDoc::IsPlaneFillCurrent(int index) const {
  if (index < 0 || index >= static_cast<int>(m_pPlanes.size()) || !m_pPlanes[static_cast<size_t>(index)]) return false;
  const std::optional<uint64_t> madeFrom = m_pPlanes[static_cast<size_t>(index)]->GetFillInputs();
  return madeFrom && *madeFrom == PlaneFillInputs(index);
}

bool CKyraxDoc::RefillPlane(int index) {
  // A refill asked for while a fill runs (from its progress dialog) would pull the plane list
  // from under it: refused. The slot is taken before the engine starts.
  if (index < 0 || index >= static_cast<int>(m_pPlanes.size()) || !m_pPlanes[static_cast<size_t>(index)] ||
      m_pPlaneBuild)
    return false;
  CPour& plane = *m_pPlanes[static_cast<size_t>(index)];
  // The fill lets the program's events through: what they change around the plane meanwhile may be
  // missing from it.
  const uint64_t around = FillInputs(index, false);
  bool cancelled = false;
  {
    // The slot is given back also when the fill fails: a fill left "running" would hold every close and backup.
    struct Slot {
      std::unique_ptr<PlaneFillRun>& slot;
      ~Slot() { slot.reset(); }
    } slot{m_pPlaneBuild};
    m_pPlaneBuild = std::make_unique<PlaneFillRun>();
    auto run = std::make_unique<DocPlaneFillRun>(*this, plane);
    cancelled = run->WasCancelled();
  }
  // A cancelled fill is dropped whole: half a plane must never reach a film. A finished one notes
  // what it was made from, as the fill left it (the fill settles the plane's net and parameters),
  // unless the design around it changed while it ran: then it is not taken for current.
  if (cancelled)
    plane.ClearFill();
  else if (FillInputs(index, false) == around)
    plane.SetFillInputs(PlaneFillInputs(index));
  m_bRebuildBackBuffer = true;
  UpdateAllViews(0);
  return !plane.GetFilledPolygons().empty() || !plane.GetHatchLines().empty();
}

void CKyraxDoc::RefillPlanesOnLayer(int layer) {
  if (m_bRefillBusy) return;
  const ScopedFlag busy(m_bRefillBusy);
  if (layer < 1) layer = GetCurLayer();
  for (size_t i = 0; i < m_pPlanes.size(); ++i) {
    if (m_pPlanes[i]->GetLayer() == layer) RefillPlane(static_cast<int>(i));
  }
}

void CKyraxDoc::RefillPlanesOver(const std::vector<CRect>& areas) {
  if (m_bRefillBusy || areas.empty()) return;
  const ScopedFlag busy(m_bRefillBusy);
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
}

void CKyraxDoc::RefillAllPlanes() {
  if (m_bRefillBusy) return;
  const ScopedFlag busy(m_bRefillBusy);
  for (size_t i = 0; i < m_pPlanes.size(); ++i) RefillPlane(static_cast<int>(i));
}
