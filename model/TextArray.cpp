/*
 * Keeps the design's free texts in a vector, with a selected bit in each text's flags and a
 * running count of those bits in m_nSelCount. Every method that changes selection goes through
 * Select so the count stays equal to the number of set bits; loading is the exception and rebuilds
 * the count with RecountSelected. Serialize reads into a separate list and swaps it in only at the
 * end. Hit tests and rectangle selection may change the current index, and transforms edit
 * positions and angles in place. Drawing runs through one template that switches pens only when a
 * text needs a different pen.
 */
#include "model/TextArray.h"

#include <algorithm>
#include <memory>

#include "core/DesignVersions.h"
#include "core/Geometry.h"
#include "core/ScreenMap.h"
#include "core/Units.h"
#include "model/DocServices.h"
#include "model/LayerArray.h"
#include "platform/Archive.h"
#include "platform/DrawContext.h"
#include "platform/DrawPause.h"

namespace {

// Mode bits for HitTest and SelectInRect. When both are set, select wins over toggle; when neither
// is set, the matching texts are only located.
constexpr int kModeSelect = 4;
constexpr int kModeToggle = 16;
// flags, layer, width, angle, height, x, y and at least the string's length byte.
constexpr int32_t kMinStoredTextBytes = 7 * 4 + 1;

// Works in 64 bits so a click near the int32 limits cannot overflow. The square is half-open: a
// text exactly kHitRange to the left of or above the click is hit, but one exactly kHitRange to
// the right or below is not.
bool InHitSquare(CPoint pos, CPoint click) {
  const int64_t dx = int64_t{pos.x} - click.x;
  const int64_t dy = int64_t{pos.y} - click.y;
  return dx >= -CTextArray::kHitRange && dx < CTextArray::kHitRange && dy >= -CTextArray::kHitRange &&
         dy < CTextArray::kHitRange;
}

// A full turn is 360000, since RotateBoard90 adds 90000 for a quarter turn. For example, 350000 +
// 20000 gives 10000. A negative sum stays negative, because % keeps the sign.
int32_t AddAngles(int32_t a, int32_t b) { return static_cast<int32_t>((int64_t{a} + b) % 360000); }

}  // namespace

// The member copy brings the source's selected bits and count along, and SelectAll(false) then
// clears both.
CTextArray::CTextArray(const CTextArray& other)
    : m_texts(other.m_texts), m_nCurText(other.m_nCurText), m_nSelCount(other.m_nSelCount) {
  SelectAll(false);
}

CTextArray& CTextArray::operator=(const CTextArray& other) {
  // Builds the cleared copy first and then move-assigns it, so the selection is dropped here too.
  if (this != &other) *this = CTextArray(other);
  return *this;
}

