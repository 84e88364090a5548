// Component list: placing, holding and drawing the component texts, and the list's drawing of
// outlines, references and pad annotations.
#include <algorithm>
#include <limits>

#include "core/BoardLayers.h"
#include "core/ScreenMap.h"
#include "core/Units.h"
#include "model/ComponentArray.h"
#include "model/DocServices.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "nets/NetDocument.h"
#include "platform/DrawContext.h"
#include "platform/Text.h"
#include "platform/DrawPause.h"

namespace {

// Copper layers DrawCurComponent passes to DrawPads: 1 for an unmirrored component, 2 for a
// mirrored one.
constexpr int kCopperTop = 1;
constexpr int kCopperBottom = 2;
constexpr int kPickRange = 100000;  // 1 mm around the point
constexpr COLORREF kWhite = 0xFFFFFF;

int SilkSide(const CComponent& c) { return c.IsMirrored() ? kBottomSilkLayer : kTopSilkLayer; }

// The text kind the display set shows (0..2), or -1 for none.
int DisplayedKind(const ComponentServices* doc) {
  if (!doc) return -1;
  const int value = doc->GetCurCompTextType();
  // Example: a display type of 3 gives kind 2, which StrokeText draws from the shape name; a type
  // of 0 or any type past kTextKinds gives -1 and the text tools do nothing.
  return value >= 1 && value <= CComponent::kTextKinds ? value - 1 : -1;
}

}  // namespace

// --- Placing texts ---

int CComponentArray::CenterTextAll(int kind) {
  for (int n = 0; n < GetSize(); ++n) CenterText(n, kind);
  return GetSize();
}

// --- The held text of the Move/Rotate Text tool ---

bool CComponentArray::PickText(CPoint& pt) {
  // pt is in board units. On a new pick it is replaced by the text's anchor, so the drag starts
  // from the text itself.
  const int kind = DisplayedKind(m_pDoc);
  if (kind < 0) return false;
  const auto inBox = [&pt](CPoint p) {
    const int64_t dx = static_cast<int64_t>(p.x) - pt.x;
    const int64_t dy = static_cast<int64_t>(p.y) - pt.y;
    // The box is half-open: with pt at (0,0), a text at (-100000,0) is hit and a text at
    // (100000,0) is not.
    return dx >= -kPickRange && dx < kPickRange && dy >= -kPickRange && dy < kPickRange;
  };
  // A press near the text already held keeps it and leaves pt alone; a press elsewhere deselects
  // that text before searching again.
  if (const CComponent* held = GetComponent(m_nHeldText)) {
    if (inBox(held->GetTextPos(kind))) return true;
    Select(m_nHeldText, false);
  }
  const CLayerArray& layers = m_pDoc->GetNetDocument().GetLayers();
  // The first component in list order whose text lies in the box wins. Texts on a hidden silk side
  // cannot be picked.
  for (int n = 0; n < GetSize(); ++n) {
    const CComponent& c = *m_components[static_cast<size_t>(n)];
    if (!layers.IsLayerVisible(SilkSide(c))) continue;
    if (!inBox(c.GetTextPos(kind))) continue;
    m_nHeldText = n;
    Select(n, true);
    pt = c.GetTextPos(kind);
    return true;
  }
  // Nothing was hit, so the held text is dropped; its component was already deselected above.
  m_nHeldText = -1;
  return false;
}

void CComponentArray::MoveCurText(int dx, int dy) {
  CComponent* c = GetComponent(m_nHeldText);
  const int kind = DisplayedKind(m_pDoc);
  if (!c || kind < 0) return;
  const CPoint p = c->GetTextPos(kind);
  // Each sum is formed in 64 bits before ClampToInt32, so it cannot overflow first.
  c->SetTextPos(kind,
                CPoint(ClampToInt32(static_cast<int64_t>(p.x) + dx), ClampToInt32(static_cast<int64_t>(p.y) + dy)));
}

void CComponentArray::SetCurTextAngle(int angle) {
  CComponent* c = GetComponent(m_nHeldText);
  const int kind = DisplayedKind(m_pDoc);
  if (c && kind >= 0) c->SetTextAngle(kind, angle);
}

