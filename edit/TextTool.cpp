/*
 * Runs the Place Text and Edit Text tools on the document's edit state: kReady waits for a click,
 * and in kDrag the selected texts follow the cursor. In Place Text a click adds a copy of the last
 * text, opens the dialog and starts a drag, and the next click drops the text. In Edit Text a
 * click on a text starts a drag, and the next click ends it through EndMode. While dragging, F2
 * turns the selection and Delete removes it; Escape cancels the drag, or in kReady leaves the
 * tool.
 */
#include "edit/TextTool.h"

#include <cmath>
#include <cstdlib>
#include <optional>

#include "core/CommandIds.h"
#include "core/Units.h"
#include "dialogs/TextDialogs.h"
#include "document/KyraxDoc.h"
#include "model/KyraxText.h"
#include "model/LayerArray.h"
#include "model/TextArray.h"
#include "platform/Text.h"

namespace {

constexpr int kReady = 1;
constexpr int kDrag = 2;
// Windows virtual-key codes as OnKeyDown receives them.
constexpr int kVkEnter = 13;
constexpr int kVkEscape = 27;
constexpr int kVkDelete = 46;
constexpr int kVkF2 = 113;
constexpr unsigned kCmdModifyText = 33145;
constexpr unsigned kCmdDelete = 32840;

}  // namespace

void TextTool::OnSpaceBarDown(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CTextArray& texts = *doc.m_pTexts;
  const unsigned tool = doc.GetTool();
  if (tool == ID_BOARD_PLACE_TEXT) {
    if (doc.IsEditState(kReady)) {
      doc.SaveUndo();
      // The new text inherits everything of the last one.
      texts.AddText(texts.GetSize() > 0 ? texts.GetText(texts.GetSize() - 1) : nullptr);
      doc.SetEditState(kDrag);
      view.SaveCursorPos();
      EditCurText(view);  // the text stays whatever the dialog's answer
      view.RestoreCursorPos();
      if (CKyraxText* text = texts.GetText(texts.GetCurIndex())) text->SetPos(doc.m_ptCursor);
      // The origin and the previous cursor both start at the drop point, so the first mouse move
      // shifts the text by the cursor's distance from there.
      doc.m_ptMoveOrigin = doc.m_ptPrevCursor = doc.m_ptCursor;
      view.Redraw(false);
    } else if (doc.IsEditState(kDrag)) {
      texts.SelectAll(false);
      doc.SetModified();
      doc.SetEditState(kReady);
      view.Redraw(true);
    }
  } else if (tool == ID_BOARD_EDIT_TEXT) {
    if (doc.IsEditState(kReady)) {
      CPoint p = doc.m_ptMouseRaw;
      // p, as the hit test leaves it, becomes the mouse point, the cursor and the drag's origin,
      // so the move is measured from that point.
      if (texts.HitTest(p, 4, LayerMaskBit(doc.GetCurLayer())) < 0) return;
      doc.m_ptMouseRaw = doc.m_ptCursor = doc.m_ptMoveOrigin = p;
      doc.SetEditState(kDrag);
      view.Redraw(true);
    } else if (doc.IsEditState(kDrag)) {
      EndMode(view);
    }
  }
}

void TextTool::OnMouseMove(ToolView& view, KeyMods /*mods*/) {
  CKyraxDoc& doc = view.GetDocument();
  if (!doc.IsEditState(kDrag)) return;
  doc.AddUndoForSelection();
  // The difference is taken in 64 bits and clamped to int32, so cursors far apart cannot overflow;
  // 2,000,000,000 minus -2,000,000,000 becomes 2,147,483,647.
  doc.m_pTexts->MoveSelected(ClampToInt32(int64_t{doc.m_ptCursor.x} - doc.m_ptPrevCursor.x),
                             ClampToInt32(int64_t{doc.m_ptCursor.y} - doc.m_ptPrevCursor.y));
  view.Redraw(false);
}

void TextTool::OnChar(ToolView& view, int c) {
  // A space acts as a click only in kReady; during a drag it does nothing here.
  if (c == ' ' && view.GetDocument().IsEditState(kReady)) OnSpaceBarDown(view);
}

void TextTool::OnKeyDown(ToolView& view, int vk, KeyMods /*mods*/) {
  CKyraxDoc& doc = view.GetDocument();
  if (vk == kVkEscape) {
    if (doc.IsEditState(kReady)) EndMode(view);
    else CancelMove(view);
    return;
  }
  if (vk == kVkEnter) {
    OnSpaceBarDown(view);
    return;
  }
  if (!doc.IsEditState(kDrag)) return;
  // F2 turns the selection by 90000 thousandths, a quarter turn, about the cursor.
  if (vk == kVkF2) {
    doc.m_pTexts->RotateSelectedAbout(doc.m_ptCursor.x, doc.m_ptCursor.y, 90000);
    view.Redraw(false);
  } else if (vk == kVkDelete) {
    // A deletion can be undone and counts as a change of the design.
    doc.SaveUndo();
    doc.m_pTexts->DeleteSelected();
    doc.SetModified();
    doc.SetEditState(kReady);
    view.Redraw(true);
  }
}