void CTextArray::Serialize(Archive& ar, int version) {
  if (ar.IsStoring()) {
    ar.WriteInt32(static_cast<int32_t>(m_texts.size()));
    for (const CKyraxText& t : m_texts) {
      ar.WriteInt32(t.GetFlags());
      ar.WriteInt32(t.GetLayer());
      ar.WriteInt32(t.GetWidth());
      ar.WriteInt32(t.GetAngle());
      ar.WriteInt32(t.GetHeight());
      ar.WriteInt32(t.GetPos().x);
      ar.WriteInt32(t.GetPos().y);
      ar.WriteString(t.GetText());
    }
    return;
  }

  // Read into a fresh list so that a bad file leaves the array as it was.
  std::vector<CKyraxText> texts;
  // Designs older than the library version keep only an object count. Each object becomes a
  // default-constructed text.
  if (version < kDesignVersionLibraryFirst) {
    // Old designs kept the objects only; their bodies are empty, so each is a default text.
    std::vector<std::unique_ptr<CKyraxText>> objects;
    ar.ReadObjectArray(objects, CKyraxText::Class());
    texts.resize(objects.size());
  } else {
    const int32_t n = ar.ReadInt32();
    // Every stored text takes at least 29 bytes, so a count above Remaining()/29 cannot be real.
    // For example, 290 remaining bytes allow at most 10 texts. This check also bounds the reserve
    // below.
    if (n < 0 || static_cast<uint64_t>(n) > ar.Remaining() / kMinStoredTextBytes) {
      ar.Fail("text count " + std::to_string(n) + " does not fit the bytes left");
    }
    texts.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      CKyraxText t;
      t.SetFlags(ar.ReadInt32());
      t.SetLayer(ar.ReadInt32());
      t.SetWidth(ar.ReadInt32());
      t.SetAngle(ar.ReadInt32());
      t.SetHeight(ar.ReadInt32());
      const int32_t x = ar.ReadInt32();
      const int32_t y = ar.ReadInt32();
      t.SetPos(CPoint(x, y));
      t.SetText(ar.ReadString());
      // Layer 0 and below were always dropped; a layer past the table would index past the
      // colour and mask tables, so it goes the same way.
      if (t.GetLayer() <= 0 || t.GetLayer() > CLayerArray::kMaxLayer) continue;
      texts.push_back(std::move(t));
    }
  }
  // Flags read from the file may carry the selected bit, so the count is rebuilt from the loaded
  // texts rather than reset to zero.
  m_texts = std::move(texts);
  m_nCurText = 0;
  RecountSelected();
}

// Angle, flags and layer are not touched; only lengths and coordinates change unit.
void CTextArray::ConvertOldUnits() {
  for (CKyraxText& t : m_texts) {
    t.SetPos(CPoint(OldCoordToUnits(t.GetPos().x), OldCoordToUnits(t.GetPos().y)));
    t.SetWidth(OldCoordToUnits(t.GetWidth()));
    t.SetHeight(OldCoordToUnits(t.GetHeight()));
  }
}

CKyraxText* CTextArray::GetText(int i) {
  return i >= 0 && i < GetSize() ? &m_texts[static_cast<size_t>(i)] : nullptr;
}

const CKyraxText* CTextArray::GetText(int i) const {
  return i >= 0 && i < GetSize() ? &m_texts[static_cast<size_t>(i)] : nullptr;
}

void CTextArray::Append(const CKyraxText& text) {
  m_texts.push_back(text);
  // The copy starts unselected so that selecting it keeps the count right.
  CKyraxText& added = m_texts.back();
  // Select changes the count only if the state actually changes. Clearing the bit first guarantees
  // the +1 for a copy that arrives already selected.
  added.SetFlags(added.GetFlags() & ~CKyraxText::kFlagSelected);
  Select(GetSize() - 1, true);
}

void CTextArray::AddText(const CKyraxText* text) {
  Append(text ? *text : CKyraxText());
  m_nCurText = GetSize() - 1;
}

void CTextArray::CopySelected() {
  // Taking the size once means copies appended during the loop are never visited. Each copy takes
  // its source's selection, so the count ends where it started.
  const int n = GetSize();
  for (int i = 0; i < n; ++i) {
    if (!IsSelected(i)) continue;
    Select(i, false);
    // Append may move the elements: copy the source first.
    const CKyraxText source = m_texts[static_cast<size_t>(i)];
    Append(source);
  }
}

void CTextArray::DeleteSelected() {
  // Walking backwards means an erase shifts only entries that have already been checked.
  // Deselecting before the erase keeps the count right.
  for (int i = GetSize() - 1; i >= 0; --i) {
    if (!IsSelected(i)) continue;
    Select(i, false);
    m_texts.erase(m_texts.begin() + i);
  }
  // Clamps the current index into range, and yields 0 when the array becomes empty.
  m_nCurText = std::max(0, std::min(m_nCurText, GetSize() - 1));
}

bool CTextArray::IsSelected(int i) const {
  const CKyraxText* t = GetText(i);
  return t && (t->GetFlags() & CKyraxText::kFlagSelected) != 0;
}