void CComponentArray::RotateCurText90() {
  CComponent* c = GetComponent(m_nHeldText);
  const int kind = DisplayedKind(m_pDoc);
  // Adds 90000 to the angle of the displayed kind, computing the sum in 64 bits and clamping it
  // the same way as MoveCurText.
  if (c && kind >= 0) c->SetTextAngle(kind, ClampToInt32(static_cast<int64_t>(c->GetTextAngle(kind)) + 90000));
}

void CComponentArray::ReleaseCurText() {
  // Deselects before forgetting the index; in the other order Select would receive -1.
  Select(m_nHeldText, false);
  m_nHeldText = -1;
}

// --- Drawing texts ---

namespace {

// Strokes text kind k of component n with the pen selected into dc, whatever its side.
void StrokeText(const CComponentArray& list, DrawContext& dc, int n, int kind) {
  const ComponentServices* doc = list.GetDocument();
  const CComponent* c = list.GetComponent(n);
  // Missing objects or a kind outside 0..kTextKinds-1 draw nothing, so callers may pass
  // DisplayedKind's -1.
  if (!doc || !c || kind < 0 || kind >= CComponent::kTextKinds) return;
  CKyraxText text;
  text.SetWidth(list.GetTextWidth(kind));
  text.SetHeight(list.GetTextHeight(kind));
  text.SetMirror(c->IsMirrored());
  text.SetLayer(SilkSide(*c));
  // Kind 2 draws the shape name looked up through the list; kinds 0 and 1 draw the component's own
  // stored text.
  text.SetText(kind == 2 ? list.GetShapeName(n) : c->GetText(kind));
  text.SetPos(c->GetTextPos(kind));
  text.SetAngle(c->GetTextAngle(kind));
  text.Draw(dc, doc->GetFont(), ScreenMap::Of(*doc));
}

}  // namespace

void CComponentArray::DrawText(DrawContext& dc, int n, int side, int kind) const {
  const CComponent* c = GetComponent(n);
  // A component on the other silk side is skipped, so one call per silk layer draws each text only
  // once.
  if (!c || side != SilkSide(*c)) return;
  StrokeText(*this, dc, n, kind);
}

void CComponentArray::DrawTexts(DrawContext& dc, int side, const CRect& clip, int kind, bool selected) const {
  if ((side != kTopSilkLayer && side != kBottomSilkLayer) || !m_pDoc) return;
  // The held text of the displayed kind is left out here because DrawCurText draws it with the
  // selected pen; other kinds skip nothing.
  const int skip = kind + 1 == m_pDoc->GetCurCompTextType() ? m_nHeldText : -1;
  const DcPen old = dc.GetPen();
  for (int n = 0; n < GetSize(); ++n) {
    const CComponent& c = *m_components[static_cast<size_t>(n)];
    if (c.IsSelected() != selected || n == skip || !IntersectsRect(n, clip)) continue;
    // The pen is chosen per component, because mirrored and unmirrored components use different
    // pens.
    dc.SelectPen(m_pDoc->GetCompTextPen(selected, c.IsMirrored()));
    DrawText(dc, n, side, kind);
  }
  dc.SelectPen(old);
}

void CComponentArray::PrintTexts(DrawContext& dc, int side, int kind) const {
  if (!m_pDoc) return;
  // Printing ignores selection and uses one pen per side, the bottom pen only for the bottom silk
  // layer.
  const DcPen old = dc.SelectPen(m_pDoc->GetCompTextPen(false, side == kBottomSilkLayer));
  for (int n = 0; n < GetSize(); ++n) {
    DrawText(dc, n, side, kind);
    BetweenObjects(dc);
  }
  dc.SelectPen(old);
}

void CComponentArray::DrawCurText(DrawContext& dc) const {
  const CComponent* c = GetComponent(m_nHeldText);
  const int kind = DisplayedKind(m_pDoc);
  if (!c || kind < 0) return;
  // The held text is always drawn with the selected pen, on its component's own silk side.
  const DcPen old = dc.SelectPen(m_pDoc->GetCompTextPen(true, c->IsMirrored()));
  StrokeText(*this, dc, m_nHeldText, kind);
  dc.SelectPen(old);
}

