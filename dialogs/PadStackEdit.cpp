/*
 * Backs the add-padstack and edit-padstack dialogs with lists of millimetre lengths. It turns each
 * choice into a rebuilt padstack in a padstack table. Each list choice selects the entry, may
 * write the value straight into the shown slot's pad, and then calls Apply. For a typed type,
 * Apply rebuilds the whole padstack from every field through RebuildPadStack; for the complex
 * type, it only re-shows the slot. The add dialog owns a private table holding one padstack. The
 * edit dialog works on the document's cache library in place, so OK only settles the name, cleans
 * pads and marks the document modified. m_bInSelectType keeps SelectPadKind from applying while a
 * type switch is still setting the other fields.
 */
#include "dialogs/PadStackEdit.h"

#include <algorithm>

#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/LayerArray.h"
#include "model/Pad.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "platform/Text.h"

namespace {

// The unit code given to ParseLength and FormatLength for every list text, so that items written
// by MmText parse back to the same units.
constexpr int kMmUnit = 1;

// For these kinds, size Y follows size X and the offsets stay at their first entry.
bool IsSymmetricKind(int kind) { return kind == PAD_ROUND || kind == PAD_SQUARE || kind == PAD_OCTAGON; }

// Indexed directly by kind value in KindItems, so the order must follow the kind codes up to
// PAD_OCTAGON_W.
const char* const kKindNames[] = {"Undefined", "Round", "Oval(!)", "Square", "Rectangle", "Octagon", "Octagon(w)"};

// List position 0 holds the name of kind `first`, and the rest follow in code order.
std::vector<std::string> KindItems(int first) {
  std::vector<std::string> items;
  for (int k = first; k <= PAD_OCTAGON_W; ++k) items.emplace_back(kKindNames[k]);
  return items;
}

// The values a padstack was built from, as far as its slots show them; -1 for no mask or paste.
struct OwnValues {
  // Half of (slot 3 width minus hole), or of (the smaller copper side minus hole), clamped at 0 in
  // the copper case.
  int hole = 0;
  int ring = 0;
  // Half of (mask or paste width minus copper width), clamped at 0. The value -1 means the slot
  // has no shape, which is the same convention RebuildPadStack passes for an unchecked box.
  int mask = -1;
  int paste = -1;
};

// The difference is taken in 64 bits so that extreme widths cannot overflow int. Example: outer
// 1600, inner 800 gives 400.
int HalfDiff(int outer, int inner) { return static_cast<int>((static_cast<int64_t>(outer) - inner) / 2); }

// The copper side is slot 2 for CONNBOT and slot 1 otherwise, and it also picks the mask slot (18
// or 17) and the paste slot (20 or 19). Example: a top width of 1.6 mm and a mask width of 1.8 mm
// give a mask border of 0.1 mm.
OwnValues OwnValuesOf(const CPadStack& p) {
  OwnValues v;
  v.hole = p.GetHoleSize();
  const int copper = p.GetPadType() == CPadStack::kTypeConnBot ? 2 : 1;
  const CPad& top = p.GetSlot(copper);
  if (p.GetSlot(3).HasShape()) {
    v.ring = HalfDiff(p.GetSlot(3).GetWidth(), v.hole);
  } else if (top.HasShape()) {
    // A copper pad smaller than its hole gives a ring of 0, not a negative one.
    v.ring = std::max(0, HalfDiff(std::min(top.GetWidth(), top.GetHeight()), v.hole));
  }
  const CPad& mask = p.GetSlot(copper == 2 ? 18 : 17);
  if (mask.HasShape()) v.mask = std::max(0, HalfDiff(mask.GetWidth(), top.GetWidth()));
  const CPad& paste = p.GetSlot(copper == 2 ? 20 : 19);
  if (paste.HasShape()) v.paste = std::max(0, HalfDiff(paste.GetWidth(), top.GetWidth()));
  return v;
}

}  // namespace

// ---------------- PadFormList ----------------

void PadFormList::FillLengths(double from, double step, double to, int index) {
  // Refilling drops typed entries and the selection, so any length inserted earlier by
  // SelectLength is gone.
  items.clear();
  typed.clear();
  sel = -1;
  // A step of zero or less leaves the list empty.
  if (step > 0) {
    if (from <= to) {
      // The 0.005 margin lets the accumulated value still reach `to`. Example: 0.20 by 0.05 to
      // 10.00 gives 197 items, the last one being 10.00.
      for (int k = 0;; ++k) {
        const double v = from + k * step;
        if (!(v < to + 0.005)) break;
        items.push_back(CPadStackForm::MmText(MmToUnits(v)));
      }
    } else {
      // Falling lists such as offsets 0.00 by 0.05 down to -12.70 give 255 items.
      for (int k = 0;; ++k) {
        const double v = from - k * step;
        if (!(v > to - 0.005)) break;
        items.push_back(CPadStackForm::MmText(MmToUnits(v)));
      }
    }
  }
  // A negative index leaves nothing selected.
  if (index >= 0) Select(index);
}