bool CTextArray::Select(int i, bool on) {
  CKyraxText* t = GetText(i);
  if (!t || IsSelected(i) == on) return false;
  t->SetFlags(on ? (t->GetFlags() | CKyraxText::kFlagSelected) : (t->GetFlags() & ~CKyraxText::kFlagSelected));
  m_nSelCount += on ? 1 : -1;
  return true;
}

int CTextArray::SelectAll(bool on) {
  for (int i = 0; i < GetSize(); ++i) Select(i, on);
  // Select has already adjusted the count for each text; setting it directly gives the same
  // result.
  m_nSelCount = on ? GetSize() : 0;
  return m_nSelCount;
}

void CTextArray::RecountSelected() {
  m_nSelCount = static_cast<int32_t>(std::count_if(m_texts.begin(), m_texts.end(), [](const CKyraxText& t) {
    return (t.GetFlags() & CKyraxText::kFlagSelected) != 0;
  }));
}

// Stops at the first match in index order, so overlapping texts are never reached. A match moves
// point onto the text and makes it current, even in a mode that changes nothing.
int CTextArray::HitTest(CPoint& point, int mode, int32_t layerMask) {
  for (int i = 0; i < GetSize(); ++i) {
    const CKyraxText& t = m_texts[static_cast<size_t>(i)];
    if ((LayerMaskBit(t.GetLayer()) & layerMask) == 0 || !InHitSquare(t.GetPos(), point)) continue;
    if (mode & kModeSelect) {
      Select(i, true);
    } else if (mode & kModeToggle) {
      Select(i, !IsSelected(i));
    }
    point = t.GetPos();
    m_nCurText = i;
    return i;
  }
  return -1;
}

// Unlike HitTest, this acts on every text in the rectangle and leaves the current index unchanged.
bool CTextArray::SelectInRect(const CRect& rect, int mode, int32_t layerMask) {
  for (int i = 0; i < GetSize(); ++i) {
    const CKyraxText& t = m_texts[static_cast<size_t>(i)];
    if ((LayerMaskBit(t.GetLayer()) & layerMask) == 0 || !rect.PtInRect(t.GetPos())) continue;
    if (mode & kModeSelect) {
      Select(i, true);
    } else if (mode & kModeToggle) {
      Select(i, !IsSelected(i));
    }
  }
  return false;
}

void CTextArray::MoveAll(int32_t dx, int32_t dy) {
  for (CKyraxText& t : m_texts) t.Offset(dx, dy);
}

void CTextArray::MoveSelected(int32_t dx, int32_t dy) {
  // With nothing selected the scan is skipped entirely.
  if (m_nSelCount < 1) return;
  for (int i = 0; i < GetSize(); ++i) {
    if (IsSelected(i)) m_texts[static_cast<size_t>(i)].Offset(dx, dy);
  }
}

void CTextArray::RotateSelectedAbout(int32_t cx, int32_t cy, int32_t angle) {
  if (m_nSelCount < 1) return;
  for (int i = 0; i < GetSize(); ++i) {
    if (!IsSelected(i)) continue;
    CKyraxText& t = m_texts[static_cast<size_t>(i)];
    const CPoint p = t.GetPos();
    // The offset from the centre and the final sum are each computed in 64 bits and clamped to
    // int32 before and after the rotation.
    const CPoint r = RotatePoint(ClampToInt32(int64_t{p.x} - cx), ClampToInt32(int64_t{p.y} - cy), angle);
    t.SetPos(CPoint(ClampToInt32(int64_t{r.x} + cx), ClampToInt32(int64_t{r.y} + cy)));
    t.SetAngle(AddAngles(angle, t.GetAngle()));
  }
}