void CComponentArray::DrawCurComponent(DrawContext& dc) const {
  const CComponent* c = GetComponent(m_nHeldText);
  if (!c || !m_pDoc) return;
  // Draws the outline in colour set 1, then the pads on copper layer 1 or 2 according to the
  // component's side.
  c->DrawOutline(dc, *m_pDoc, SilkSide(*c), 1);
  c->DrawPads(dc, *m_pDoc, c->IsMirrored() ? kCopperBottom : kCopperTop, true, 0);
}

// --- Drawing the list ---

void CComponentArray::DrawOutlines(DrawContext& dc, int layer, const CRect& clip, int colorSet, bool selected) const {
  if (!m_pDoc) return;
  for (int n = 0; n < GetSize(); ++n) {
    const CComponent& c = *m_components[static_cast<size_t>(n)];
    // Each call draws one selection state, so selected and unselected components need separate
    // calls.
    if (c.IsSelected() != selected || !IntersectsRect(n, clip)) continue;
    c.DrawOutline(dc, *m_pDoc, layer, colorSet);
    BetweenObjects(dc);
  }
}

namespace {

// Plain white text on the board; the DC's text state comes back afterwards.
class WhiteText {
 public:
  // Members are initialised in declaration order, so the values the setters return, the previous
  // mode and colour, are saved before anything else.
  explicit WhiteText(DrawContext& dc) : dc_(dc), mode_(dc.SetBkMode(TRANSPARENT)), color_(dc.SetTextColor(kWhite)) {}
  ~WhiteText() {
    dc_.SetTextColor(color_);
    dc_.SetBkMode(mode_);
  }
  // Copying is deleted so that the saved state is restored exactly once.
  WhiteText(const WhiteText&) = delete;
  WhiteText& operator=(const WhiteText&) = delete;

 private:
  DrawContext& dc_;
  int mode_;
  COLORREF color_;
};

}  // namespace

void CComponentArray::DrawReferences(DrawContext& dc, SelectionPass pass) const {
  if (!m_pDoc) return;
  WhiteText white(dc);
  const ScreenMap map = ScreenMap::Of(*m_pDoc);
  for (const auto& c : m_components) {
    // TakenBy decides from the pass and the selection state whether this component is drawn now.
    if (!TakenBy(pass, c->IsSelected())) continue;
    const CPoint p = map.ToScreen(c->GetPosition());
    dc.TextOut(p.x, p.y, c->GetReference());
  }
}

void CComponentArray::DrawPadInfo(DrawContext& dc, SelectionPass pass) const {
  if (!m_pDoc) return;
  const int mode = m_pDoc->GetPadInfoMode();
  // Mode 0 and any value past 6 return before the table lookups.
  if (mode < 1 || mode > 6) return;
  const CPadStackArray& table = m_pDoc->GetCacheLibrary().GetPadStacks();
  const CNetArray& nets = m_pDoc->GetNetList();
  WhiteText white(dc);
  const ScreenMap map = ScreenMap::Of(*m_pDoc);
  for (int n = 0; n < GetSize(); ++n) {
    if (!TakenBy(pass, IsSelected(n))) continue;
    for (int p = 0; p < GetPadCount(n); ++p) {
      const int s = GetPadStack(n, p);
      std::string text;
      switch (mode) {
        case 1:
          // Pins are labelled 1-based, so pad index 0 shows as "1".
          text = StrFormat("%d", p + 1);
          break;
        case 2:
        case 3:
        case 4:
          // The mode itself is passed to the padstack table. When the table gives no text,
          // continue moves on to the next pad without drawing anything.
          if (!table.GetPadStackInfoText(mode, s, text)) continue;
          break;
        case 5:
          text = nets.GetNetName(GetPadNet(n, p));
          break;
        default:
          // Mode 6 shows the raw net index as a number.
          text = StrFormat("%d", GetPadNet(n, p));
          break;
      }
      const CPoint pt = map.ToScreen(GetPadPos(n, p));
      dc.TextOut(pt.x, pt.y, text);
    }
  }
}