// Replaces the items and forgets the typed lengths and the selection before selecting index.
void PadFormList::SetItems(std::vector<std::string> texts, int index) {
  items = std::move(texts);
  typed.clear();
  sel = -1;
  Select(index);
}

// The first matching item wins. When nothing matches, this returns false and leaves the previous
// selection as it was.
bool PadFormList::SelectText(const std::string& text) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (StartsWithNoCase1252(items[i], text)) {
      sel = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// Appends at the end without selecting. It matches the same way as SelectText, so a following
// SelectText finds the item.
void PadFormList::AddIfMissing(const std::string& text) {
  for (const std::string& item : items) {
    if (StartsWithNoCase1252(item, text)) return;
  }
  items.push_back(text);
}

// Checks each item by briefly selecting it and reading Length, which also honours typed entries.
// An exact match is selected as it stands. Otherwise a new item goes before the first one past
// units in the list's direction. Example: with 0.50, 0.55 … and 0.52 mm, it goes before 0.55; with
// no larger item it is appended.
int PadFormList::SelectLength(int units) {
  const int n = static_cast<int>(items.size());
  // A list whose first value is larger than its last, such as the offset lists, counts as falling.
  const bool falling = n > 1 && ParseLength(kMmUnit, items.front()) > ParseLength(kMmUnit, items.back());
  int at = n;
  for (int i = 0; i < n; ++i) {
    sel = i;
    const int v = Length();
    // Restored at once so that a missed comparison never leaves a stray selection.
    sel = -1;
    if (v == units) {
      sel = i;
      return i;
    }
    if (at == n && (falling ? v < units : v > units)) at = i;
  }
  // Three decimals as the lists show them, more only where the length needs them ("1 mil").
  std::string text = StrFormat("%.5f", UnitsToMm(units));
  while (text.back() == '0' && text.size() - text.find('.') > 4) text.pop_back();
  // Example: 0.0254 mm prints "0.02540" and is cut to "0.0254"; 1.5 mm keeps three decimals as
  // "1.500".
  text += " mm";
  items.insert(items.begin() + at, text);
  // The exact units are recorded because the printed text may round, and Length returns these
  // units for that text instead of reparsing it.
  typed.emplace_back(text, units);
  sel = at;
  return at;
}

// Empty when nothing is selected.
std::string PadFormList::Text() const { return sel >= 0 ? items[static_cast<size_t>(sel)] : std::string(); }

// A typed entry with the same text gives its exact units; any other text is parsed in millimetres.
int PadFormList::Length() const {
  const std::string text = Text();
  for (const auto& [t, units] : typed)
    if (t == text) return units;
  return ParseLength(kMmUnit, text);
}

// ---------------- CPadStackForm ----------------

const char* CPadStackForm::TypeCaption(int code) {
  // Codes 0 to 6 each have a caption, and any other code gives an empty one.
  switch (code) {
    case 0:
      return "Standard (Plated Through Hole)";
    case 1:
      return "SMT (Single side, no hole)";
    case 2:
      return "CONN (Single side, no SPT)";
    case 6:
      return "CONNBOT (Single side, no SPT)";
    case 3:
      return "FIDUCIAL (Single side no SPT)";
    case 4:
      return "NPTH (Not Plated Through Hole)";
    case 5:
      return "Complex user defined";
    default:
      return "";
  }
}

// The same text every list item and every SelectText lookup uses.
std::string CPadStackForm::MmText(int units) { return FormatLength(kMmUnit, units); }

CPadStackForm::~CPadStackForm() = default;

void CPadStackForm::Changed() {
  // Does nothing when no callback is set.
  if (m_onChanged) m_onChanged();
}

void CPadStackForm::SelectPadKind(int kind) {
  m_kind.Select(PositionOfKind(kind));
  // The kind goes into the table's pad for the shown slot as well as into the list.
  if (CPadStackArray* t = MutableTable()) t->SetPadKind(PadStackIndex(), ShownSlot(), kind);
  if (IsSymmetricKind(kind)) {
    m_sizeX.enabled = true;
    m_sizeY.enabled = m_offX.enabled = m_offY.enabled = false;
    // By length, not position: a typed size is an entry of the size X list only.
    if (m_sizeX.sel >= 0) {
      // May insert an entry into size Y when its standard sizes lack this length.
      m_sizeY.SelectLength(m_sizeX.Length());
    } else {
      m_sizeY.Select(-1);
    }
    // Position 0 of the lists filled from 0.00 is 0 mm.
    m_offX.Select(0);
    m_offY.Select(0);
  } else {
    m_sizeX.enabled = m_sizeY.enabled = m_offX.enabled = m_offY.enabled = true;
  }
  // During a type switch, the caller applies once after setting the remaining fields.
  if (m_bInSelectType) return;
  Apply();
}

// Rebuilds the shown padstack from every field. With uniqueName, the table may change the name so
// it is not a duplicate. Unchecked mask or paste gives -1.
void CPadStackForm::RebuildPadStack(bool uniqueName) {
  CPadStackArray* t = MutableTable();
  const int s = PadStackIndex();
  CPadStack* p = t ? t->GetPadStack(s) : nullptr;
  if (!p) return;
  if (uniqueName) {
    t->MakeUniqueName(s, m_strName);
  } else {
    p->SetName(m_strName);
  }
  // No kind selected gives kind 0.
  const int kind = m_kind.sel < 0 ? 0 : KindOfPosition(m_kind.sel);
  const int hole = m_hole.Length();
  const int ring = m_ring.Length();
  // Keeps the border list enabled only while its box is checked, on every rebuild.
  m_maskBorder.enabled = m_mask.checked;
  const int mask = m_mask.checked ? m_maskBorder.Length() : -1;
  const int paste = m_paste.checked ? m_pasteBorder.Length() : -1;
  // A scratch pad, used only to turn the sizes and offsets into one rectangle.
  CPad pad;
  pad.SetWidth(m_sizeX.Length());
  pad.SetHeight(m_sizeY.Length());
  pad.SetOffsetX(m_offX.Length());
  pad.SetOffsetY(m_offY.Length());
  const CRect rect = pad.GetRect();
  switch (m_nType) {
    case CPadStack::kTypeTht:
      p->MakeThroughHole(kind, rect, hole, ring, mask);
      break;
    case CPadStack::kTypeSmt:
      p->MakeSmt(kind, rect, mask, paste);
      break;
    case CPadStack::kTypeConn:
      p->MakeConn(kind, rect, mask);
      break;
    case CPadStack::kTypeConnBot:
      p->MakeConnBot(kind, rect, mask);
      break;
    case CPadStack::kTypeFiducial:
      // A fiducial is made from size X alone.
      p->MakeFiducial(m_sizeX.Length(), mask);
      break;
    case CPadStack::kTypeNpth:
      // A non-plated hole takes no pad rectangle, so the size and offset lists are ignored here.
      p->MakeNpth(hole, ring, mask);
      break;
    default:
      // The complex type is not rebuilt; its name was still set above, but m_strName is not read
      // back.
      return;
  }
  if (m_nType == CPadStack::kTypeTht) {
    // The copper pad may have grown around hole and ring: the lists show its size, an entry of its own where the
    // standard sizes have none, so that what OK stores is what the fields say.
    m_sizeX.SelectLength(t->GetPadWidth(s, 1));
    m_sizeY.SelectLength(t->GetPadHeight(s, 1));
    m_offX.SelectLength(t->GetPadOffsetX(s, 1));
    m_offY.SelectLength(t->GetPadOffsetY(s, 1));
  }
  // Reads back the name, since MakeUniqueName may have changed it.
  m_strName = p->GetName();
}

void CPadStackForm::OnSizeXChosen(int position) {
  m_sizeX.Select(position);
  CPadStackArray* t = MutableTable();
  // The width is written into the slot's pad before Apply. For the complex type, Apply rebuilds
  // nothing, so this write is what keeps the change.
  if (CPad* pad = t ? t->GetPad(PadStackIndex(), ShownSlot()) : nullptr) {
    pad->SetWidth(m_sizeX.Length());
    // Symmetry is judged by the pad's stored kind, not by the kind list.
    if (IsSymmetricKind(pad->GetShapeKind())) m_sizeY.SelectLength(m_sizeX.Length());
  }
  Apply();
}

void CPadStackForm::OnSizeYChosen(int position) {
  m_sizeY.Select(position);
  CPadStackArray* t = MutableTable();
  if (CPad* pad = t ? t->GetPad(PadStackIndex(), ShownSlot()) : nullptr) {
    pad->SetHeight(m_sizeY.Length());
    if (IsSymmetricKind(pad->GetShapeKind())) m_sizeX.SelectLength(m_sizeY.Length());
  }
  Apply();
}

void CPadStackForm::OnOffsetXChosen(int position) {
  m_offX.Select(position);
  CPadStackArray* t = MutableTable();
  // Written straight into the pad, as with the sizes.
  if (CPad* pad = t ? t->GetPad(PadStackIndex(), ShownSlot()) : nullptr) pad->SetOffsetX(m_offX.Length());
  Apply();
}

void CPadStackForm::OnOffsetYChosen(int position) {
  m_offY.Select(position);
  CPadStackArray* t = MutableTable();
  if (CPad* pad = t ? t->GetPad(PadStackIndex(), ShownSlot()) : nullptr) pad->SetOffsetY(m_offY.Length());
  Apply();
}

void CPadStackForm::OnHoleChosen(int position) {
  // Hole, ring and borders reach the padstack only through the rebuild in Apply.
  m_hole.Select(position);
  Apply();
}

void CPadStackForm::OnRingChosen(int position) {
  m_ring.Select(position);
  Apply();
}

void CPadStackForm::OnMaskBorderChosen(int position) {
  m_maskBorder.Select(position);
  Apply();
}

void CPadStackForm::OnPasteBorderChosen(int position) {
  m_pasteBorder.Select(position);
  Apply();
}

void CPadStackForm::OnMaskClicked(bool checked) {
  // An unchecked box makes the rebuild pass -1 and disables the border list.
  m_mask.checked = checked;
  Apply();
}

void CPadStackForm::OnPasteClicked(bool checked) {
  m_paste.checked = checked;
  Apply();
}

void CPadStackForm::OnNameKillFocus(const std::string& text) {
  m_strName = text;
  // The table may rename to avoid a duplicate; m_strName keeps the typed text until the next
  // rebuild or ShowSlot reads the name back.
  if (CPadStackArray* t = MutableTable(); t && t->IsValidIndex(PadStackIndex()))
    t->MakeUniqueName(PadStackIndex(), text);
}

int CPadStackForm::DrawPreview(DrawContext& dc, int w, int h) const {
  const CPadStackArray* t = Table();
  // Without a table nothing is drawn and the result is 0.
  if (!t) return 0;
  return DrawPadStackPreview(dc, *t, PadStackIndex(), ShownSlot(), w, h, Colours(ShownSlot()));
}

// ---------------- Add new padstack ----------------

CEditPadStackAddNewDlg::CEditPadStackAddNewDlg(CKyraxDoc& doc, int usage) : m_pDoc(&doc), m_nUsage(usage) {}

CEditPadStackAddNewDlg::~CEditPadStackAddNewDlg() = default;

// The new padstack is entry 0 of the dialog's private table; this is null before OnInitDialog has
// made that table.
const CPadStack* CEditPadStackAddNewDlg::GetNewPadStack() const {
  return m_pTable ? m_pTable->GetPadStack(0) : nullptr;
}

// Same copper side as OwnValuesOf: slot 2 for CONNBOT, slot 1 for every other type.
int CEditPadStackAddNewDlg::ShownSlot() const { return m_nType == CPadStack::kTypeConnBot ? 2 : 1; }

PadPreviewColours CEditPadStackAddNewDlg::Colours(int slot) const {
  return {m_pDoc->GetLayerColor(0, slot), m_pDoc->GetLayerColor(0, CPadStack::kDrillSlot)};
}

// Starts a private, empty table with the through-hole type. A usage other than general, shape or
// via returns before any padstack is added.
void CEditPadStackAddNewDlg::OnInitDialog() {
  m_pTable = std::make_unique<CPadStackArray>();
  m_pTable->RemoveAll();
  m_nType = CPadStack::kTypeTht;
  if (m_nUsage == CPadStack::kUsageGeneral || m_nUsage == CPadStack::kUsageShape) {
    m_strCaption = "Add new Padstack";
    m_kind.SetItems(KindItems(PAD_ROUND), 0);
    // Default picks: hole index 8 is 0.60 mm, ring index 3 is 0.20 mm, border index 2 is 0.10 mm,
    // and size index 0 is 0.10 mm.
    m_hole.FillLengths(0.20, 0.05, 10.00, 8);
    m_ring.FillLengths(0.05, 0.05, 1.00, 3);
    m_mask = {true, true};
    m_maskBorder.FillLengths(0.00, 0.05, 4.00, 2);
    m_paste = {false, false};
    m_pasteBorder.FillLengths(0.00, 0.05, 4.00, 2);
    m_pasteBorder.enabled = false;
    m_sizeX.FillLengths(0.10, 0.05, 12.70, 0);
    m_sizeY.FillLengths(0.10, 0.05, 12.70, 0);
    m_offX.FillLengths(0.00, 0.05, -12.70, 0);
    m_offY.FillLengths(0.00, 0.05, -12.70, 0);
  } else if (m_nUsage == CPadStack::kUsageVia) {
    m_strCaption = "Add new Via";
    // A via offers only the through-hole type and only the round kind.
    m_bTypeGroupEnabled = false;
    for (bool& e : m_bTypeEnabled) e = false;
    m_bTypeEnabled[CPadStack::kTypeTht] = true;
    m_kind.SetItems({"Round"}, 0);
    m_kind.enabled = false;
    // Hole index 4 is 0.40 mm, and size index 0 is 0.80 mm.
    m_hole.FillLengths(0.20, 0.05, 4.00, 4);
    m_ring.FillLengths(0.05, 0.05, 1.00, 3);
    m_mask = {false, true};
    m_maskBorder.FillLengths(0.00, 0.05, 4.00, 2);
    m_maskBorder.enabled = false;
    m_paste = {false, false};
    m_pasteBorder.enabled = false;
    m_sizeX.FillLengths(0.80, 0.05, 12.70, 0);
    m_sizeY.FillLengths(0.80, 0.05, 12.70, 0);
  } else {
    return;
  }
  // The starting kind is round, which is symmetric, so only size X is open.
  m_sizeY.enabled = m_offX.enabled = m_offY.enabled = false;
  // One round through-hole padstack of the opener's usage, at once given the form's values.
  m_pTable->AddPadStack("", PAD_ROUND, CRect{-1, -1, 1, 1}, 0, 0, m_nUsage, CPadStack::kTypeBitsTht);
  // The name is set as it stands, because the private table holds just this one padstack.
  RebuildPadStack(false);
}

void CEditPadStackAddNewDlg::SelectType(int code) {
  // The complex type and codes outside 0 to 6 are ignored here.
  if (code == CPadStack::kTypeNone || code < 0 || code > 6) return;
  m_nType = code;
  // The kind is chosen first without applying; the FillLengths calls after it replace whatever
  // size SelectPadKind mirrored.
  m_bInSelectType = true;
  switch (code) {
    case CPadStack::kTypeTht:
      SelectPadKind(PAD_ROUND);
      m_kind.enabled = true;
      m_hole.enabled = true;
      // Hole index 4 is 0.40 mm, and size index 6 is 0.80 mm.
      m_hole.FillLengths(0.20, 0.05, 10.00, 4);
      m_ring.enabled = true;
      m_ring.Select(3);
      m_maskBorder.Select(2);
      m_paste = {false, false};
      m_pasteBorder.sel = -1;
      m_pasteBorder.enabled = false;
      m_sizeX.FillLengths(0.50, 0.05, 12.70, 6);
      m_sizeY.FillLengths(0.50, 0.05, 12.70, 6);
      m_offX.FillLengths(0.00, 0.05, -12.70, 0);
      m_offY.FillLengths(0.00, 0.05, -12.70, 0);
      break;
    case CPadStack::kTypeSmt:
      SelectPadKind(PAD_RECTANGLE);
      m_kind.enabled = true;
      m_hole.sel = -1;
      m_hole.enabled = false;
      m_ring.sel = -1;
      m_ring.enabled = false;
      m_maskBorder.Select(2);
      m_paste = {true, true};
      m_pasteBorder.Select(2);
      m_pasteBorder.enabled = true;
      // Size X index 15 is 0.85 mm and size Y index 22 is 1.20 mm, which gives a rectangular SMT
      // pad.
      m_sizeX.FillLengths(0.10, 0.05, 12.70, 15);
      m_sizeY.FillLengths(0.10, 0.05, 12.70, 22);
      m_offX.FillLengths(0.00, 0.05, -12.70, 0);
      m_offY.FillLengths(0.00, 0.05, -12.70, 0);
      break;
    case CPadStack::kTypeConn:
    case CPadStack::kTypeConnBot:
      SelectPadKind(PAD_RECTANGLE);
      m_kind.enabled = true;
      m_hole.enabled = false;
      m_ring.sel = -1;
      m_ring.enabled = false;
      m_maskBorder.Select(2);
      m_paste = {false, false};
      m_pasteBorder.enabled = false;
      m_sizeX.FillLengths(0.10, 0.05, 12.50, 14);
      // Size X index 14 is 0.80 mm and size Y index 148 is 7.50 mm.
      m_sizeY.FillLengths(0.10, 0.05, 12.50, 148);
      break;
    case CPadStack::kTypeFiducial:
      SelectPadKind(PAD_ROUND);
      m_kind.enabled = false;
      m_hole.enabled = false;
      m_ring.sel = -1;
      m_ring.enabled = false;
      m_mask = {true, true};
      m_maskBorder.enabled = true;
      // Border index 10 is 0.50 mm, and size index 30 is 2.00 mm.
      m_maskBorder.Select(10);
      m_paste = {false, false};
      m_pasteBorder.enabled = false;
      m_sizeX.FillLengths(0.50, 0.05, 12.50, 30);
      m_sizeY.FillLengths(0.50, 0.05, 12.50, 30);
      break;
    case CPadStack::kTypeNpth:
      SelectPadKind(PAD_ROUND);
      m_kind.enabled = false;
      m_hole.enabled = true;
      // Hole index 46 is 2.50 mm, and border index 4 is 0.20 mm.
      m_hole.FillLengths(0.20, 0.05, 10.00, 46);
      m_ring.sel = -1;
      m_ring.enabled = false;
      m_mask.checked = true;
      m_maskBorder.enabled = true;
      m_maskBorder.Select(4);
      m_paste = {false, false};
      m_pasteBorder.sel = -1;
      m_pasteBorder.enabled = false;
      for (PadFormList* l : {&m_sizeX, &m_sizeY, &m_offX, &m_offY}) {
        l->sel = -1;
        l->enabled = false;
      }
      break;
    default:
      break;
  }
  m_bInSelectType = false;
  // A single rebuild after every field of the new type is set.
  Apply();
}

// ---------------- Edit Padstack ----------------

CEditPadStackDlg::CEditPadStackDlg(CKyraxDoc& doc, int index) : m_pDoc(&doc), m_nIndex(index) {}

// The document's own padstacks, so every change edits the document directly.
const CPadStackArray* CEditPadStackDlg::Table() const { return &m_pDoc->GetCacheLibrary().GetPadStacks(); }

CPadStackArray* CEditPadStackDlg::MutableTable() { return &m_pDoc->GetCacheLibrary().GetPadStacks(); }

PadPreviewColours CEditPadStackDlg::Colours(int slot) const {
  return {m_pDoc->GetLayerColor(2, slot), m_pDoc->GetLayerColor(2, CPadStack::kDrillSlot)};
}

// Fills the lists from the padstack at m_nIndex and selects its values. Then SetTypeControls only
// settles which fields are open.
void CEditPadStackDlg::OnInitDialog() {
  m_strCaption = "Edit Padstack";
  const CPadStackArray& t = *Table();
  const CPadStack* p = t.GetPadStack(m_nIndex);
  if (!p) return;
  m_strName = p->GetName();
  // ShowSlot selects this list with the kind value used as the position.
  m_kind.SetItems(KindItems(PAD_UNDEFINED), -1);
  std::vector<std::string> layers;
  // One layer name per slot from 1 to the drill slot, so slot s sits at position s - 1.
  for (int l = 1; l <= CPadStack::kDrillSlot; ++l) layers.push_back(m_pDoc->GetLayerArray().GetLayerName(l));
  m_layer.SetItems(std::move(layers), -1);
  m_nSlot = 1;
  // Shows the first slot that has a kind, or slot 1 when no slot has one.
  for (int l = 1; l <= CPadStack::kDrillSlot; ++l) {
    if (p->GetPadKind(l) != 0) {
      m_nSlot = l;
      break;
    }
  }
  const bool drill = p->GetSlot(CPadStack::kDrillSlot).HasShape();
  m_hole.FillLengths(0.10, 0.05, 10.00, 8);
  m_ring.FillLengths(0.05, 0.05, 1.00, 3);
  if (!drill) {
    m_hole.sel = -1;
    m_hole.enabled = false;
  }
  m_maskBorder.FillLengths(0.00, 0.05, 4.00, 2);
  m_pasteBorder.FillLengths(0.00, 0.05, 4.00, 2);
  // Steps of 0.01 mm here give 1261 sizes from 0.10 to 12.70.
  m_sizeX.FillLengths(0.10, 0.01, 12.70, 0);
  m_sizeY.FillLengths(0.10, 0.01, 12.70, 0);
  m_offX.FillLengths(0.00, 0.01, -12.70, 0);
  m_offY.FillLengths(0.00, 0.01, -12.70, 0);
  // Lengths the standard steps lack are appended for each copper slot. Zero widths and heights are
  // skipped, while offsets are always added.
  for (int l = 1; l < CPadStack::kDrillSlot; ++l) {
    if (const int w = t.GetPadWidth(m_nIndex, l); w != 0) m_sizeX.AddIfMissing(MmText(w));
    if (const int h = t.GetPadHeight(m_nIndex, l); h != 0) m_sizeY.AddIfMissing(MmText(h));
    m_offX.AddIfMissing(MmText(t.GetPadOffsetX(m_nIndex, l)));
    m_offY.AddIfMissing(MmText(t.GetPadOffsetY(m_nIndex, l)));
  }
  if (drill) {
    const std::string hole = MmText(t.GetPadWidth(m_nIndex, CPadStack::kDrillSlot));
    m_hole.AddIfMissing(hole);
    m_hole.SelectText(hole);
  }
  // The padstack's own ring, mask and paste, so that a rebuild without a change gives it back.
  const OwnValues own = OwnValuesOf(*p);
  if (drill) {
    // The ring is offered only when the drill slot has a shape.
    m_ring.AddIfMissing(MmText(own.ring));
    m_ring.SelectText(MmText(own.ring));
  }
  m_mask.checked = own.mask >= 0;
  if (own.mask >= 0) {
    m_maskBorder.AddIfMissing(MmText(own.mask));
    m_maskBorder.SelectText(MmText(own.mask));
  }
  m_paste.checked = own.paste >= 0;
  if (own.paste >= 0) {
    m_pasteBorder.AddIfMissing(MmText(own.paste));
    m_pasteBorder.SelectText(MmText(own.paste));
  }
  ShowSlot();
  SetTypeControls(p->GetPadType(), true);
}

// The shown slot's layer, kind, sizes and offsets, and the drill, in the lists.
void CEditPadStackDlg::ShowSlot() {
  // A length missing from its list leaves that list's previous selection. The hole is selected
  // only when a drill pad exists.
  const CPadStackArray& t = *Table();
  m_layer.SelectText(m_pDoc->GetLayerArray().GetLayerName(m_nSlot));
  m_strName = t.GetPadStackName(m_nIndex);
  m_kind.Select(t.GetPadKind(m_nIndex, m_nSlot));
  m_sizeX.SelectText(MmText(t.GetPadWidth(m_nIndex, m_nSlot)));
  m_sizeY.SelectText(MmText(t.GetPadHeight(m_nIndex, m_nSlot)));
  m_offX.SelectText(MmText(t.GetPadOffsetX(m_nIndex, m_nSlot)));
  m_offY.SelectText(MmText(t.GetPadOffsetY(m_nIndex, m_nSlot)));
  if (t.GetPad(m_nIndex, CPadStack::kDrillSlot))
    m_hole.SelectText(MmText(t.GetPadWidth(m_nIndex, CPadStack::kDrillSlot)));
}

void CEditPadStackDlg::SelectType(int code) {
  // Unlike the add dialog, this accepts the complex type.
  if (code < 0 || code > 6) return;
  SetTypeControls(code, false);
  Apply();
}

void CEditPadStackDlg::SetTypeControls(int code, bool opening) {
  m_nType = code;
  const bool complex = code == CPadStack::kTypeNone;
  if (!complex) {
    // A typed padstack always shows its copper side, and the layer list is locked to that side.
    m_nSlot = code == CPadStack::kTypeConnBot ? 2 : 1;
    m_layer.Select(m_nSlot - 1);
  }
  m_layer.enabled = complex;

  // Pad kind: kept, forced, or free.
  int kind = -1;
  switch (code) {
    case CPadStack::kTypeTht:
    case CPadStack::kTypeSmt:
      // Through-hole and SMT keep the kind their slot 1 already has.
      kind = Table()->GetPadKind(m_nIndex, 1);
      break;
    case CPadStack::kTypeConn:
    case CPadStack::kTypeConnBot:
      kind = PAD_RECTANGLE;
      break;
    case CPadStack::kTypeFiducial:
    case CPadStack::kTypeNpth:
      kind = PAD_ROUND;
      break;
    default:
      break;
  }
  m_kind.enabled = code != CPadStack::kTypeFiducial && code != CPadStack::kTypeNpth;
  // At opening, the lists already show the padstack, so only the open fields are settled.
  if (opening) {
    // The lists already show the padstack; only what may be changed is settled.
    const int shown = Table()->GetPadKind(m_nIndex, m_nSlot);
    const bool sym = IsSymmetricKind(shown);
    m_sizeX.enabled = true;
    m_sizeY.enabled = m_offX.enabled = m_offY.enabled = !sym;
  } else if (kind >= 0) {
    m_bInSelectType = true;
    // Without applying, because SelectType applies once afterwards.
    SelectPadKind(kind);
    m_bInSelectType = false;
  }

  // At opening, selections and check marks are left as shown, and only the enabled state changes.
  auto set = [opening](PadFormList& l, bool enabled, int sel, bool setSel) {
    l.enabled = enabled;
    if (setSel && !opening) l.Select(sel);
  };
  auto box = [opening](PadFormCheck& c, bool enabled, bool checked) {
    c.enabled = enabled;
    if (!opening) c.checked = checked;
  };
  switch (code) {
    case CPadStack::kTypeTht:
      m_hole.enabled = true;
      // A through-hole type needs a hole, so the first one is taken when none is selected.
      if (!opening && m_hole.sel < 0) m_hole.Select(0);
      set(m_ring, true, 3, true);
      box(m_mask, true, true);
      set(m_maskBorder, true, 2, true);
      box(m_paste, false, false);
      set(m_pasteBorder, false, -1, true);
      break;
    case CPadStack::kTypeSmt:
      set(m_hole, false, -1, true);
      set(m_ring, false, -1, true);
      box(m_mask, true, true);
      set(m_maskBorder, true, 2, true);
      box(m_paste, true, true);
      set(m_pasteBorder, true, 2, true);
      break;
    case CPadStack::kTypeConn:
    case CPadStack::kTypeConnBot:
    case CPadStack::kTypeFiducial:
      set(m_hole, false, -1, false);
      set(m_ring, false, -1, true);
      box(m_mask, true, true);
      set(m_maskBorder, true, code == CPadStack::kTypeFiducial ? 10 : 2, true);
      box(m_paste, false, false);
      set(m_pasteBorder, false, -1, false);
      break;
    case CPadStack::kTypeNpth:
      m_hole.enabled = true;
      set(m_ring, false, -1, true);
      if (!opening) m_mask.checked = true;
      set(m_maskBorder, true, 4, true);
      box(m_paste, false, false);
      set(m_pasteBorder, false, -1, true);
      for (PadFormList* l : {&m_sizeX, &m_sizeY, &m_offX, &m_offY}) set(*l, false, -1, true);
      break;
    default:  // complex: every slot on its own
      m_hole.enabled = true;
      set(m_ring, false, -1, true);
      box(m_mask, false, false);
      set(m_maskBorder, false, -1, true);
      box(m_paste, false, false);
      set(m_pasteBorder, false, -1, true);
      for (PadFormList* l : {&m_sizeX, &m_sizeY, &m_offX, &m_offY}) l->enabled = true;
      break;
  }
  // A border without its box is not offered.
  if (!m_mask.checked) m_maskBorder.enabled = false;
}

void CEditPadStackDlg::Apply() {
  // A typed padstack is rebuilt under a unique name.
  if (m_nType != CPadStack::kTypeNone) {
    RebuildPadStack(true);
    Changed();
    return;
  }
  // Complex: the padstack is marked as such, and its slots keep whatever the choices wrote into
  // them.
  if (CPadStack* p = MutableTable()->GetPadStack(m_nIndex)) p->SetPadType(CPadStack::kTypeNone);
  ShowSlot();
  Changed();
}

void CEditPadStackDlg::OnLayerChosen(int position) {
  m_layer.Select(position);
  // A layer name that is not found gives slot 0.
  m_nSlot = std::max(0, m_pDoc->GetLayerArray().FindLayerByName(m_layer.Text()));
  Apply();
}

void CEditPadStackDlg::OnOK() {
  CPadStackArray& t = *MutableTable();
  // The table already holds the edits, so OK only settles the name, drops unused pads and marks
  // the document modified.
  t.MakeUniqueName(m_nIndex, m_strName);
  t.CleanPads();
  m_pDoc->SetModifiedFlag();
}