void CTextArray::MirrorAll(int32_t axis) {
  for (CKyraxText& t : m_texts) {
    t.SetPos(CPoint(ClampToInt32(int64_t{axis} - t.GetPos().x), t.GetPos().y));
    t.SetMirror(!t.IsMirrored());
    // The negated angle is not brought back into 0..360000.
    t.SetAngle(-t.GetAngle());
    // Layers outside LayerMirrorMap keep their number.
    if (t.GetLayer() >= 0 && t.GetLayer() < static_cast<int32_t>(LayerMirrorMap.size())) {
      t.SetLayer(LayerMirrorMap[static_cast<size_t>(t.GetLayer())]);
    }
  }
}

void CTextArray::RotateBoard90(int32_t axis) {
  for (CKyraxText& t : m_texts) {
    const CPoint p = t.GetPos();
    // For example, with axis 1000 the point (200, 50) becomes (50, 800).
    t.SetPos(CPoint(p.y, ClampToInt32(int64_t{axis} - p.x)));
    t.SetAngle(AddAngles(t.GetAngle(), 90000));
  }
}

void CTextArray::SetLayerSelected(int32_t layer) {
  for (int i = 0; i < GetSize(); ++i) {
    if (IsSelected(i)) m_texts[static_cast<size_t>(i)].SetLayer(layer);
  }
}

void CTextArray::SetWidthSelected(int32_t width) {
  for (int i = 0; i < GetSize(); ++i) {
    if (IsSelected(i)) m_texts[static_cast<size_t>(i)].SetWidth(width);
  }
}

namespace {

// Draws the texts the filter admits, changing the pen only when a text needs another one.
template <class Filter, class ColorOf>
void DrawTexts(DrawContext& dc, const TextDrawServices& doc, const std::vector<CKyraxText>& texts, Filter admit,
               ColorOf colorOf, int firstPenLayer) {
  if (texts.empty()) return;
  // Each pen is at least one pixel wide, however small the stroke width maps on screen.
  const ScreenMap map = ScreenMap::Of(doc);
  auto penFor = [&](const CKyraxText& t, int layer) {
    return DcPen{PS_SOLID, std::max(1, map.Length(t.GetWidth())), colorOf(layer)};
  };
  const CKyraxFont& font = doc.GetFont();
  // The first pen is built from the front text even when the filter rejects that text. The pen it
  // replaced is restored at the end.
  DcPen pen = penFor(texts.front(), firstPenLayer);
  const DcPen previous = dc.SelectPen(pen);
  for (const CKyraxText& t : texts) {
    if (!admit(t)) continue;
    const DcPen wanted = penFor(t, t.GetLayer());
    // Consecutive texts with the same width and colour share one pen selection.
    if (!(wanted == pen)) {
      pen = wanted;
      dc.SelectPen(pen);
    }
    t.Draw(dc, font, map);
    BetweenObjects(dc);
  }
  dc.SelectPen(previous);
}

bool IsTextSelected(const CKyraxText& t) { return (t.GetFlags() & CKyraxText::kFlagSelected) != 0; }

}  // namespace

// The colour callback ignores its argument, so every pen takes the colour of the requested layer
// with first argument 0.
void CTextArray::DrawLayer(DrawContext& dc, const TextDrawServices& doc, int layer) const {
  DrawTexts(
      dc, doc, m_texts, [layer](const CKyraxText& t) { return t.GetLayer() == layer && !IsTextSelected(t); },
      [&doc, layer](int) { return doc.GetLayerColor(0, layer); }, layer);
}

// Colours come from GetLayerColor with first argument 1, where DrawLayer passes 0.
void CTextArray::DrawSelected(DrawContext& dc, const TextDrawServices& doc) const {
  // The first pen is made for layer 0, as it always was; every selected text then gets the pen
  // of its own layer and width.
  DrawTexts(
      dc, doc, m_texts, [](const CKyraxText& t) { return IsTextSelected(t); },
      [&doc](int layer) { return doc.GetLayerColor(1, layer); }, 0);
}
