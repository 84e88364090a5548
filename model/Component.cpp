/*
 * Holds one placed part and draws its outline, pads and drill holes from its shape in the
 * document's cache library. Reset creates the reference and type entries that SetText and every
 * reader expect at 0 and 1, so it runs before those texts are set. Serialize writes and reads the
 * fields in one fixed order. The three pad drawers share DrawPadsOf and differ only in pens,
 * filter and the quarter-turn rule.
 */
#include "model/Component.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/BoardLayers.h"
#include "core/Geometry.h"
#include "core/ScreenMap.h"
#include "core/Units.h"
#include "model/DocServices.h"
#include "model/LayerArray.h"
#include "model/LayerColors.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/Shape.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/DrawContext.h"

namespace {


}  // namespace

CComponent::CComponent(const std::string& reference, const std::string& type, int shapeIndex, int x, int y,
                       int rotation, uint8_t mirror) {
  // Reset must come first: SetText only replaces existing entries, so without the two defaults the
  // reference and type would be refused.
  Reset();
  SetText(0, reference);
  SetText(1, type);
  SetPosition(x, y);
  SetRotation(rotation);
  SetMirror(mirror != 0);
  SetShapeIndex(shapeIndex);
}

bool CComponent::MatchesDeselectedCopy(const CComponent& copy) const {
  // True for a copy that is deselected and otherwise equal field by field, m_rect and the spare
  // texts included; only this component's own selected bit may differ.
  return !copy.IsSelected() && (m_flags & ~kFlagSelected) == copy.m_flags && m_pos == copy.m_pos &&
         m_textPos == copy.m_textPos && m_shapeIndex == copy.m_shapeIndex && m_textAngle == copy.m_textAngle &&
         m_rect == copy.m_rect && m_group == copy.m_group && m_cluster == copy.m_cluster &&
         m_rotation == copy.m_rotation && m_padNets == copy.m_padNets && m_texts == copy.m_texts &&
         m_spare == copy.m_spare;
}

void CComponent::Reset() {
  m_flags = 0;
  m_group = 0;
  m_cluster = 0;
  // Entries 0 and 1 are the reference and the type. Reset leaves the pad nets, the spare texts and
  // m_rect as they are.
  m_texts.push_back("ref");
  m_texts.push_back("type");
  m_pos = CPoint();
  m_rotation = 0;
  m_shapeIndex = -1;
  m_textPos.fill(CPoint());
  m_textAngle.fill(0);
}

const ArchiveClass& CComponent::GetClass() {
  // Registered once, on the first call, with a factory that makes an empty component for the
  // archive to read into.
  static const ArchiveClass& cls = ArchiveClassRegistry::Global().Register(
      ArchiveClass{"CComponent", 0, [] { return std::unique_ptr<ArchiveObject>(new CComponent()); }});
  return cls;
}

void CComponent::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    // The store order must match the read order below, field for field. Text positions and angles
    // are written as kTextKinds entries each with no count, so both sides rely on the same
    // kTextKinds.
    ar.WriteInt32(m_pos.x);
    ar.WriteInt32(m_pos.y);
    // The whole rotation word is stored, including any bits outside kRotationMask.
    ar.WriteUInt32(m_rotation);
    // A selection belongs to the session, not to the design.
    ar.WriteUInt32(m_flags & ~kFlagSelected);
    ar.WriteInt32(m_shapeIndex);
    ar.WriteUInt16(m_group);
    ar.WriteUInt16(m_cluster);
    for (const CPoint& p : m_textPos) {
      ar.WriteInt32(p.x);
      ar.WriteInt32(p.y);
    }
    for (int32_t a : m_textAngle) ar.WriteInt32(a);
    ar.WriteUInt16Array(m_padNets);
    ar.WriteStringArray(m_texts);
    ar.WriteStringArray(m_spare);
    return;
  }

  // Read into locals first: a broken body leaves the component as it was.
  CPoint pos;
  pos.x = ar.ReadInt32();
  pos.y = ar.ReadInt32();
  const uint32_t rotation = ar.ReadUInt32();
  const uint32_t flags = ar.ReadUInt32();
  const int32_t shapeIndex = ar.ReadInt32();
  const uint16_t group = ar.ReadUInt16();
  const uint16_t cluster = ar.ReadUInt16();
  std::array<CPoint, kTextKinds> textPos{};
  for (CPoint& p : textPos) {
    p.x = ar.ReadInt32();
    p.y = ar.ReadInt32();
  }
  std::array<int32_t, kTextKinds> textAngle{};
  for (int32_t& a : textAngle) a = ar.ReadInt32();
  std::vector<uint16_t> padNets = ar.ReadUInt16Array();
  std::vector<std::string> texts = ar.ReadStringArray();
  std::vector<std::string> spare = ar.ReadStringArray();

  m_pos = pos;
  m_rotation = rotation;
  m_flags = flags & ~kFlagSelected;
  m_shapeIndex = shapeIndex;
  m_group = group;
  m_cluster = cluster;
  m_textPos = textPos;
  m_textAngle = textAngle;
  m_padNets = std::move(padNets);
  m_texts = std::move(texts);
  m_spare = std::move(spare);
  // Everything reads the reference and the type at entries 0 and 1, and angles in 0..359999.
  while (m_texts.size() < 2) m_texts.emplace_back();
  // Passing the angle back through SetRotation normalizes it, while bits outside kRotationMask
  // stay as read.
  SetRotation(GetRotation());
}