// Moving back by origin minus cursor assumes the selection followed the cursor; origin (100,50)
// and cursor (400,20) give a move of (-300,30).
void TextTool::CancelMove(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CTextArray& texts = *doc.m_pTexts;
  if (doc.IsEditState(kDrag)) {
    if (doc.IsTool(ID_BOARD_PLACE_TEXT)) {
      texts.DeleteSelected();
    } else {
      texts.MoveSelected(ClampToInt32(int64_t{doc.m_ptMoveOrigin.x} - doc.m_ptCursor.x),
                         ClampToInt32(int64_t{doc.m_ptMoveOrigin.y} - doc.m_ptCursor.y));
    }
    texts.SelectAll(false);
    doc.SetEditState(kReady);
  }
  view.Redraw(true);
}

// In kReady, Edit Text goes to the idle mode and Place Text goes to Edit Text. During a drag the
// design is marked as modified, even when Edit Text only drops texts where they are.
void TextTool::EndMode(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CTextArray& texts = *doc.m_pTexts;
  if (doc.IsEditState(kReady)) {
    texts.SelectAll(false);
    view.SetMode(doc.IsTool(ID_BOARD_EDIT_TEXT) ? ID_VIEW_IDLE : ID_BOARD_EDIT_TEXT);
    return;
  }
  doc.SetModifiedFlag();
  // A new text not yet placed goes: nothing half made stays behind.
  if (doc.IsTool(ID_BOARD_PLACE_TEXT)) texts.DeleteSelected();
  texts.SelectAll(false);
  doc.SetEditState(kReady);
  view.Redraw(true);
}

bool TextTool::EditCurText(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  // Without a dialog provider, or with no current text, nothing is asked.
  if (!doc.IsEditState(kDrag) || !dialogs_) return false;
  CKyraxText* text = doc.m_pTexts->GetText(doc.m_pTexts->GetCurIndex());
  if (!text) return false;
  const int unit = doc.GetDisplayUnit();
  CTextDlg dlg;
  dlg.m_pDoc = &doc;
  dlg.m_strText = text->GetText();
  dlg.m_strSize = FormatLengthField(unit, text->GetHeight());
  dlg.m_strWidth = FormatLengthField(unit, text->GetWidth());
  dlg.m_strLayer = doc.GetLayerArray().GetLayerName(text->GetLayer());
  dlg.m_nOwnLayer = text->GetLayer();
  dlg.m_bMirror = text->IsMirrored() ? 1 : 0;
  dlg.m_strRotation = StrFormat("%6.3f", text->GetAngle() / 1000.0);
  if (!dialogs_->RunEditText(dlg)) return false;
  text->SetText(dlg.m_strText);
  // A size or width that does not parse leaves the old value.
  if (const std::optional<int> h = TryParseLength(unit, dlg.m_strSize)) text->SetHeight(*h);
  if (const std::optional<int> w = TryParseLength(unit, dlg.m_strWidth)) text->SetWidth(*w);
  // Only a listed layer counts; otherwise the text keeps its own.
  if (const int layer = dlg.GetChosenLayer(); layer > 0) text->SetLayer(layer);
  text->SetMirror(dlg.m_bMirror != 0);
  // Degrees become thousandths, are truncated and wrapped below a full turn: 450.5 gives 450500,
  // then 90500. Text that does not parse gives 0; a non-finite result leaves the angle as it was.
  const double degrees = ParseDouble(dlg.m_strRotation).value_or(0.0) * 1000.0;
  if (std::isfinite(degrees)) text->SetAngle(static_cast<int32_t>(std::fmod(std::trunc(degrees), 360000.0)));
  return true;
}

void TextTool::OnContextMenu(ToolView& view, ToolMenu& menu) {
  CKyraxDoc& doc = view.GetDocument();
  // Item 0 becomes End Mode. Place Text while dragging gets nothing more.
  menu.ModifyItem(0, ID_EDIT_END_MODE);
  const bool dragging = doc.IsEditState(kDrag);
  if (doc.IsTool(ID_BOARD_PLACE_TEXT) && dragging) return;
  menu.AppendItem(0);
  // An Edit Text drag offers Modify Text and Delete. Otherwise the menu offers a switch between
  // the two tools.
  if (doc.IsTool(ID_BOARD_EDIT_TEXT) && dragging) {
    menu.AppendItem(kCmdModifyText);
    menu.AppendItem(kCmdDelete);
  } else {
    menu.AppendItem(ID_BOARD_PLACE_TEXT);
    menu.AppendItem(ID_BOARD_EDIT_TEXT);
  }
}

bool TextTool::FollowsThePointer(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  return doc.IsEditState(kDrag) && (doc.IsTool(ID_BOARD_PLACE_TEXT) || doc.IsTool(ID_BOARD_EDIT_TEXT));
}