std::string CComponent::GetText(int n) const {
  // An index outside the entries gives an empty string rather than failing.
  return n >= 0 && n < GetTextCount() ? m_texts[static_cast<size_t>(n)] : std::string();
}

bool CComponent::SetText(int n, const std::string& text) {
  // The list never grows here: only existing entries can be replaced.
  if (n < 0 || n >= GetTextCount()) return false;
  m_texts[static_cast<size_t>(n)] = text;
  return true;
}

int CComponent::NormalizeAngle(int angle) {
  // The same as adding or subtracting full turns one at a time, without the loop.
  int a = angle % kFullTurn;
  if (a < 0) a += kFullTurn;
  return a;
}

void CComponent::SetRotation(int angle) {
  m_rotation = (m_rotation & ~kRotationMask) | static_cast<uint32_t>(NormalizeAngle(angle));
}

CPoint CComponent::GetTextPos(int kind) const {
  return kind >= 0 && kind < kTextKinds ? m_textPos[static_cast<size_t>(kind)] : CPoint();
}

void CComponent::SetTextPos(int kind, CPoint p) {
  if (kind >= 0 && kind < kTextKinds) m_textPos[static_cast<size_t>(kind)] = p;
}

int CComponent::GetTextAngle(int kind) const {
  return kind >= 0 && kind < kTextKinds ? m_textAngle[static_cast<size_t>(kind)] : 0;
}

void CComponent::SetTextAngle(int kind, int angle) {
  if (kind >= 0 && kind < kTextKinds) m_textAngle[static_cast<size_t>(kind)] = angle;
}

uint32_t CComponent::SetFlags(uint32_t mask, bool on) {
  m_flags = on ? (m_flags | mask) : (m_flags & ~mask);
  return m_flags;
}

int CComponent::GetPadNet(int p) const {
  // For a pad index outside the list this gives net 0, the net of pins with no net.
  return p >= 0 && p < GetPadNetCount() ? m_padNets[static_cast<size_t>(p)] : 0;
}

bool CComponent::SetPadNet(int p, int net) {
  if (p < 0 || p >= GetPadNetCount()) return false;
  m_padNets[static_cast<size_t>(p)] = static_cast<uint16_t>(net);
  return true;
}

// A negative count empties the list; new entries start in net 0 and existing ones keep their nets.
void CComponent::ResizePadNets(int count) { m_padNets.resize(static_cast<size_t>(std::max(count, 0)), 0); }

CPoint CComponent::PadPosition(const CShape* shape, int p) const {
  // Without a shape, or for a pin the shape lacks, the component's own position stands in for the
  // pad.
  if (!shape || p < 0 || p >= shape->GetPinCount()) return m_pos;
  return GetPlacement().Apply(shape->GetPadPos(p));
}

void CComponent::DrawOutline(DrawContext& dc, ComponentServices& doc, int layer, int colorSet) const {
  // The library draws at its own scale; the placement point plus the scroll offset is its offset.
  const CPoint scroll = doc.GetScrollOffset();
  // The sums are formed in 64 bits and clamped, so a position near the int limit plus the scroll
  // offset cannot overflow.
  doc.GetCacheLibrary().DrawComponentOutline(
      dc, doc.GetLayerColors(), m_shapeIndex, ClampToInt32(static_cast<int64_t>(m_pos.x) + scroll.x),
      ClampToInt32(static_cast<int64_t>(m_pos.y) + scroll.y), GetRotation(), IsMirrored(), layer, colorSet);
}

void CComponent::DrawPads(DrawContext& dc, ComponentServices& doc, int layer, bool allHighlighted,
                          int filter) const {
  // Only this drawer passes the caller's filter through and applies the quarter-turn rule; the
  // other two draw every pad without it.
  DrawPadsOf(dc, doc, layer, allHighlighted, filter, PadPens::kPads, true);
}

void CComponent::DrawCopperPads(DrawContext& dc, ComponentServices& doc, int layer, bool allHighlighted) const {
  DrawPadsOf(dc, doc, layer, allHighlighted, 0, PadPens::kCopper, false);
}

void CComponent::DrawPadsNonCopper(DrawContext& dc, ComponentServices& doc, int layer) const {
  // kAsSelected selects no brush or pen, so the pads take whatever the caller selected in dc.
  DrawPadsOf(dc, doc, layer, false, 0, PadPens::kAsSelected, false);
}

namespace {

// Filter 1 draws plated pads only, 2 non-plated only, anything else all.
bool PassesFilter(const CPadStackArray& table, int s, int filter) {
  if (filter != 1 && filter != 2) return true;
  const CPadStack* ps = table.GetPadStack(s);
  // A pin with no pad stack in the table counts as plated: filter 1 draws it and filter 2 skips
  // it.
  const bool nonPlated = ps && ps->IsNonPlated();
  return filter == 1 ? !nonPlated : nonPlated;
}

}  // namespace

void CComponent::DrawPadsOf(DrawContext& dc, ComponentServices& doc, int layer, bool allHighlighted, int filter,
                            PadPens pens, bool quarterTurnRule) const {
  const CShapeLib& lib = doc.GetCacheLibrary();
  const CShape* shape = lib.GetShape(m_shapeIndex);
  if (!shape) return;
  const CPadStackArray& table = lib.GetPadStacks();
  const ScreenMap map = ScreenMap::Of(doc);
  const bool mirrored = IsMirrored();
  // A mirrored component's pads are looked up in the slot of the mirrored layer.
  const int slot = mirrored ? MirroredLayer(layer) : layer;
  const int rotation = GetRotation();

  DcStateSaver saver(dc);
  int curNet = -1;
  int netCount = 0;
  if (pens != PadPens::kAsSelected) {
    dc.SelectBrush(doc.GetLayerBrush(1, layer));
    dc.SelectPen(doc.GetLayerPen(1, layer));
    CNetArray& nets = doc.GetNetList();
    netCount = nets.GetSize();
    curNet = nets.GetCurNetIndex();
    // Net 0 holds the pins of no net, so it never counts as the current net; -1 matches no pad.
    if (curNet < 1) curNet = -1;
  }
  // With fewer than two nets nothing is highlighted.
  const int highlightSet = netCount >= 2 ? 1 : 0;

  for (int p = 0; p < shape->GetPinCount(); ++p) {
    const int s = shape->GetPadStackIndex(p);
    if (!table.GetPad(s, slot)) continue;
    if (!PassesFilter(table, s, filter)) continue;
    // With allHighlighted, every pad keeps set 1, which was selected before the loop.
    if (pens != PadPens::kAsSelected && !allHighlighted) {
      int net = GetPadNet(p);
      if (net >= netCount) net = 0;  // registered in net 0, as the pin rebuild does
      // Take 10 nets with net 5 current. A pad in net 5 gets set 1. A pad in net 0 gets the
      // unconnected pens when drawing copper and set 0 otherwise. Any other pad gets set 0.
      int set = 0;
      if (net == curNet) {
        set = highlightSet;
      } else if (pens == PadPens::kCopper && net == 0) {
        set = -1;
      }
      if (set < 0) {
        dc.SelectBrush(doc.GetUnconnectedPadBrush());
        dc.SelectPen(doc.GetUnconnectedPadPen());
      } else {
        dc.SelectBrush(doc.GetLayerBrush(set, layer));
        dc.SelectPen(doc.GetLayerPen(set, layer));
      }
    }
    const int pinAngle = shape->GetPadAngle(p);
    int angle = rotation + pinAngle;
    // Only when DrawPads is called without a filter: a mirrored component's pins at 90000 or
    // 270000 turn a further half turn, so rotation 0 with a pin at 90000 draws at 270000.
    if (quarterTurnRule && mirrored && filter == 0 && (pinAngle == 90000 || pinAngle == 270000)) angle += 180000;
    table.DrawPad(dc, s, slot, Placement{map.ToScreen(PadPosition(shape, p)), angle, mirrored}, map.Zoom());
  }
}

void CComponent::DrawDrillHoles(DrawContext& dc, ComponentServices& doc, int percent, int minimum,
                                int filter) const {
  const CShapeLib& lib = doc.GetCacheLibrary();
  const CShape* shape = lib.GetShape(m_shapeIndex);
  if (!shape) return;
  const CPadStackArray& table = lib.GetPadStacks();
  const ScreenMap map = ScreenMap::Of(doc);

  DcStateSaver saver(dc);
  dc.SelectBrush(doc.GetLayerBrush(0, kDrillLayer));
  dc.SelectPen(doc.GetLayerPen(0, kDrillLayer));
  for (int p = 0; p < shape->GetPinCount(); ++p) {
    const int s = shape->GetPadStackIndex(p);
    // Pins whose pad stack has no drill-layer pad have no hole to draw.
    if (!table.GetPad(s, kDrillLayer)) continue;
    if (!PassesFilter(table, s, filter)) continue;
    // The pad width is scaled by percent and truncated, and never falls below minimum. Width 1000
    // at 80 percent gives 800, which is raised to 900 when minimum is 900.
    int d = TruncToInt(table.GetPadWidth(s, kDrillLayer) * (percent * 0.01));
    if (d < minimum) d = minimum;
    // Half the diameter in board units is turned into a screen radius by the map.
    const int radius = map.Length(d >> 1);
    const CPoint c = map.ToScreen(PadPosition(shape, p));
    const int sx = c.x;
    const int sy = c.y;
    dc.Ellipse(ClampToInt32(static_cast<int64_t>(sx) - radius), ClampToInt32(static_cast<int64_t>(sy) - radius),
               ClampToInt32(static_cast<int64_t>(sx) + radius), ClampToInt32(static_cast<int64_t>(sy) + radius));
  }
}
