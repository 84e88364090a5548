/*
 * Handles the pad tools of the board view: placing pads and vias at the cursor, deleting,
 * rotating, replacing, copying, moving and reordering free pads, plus their keys, characters,
 * context menu and ending. Pads are points of nets in the document's net array, and each placement
 * first asks TestPadPlacement for the net at the cursor; -1 refuses it. Copy and move start in
 * ready with a pick and go to the dragging state, where clicks lay copies or drop the moved pad;
 * EditPadEndMode returns to ready and idle. An undo step is saved before each change, for copy and
 * move before the pick.
 */
#include "edit/PadTool.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "document/Undo.h"
#include "edit/CopperEdit.h"
#include "edit/ToolView.h"
#include "model/LayerArray.h"
#include "model/PadStack.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

namespace PadTool {

namespace {

using namespace copper_edit;

// Edit states, the padstack usage of vias, and pick flags for the nets' hit tests.
constexpr int kEditReady = 1;
constexpr int kEditDragging = 2;
constexpr int kUsageVia = 4;
constexpr int kFlagsPickCurrent = 0x22;
constexpr int kFlagsPickSelect = CNet::kPickCurNet | CNet::kPickSelect;                       // 0x24
constexpr int kFlagsPickCursor = CNet::kPickCursor | CNet::kPickCurNet | CNet::kPickSelect;  // 0x64

// Padstacks come from the document's cached library.
CPadStackArray& PadStacks(CKyraxDoc& doc) { return doc.m_pCacheLib->GetPadStacks(); }

// The padstack the pad combo shows: the default of its usage.
int CurrentPadStack(CKyraxDoc& doc) { return PadStacks(doc).GetDefaultPadStack(doc.m_nPadComboMode); }

// The net a via placed at the cursor joins (0 for none), or -1 when the test refuses it.
int TestVia(CKyraxDoc& doc) {
  const int s = PadStacks(doc).GetDefaultPadStack(kUsageVia);
  return doc.m_pNets->TestPadPlacement(doc.m_ptCursor.x, doc.m_ptCursor.y, s, doc.m_nPadRotation, true,
                                       doc.IsDrcActive());
}

int TestPad(CKyraxDoc& doc) {
  return doc.m_pNets->TestPadPlacement(doc.m_ptCursor.x, doc.m_ptCursor.y, CurrentPadStack(doc), doc.m_nPadRotation,
                                       false, doc.IsDrcActive());
}

// Makes net current, appends the pad as a point at the cursor and recomputes that net's bounding
// box.
void AppendPad(CKyraxDoc& doc, int net, int padStack, int rotation) {
  CNetArray& nets = *doc.m_pNets;
  nets.SetCurNet(net);
  nets.AddViaToCurNet(doc.m_ptCursor.x, doc.m_ptCursor.y, padStack, rotation, false);
  nets.GetCurNet()->CalcBoundingBox(&doc);
}

// A placed pad goes straight into the board picture with its info text.
void DrawPlacedPad(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  // Without a board DC only the redraw happens.
  if (DrawContext* dc = view.GetBoardDC()) {
    doc.DrawPadAtCursor(*dc, true, false);
    doc.m_pNets->DrawPadInfo(*dc);
  }
  view.Redraw(false);
}

// Copy through rotate, plus add manually, end on Enter or Escape; the range relies on the order of
// the command ids.
bool EndsWithEnterOrEsc(unsigned tool) {
  return (tool >= ID_PADS_COPY && tool <= ID_PADS_ROTATE) || tool == ID_PADS_ADD_MANUALLY;
}

}  // namespace

// Like EndsWithEnterOrEsc but reaching up to Set Order.
bool IsPadTool(unsigned id) { return (id >= ID_PADS_COPY && id <= ID_PADS_SET_ORDER) || id == ID_PADS_ADD_MANUALLY; }

int NextQuarterTurn(int rotation) {
  // Rounds down to a quarter turn and steps one further: 45000 gives 90000, 270000 gives 360000,
  // which wraps to 0, and -45000 gives 90000 because division truncates toward zero.
  int r = rotation / 90000 * 90000 + 90000;
  if (r >= 360000) r -= 360000;
  return r;
}

bool AddPadAtCursor(CKyraxDoc& doc) {
  const int net = TestPad(doc);
  // Returns false and adds nothing when the test refuses the cursor.
  if (net < 0) return false;
  AppendPad(doc, net, CurrentPadStack(doc), doc.m_nPadRotation);
  return true;
}

bool CanPlaceViaAtCursor(ToolView& view) { return TestVia(view.GetDocument()) >= 0; }

bool AddViaAtCursor(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  const int net = TestVia(doc);
  if (net < 0) return false;
  AppendPad(doc, net, PadStacks(doc).GetDefaultPadStack(kUsageVia), 0);
  return true;
}

// Removes the current net's via under the mouse if there is one, else adds a via at the cursor if
// the test allows it. Returns false only when no via was hit and none can be placed.
bool AddOrRemoveVia(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  // The to-do count at the start and the sub-net of a new via are taken from current numbers.
  nets.UpdateSubNets();
  CPoint pt = doc.m_ptMouseRaw;
  const int via = nets.HitTestVia(pt, CNet::kPickCurNet, WorkLayerMask(doc));
  if (via < 0) {
    // A refused placement takes no undo step.
    if (!CanPlaceViaAtCursor(view)) return false;
    doc.SaveUndo();
    AddViaAtCursor(view);
    doc.SetModified();
  } else {
    // Before deleting, the via's net is selected in the to-do list, its to-do count is kept as the
    // edit start, and the cursor moves to the via.
    nets.SelectNetInToDoList(doc, nets.GetCurNetIndex());
    nets.SetToDoAtEditStart(nets.GetCurNet()->GetToDo());
    doc.m_ptCursor = pt;
    view.MoveMouseToCursor();
    doc.SaveUndo();
    nets.GetCurNet()->DeletePoint(via);
    nets.RecountSelection();
  }
  RebuildCurNet(doc);
  view.Redraw(true);
  return true;
}

// --- Clicks ---

void EditPadOnSpaceBarDown(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  CPadStackArray& stacks = PadStacks(doc);
  const unsigned tool = doc.GetTool();
  const int32_t mask = WorkLayerMask(doc);
  CPoint pt = doc.m_ptMouseRaw;
  switch (tool) {
    case ID_PADS_DELETE:
      // Delete removes whatever the hit test selected on the current net.
      if (nets.HitTestFreePad(pt, kFlagsPickSelect, mask) < 0) return;
      doc.SaveUndo();
      nets.DeleteCurNetSelection();
      RebuildCurNet(doc);
      doc.SetModified();
      doc.SetEditState(kEditReady);
      view.Redraw(true);
      return;
    case ID_PADS_ROTATE: {
      if (nets.HitTestFreePad(pt, kFlagsPickCursor, mask) < 0) return;
      // A step of its own, so that Undo takes back this turn and not the change before it too.
      doc.SaveUndo();
      CNet& net = *nets.GetCurNet();
      // The pad gets the document's current pad rotation, not a quarter-turn step.
      net.SetPointRotation(net.GetCursor(), doc.m_nPadRotation);
      nets.SelectNet(nets.GetCurNetIndex(), false);
      RebuildCurNet(doc);
      doc.SetModified();
      doc.SetEditState(kEditReady);
      view.Redraw(true);
      return;
    }
    case ID_PADS_SET_ORDER: {
      // Set Order works on net 0 only: each click swaps the hit pad into position m_nPadOrderNext,
      // which counts up; with 4 vias, the click that fills position 3 reports "Ready!" and goes
      // idle.
      CNet& net0 = *nets.GetNet(0);
      const int i = net0.HitTestFreePadNear(&doc, pt, kFlagsPickCursor);
      if (i < 0) return;
      doc.SaveUndo();
      net0.SwapWithPadPoint(i, doc.m_nPadOrderNext);
      doc.SetModified();
      if (doc.m_nPadOrderNext < net0.GetViaCount() - 1) {
        ++doc.m_nPadOrderNext;
      } else {
        view.Report("Ready!");
        view.SetMode(ID_VIEW_IDLE);
      }
      nets.SelectNet(0, false);
      nets.RecountSelection();
      view.Redraw(true);
      return;
    }
    case ID_PADS_ADD_MANUALLY: {
      // The undo step is taken only for a pad that is placed.
      const int net = TestPad(doc);
      if (net < 0) return;
      doc.SaveUndo();
      AppendPad(doc, net, CurrentPadStack(doc), doc.m_nPadRotation);
      doc.SetModified();
      DrawPlacedPad(view);
      return;
    }
    case ID_PADS_REPLACE: {
      const int i = nets.HitTestFreePad(pt, kFlagsPickCurrent, mask);
      if (i < 0) return;
      doc.SaveUndo();
      CNet& net = *nets.GetCurNet();
      // Rotation and mirror are read before the padstack changes and written back after it, so the
      // new pad keeps the old pad's orientation.
      const int rotation = net.GetPointRotation(i);
      const bool mirrored = net.IsPointMirrored(i);
      net.SetPointPadStack(i, CurrentPadStack(doc));
      net.SetPointRotation(i, rotation);
      net.SetPointMirror(i, mirrored);
      doc.m_ptCursor = net.GetPointPos(i);
      RebuildCurNet(doc);
      doc.SetModified();
      view.MoveMouseToCursor();
      view.Redraw(true);
      return;
    }
    default: break;
  }

  // In ready a click only picks: copy and move take the pad's padstack and enter the dragging
  // state.
  if (doc.IsEditState(kEditReady)) {  // ready alone: machine
    if (tool == ID_PADS_COPY) {
      const int i = nets.HitTestFreePad(pt, kFlagsPickCurrent, mask);
      if (i < 0) return;
      const int s = nets.GetCurNet()->GetPointPadStack(i);
      // Only general pads can be copied.
      if (!stacks.IsGeneralPad(s)) return;
      // The pick makes the pad's padstack current, the copy's first change: its step is taken before it, so that the
      // copies laid, and whatever joins them, go back to the design from before the pick.
      std::unique_ptr<CUndo> before = doc.TakeUndoSnapshot();
      stacks.SelectPadStack(stacks.GetPadStack(s)->GetName());
      doc.SetEditState(kEditDragging);
      doc.PushUndo(std::move(before));
      view.Redraw(false);
    } else if (tool == ID_PADS_MOVE_ROTATE) {
      const int i = nets.HitTestFreePad(pt, kFlagsPickCursor, mask);
      if (i < 0) return;
      // Marks the hit pad as moved before the padstack check; EditPadEndMode resets the mark to
      // -1.
      nets.SetMovedPad(i);
      CNet& net = *nets.GetCurNet();
      const int s = net.GetPointPadStack(i);
      // A shape-editing document moves only shape pads, other documents only general pads.
      if (doc.IsShapeEditDoc() ? stacks.IsShapePad(s) : stacks.IsGeneralPad(s)) {
        // The pick makes the pad's padstack current: that is the move's first change, and its step is taken before
        // it, so that the move, whatever joins it, goes back to the design from before the pick.
        std::unique_ptr<CUndo> before = doc.TakeUndoSnapshot();
        stacks.SelectPadStack(stacks.GetPadStack(s)->GetName());
        // Rotation, cursor, move origin and previous cursor take the pad's values, so the first
        // mouse move starts with a zero step.
        doc.m_nPadRotation = net.GetPointRotation(i);
        doc.m_ptCursor = net.GetPointPos(i);
        doc.SetMoveOrigin();
        doc.m_ptPrevCursor = doc.m_ptCursor;
        view.MoveMouseToCursor();
        doc.SetEditState(kEditDragging);
        doc.PushUndo(std::move(before));
        view.Redraw(true);
      }
    }
    return;
  }
  // While dragging, a copy click lays one more pad where the test allows it; a move click drops
  // the pad, deselects the net and returns to ready.
  if (tool == ID_PADS_COPY) {
    const int net = TestPad(doc);
    if (net < 0) return;
    // One undo step for the pads of a drag.
    doc.AddUndoForSelection();
    AppendPad(doc, net, CurrentPadStack(doc), doc.m_nPadRotation);
    doc.SetModified();
    DrawPlacedPad(view);
  } else if (tool == ID_PADS_MOVE_ROTATE) {
    nets.SelectNet(nets.GetCurNetIndex(), false);
    RebuildCurNet(doc);
    doc.SetModified();
    doc.SetEditState(kEditReady);
    view.Redraw(true);
  }
}

// --- Mouse, keys, characters ---

void EditPadOnMouseMove(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  switch (doc.GetTool()) {
    case ID_PADS_MOVE_ROTATE: {
      CNet& net = *nets.GetCurNet();
      // Moves the selected points of the current net by the cursor's step since the previous move;
      // with nothing selected nothing moves.
      if (net.GetSelectedCount() <= 0) return;
      doc.AddUndoForSelection();
      net.MoveSelected(&doc, doc.m_ptCursor.x - doc.m_ptPrevCursor.x, doc.m_ptCursor.y - doc.m_ptPrevCursor.y);
      view.Redraw(false);
      return;
    }
    case ID_PADS_COPY:
    case ID_PADS_REPLACE:
    // These tools draw a pad at the cursor, so a move only redraws for the overlay to follow.
    case ID_PADS_ADD_MANUALLY: view.Redraw(false); return;
    default: return;
  }
}

void EditPadOnKeyDown(ToolView& view, int key) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  const unsigned tool = doc.GetTool();
  if ((key == kKeyEnter || key == kKeyEscape) && EndsWithEnterOrEsc(tool)) {
    EditPadEndMode(view);
    return;
  }
  // Apart from the ending keys, only F2 is handled: it turns a quarter.
  if (key != kKeyF2) return;
  // Copy and add turn the pad still to be laid.
  if (tool == ID_PADS_COPY || tool == ID_PADS_ADD_MANUALLY) {
    doc.m_nPadRotation = NextQuarterTurn(doc.m_nPadRotation);
  } else if (tool == ID_PADS_MOVE_ROTATE && doc.IsEditState(kEditDragging)) {
    // A move turns only the first selected point of the current net; with none selected nothing
    // turns.
    CNet& net = *nets.GetCurNet();
    int first = -1;
    for (int i = 0; i < net.GetPointCount() && first < 0; ++i) {
      if (net.IsPointSelected(i)) first = i;
    }
    if (first < 0) return;
    doc.m_nPadRotation = NextQuarterTurn(doc.m_nPadRotation);
    net.SetPointRotation(first, doc.m_nPadRotation);
  } else {
    return;
  }
  view.SetPartialRepaint(false);
  view.Redraw(false);
}

bool EditPadOnChar(ToolView& view, int ch) {
  CKyraxDoc& doc = view.GetDocument();
  // Characters act only in ready; false tells the caller the character was not used.
  if (!doc.IsEditState(kEditReady)) return false;  // ready alone: machine
  switch (ch) {
    case ' ': EditPadOnSpaceBarDown(view); return true;
    case 'V':
    case 'v': view.SendCommand(ID_TRACKS_ADD_REMOVE_VIA); return true;
    case 'e': view.SendCommand(ID_TRACKS_EDIT); return true;
    case 'm': view.SendCommand(ID_COMP_MOVE_ROTATE); return true;
    case 's':
      // 's' switches between adding pads and the general pad settings.
      view.SendCommand(doc.IsTool(ID_PADS_ADD_MANUALLY) ? ID_SETTINGS_GENERAL_PAD : ID_PADS_ADD_MANUALLY);
      return true;
    case 't': view.SendCommand(ID_TRACKS_ADD); return true;
    default: return false;
  }
}

void EditPadEndMode(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  // The moved-pad mark is cleared on every end, even for tools that Enter and Escape do not end.
  doc.m_pNets->SetMovedPad(-1);
  if (!EndsWithEnterOrEsc(doc.GetTool())) return;
  // A pad picked for a copy or a move, nothing laid or moved: the pick made its padstack current only to lay it, and
  // ending there leaves the design as before the pick, with no step and no mark.
  const bool picked = doc.IsTool(ID_PADS_COPY) || doc.IsTool(ID_PADS_MOVE_ROTATE);
  if (picked && doc.IsEditState(kEditDragging) && doc.HoldsAnEditStep() && doc.HeldEditChoseOnlyPadstacks())
    doc.RevertHeldEdit();
  // Every ended tool deselects all, returns to ready and leaves for idle.
  doc.SelectAll(false);
  doc.SetEditState(kEditReady);
  view.SetMode(ID_VIEW_IDLE);
}

void EditPadOnContextMenu(ToolView& view, ToolMenu& menu) {
  CKyraxDoc& doc = view.GetDocument();
  const unsigned tool = doc.GetTool();
  // During a step, outside shape editing the first item becomes End Mode for any tool; in a shape
  // document only copy, move, replace and add get it, together with the component pad settings.
  if (!doc.IsEditState(kEditReady)) {  // ready alone: machine
    if (!doc.IsShapeEditDoc()) {
      menu.ModifyItem(0, ID_EDIT_END_MODE);
    } else if (tool == ID_PADS_COPY || tool == ID_PADS_MOVE_ROTATE || tool == ID_PADS_REPLACE ||
               tool == ID_PADS_ADD_MANUALLY) {
      menu.ModifyItem(0, ID_EDIT_END_MODE);
      menu.AppendItem(ID_SETTINGS_COMPONENT_PAD);
    }
    return;
  }
  menu.AppendItem(doc.IsShapeEditDoc() ? ID_SETTINGS_COMPONENT_PAD : ID_SETTINGS_GENERAL_PAD);
  for (unsigned id : {0u, ID_PADS_ADD_MANUALLY, ID_PADS_COPY, ID_PADS_DELETE, ID_PADS_MOVE_ROTATE, ID_PADS_ROTATE,
                      ID_PADS_REPLACE, ID_PADS_SET_ORDER, 0u, ID_SETTINGS_PEN_WIDTH, 0u}) {
    menu.AppendItem(id);
  }
  // Copper layers offer the track tools, other layers the line tools, coils included.
  if (CKyraxDoc::IsCopperLayer(doc.GetCurLayer())) {
    for (unsigned id : {ID_TRACKS_ADD, ID_TRACKS_ADD_CIRCLES, ID_TRACKS_ADD_ELLIPSES, ID_TRACKS_ADD_RECTANGLES,
                        ID_TRACKS_EDIT, ID_TRACKS_COPY, ID_TRACKS_DELETE}) {
      menu.AppendItem(id);
    }
  } else {
    for (unsigned id : {ID_LINES_ADD, ID_LINES_ADD_CIRCLES, ID_LINES_ADD_ELLIPSES, ID_LINES_ADD_RECTANGLES,
                        ID_LINES_ADD_COILS, ID_LINES_EDIT, ID_LINES_COPY, ID_LINES_DELETE}) {
      menu.AppendItem(id);
    }
  }
}

}  // namespace PadTool

void PadToolHandler::DrawOverlay(ToolView& view, DrawContext& dc) {
  CKyraxDoc& doc = view.GetDocument();
  const unsigned tool = doc.GetTool();
  // 2 here is the same dragging state as kEditDragging; add and replace draw the pad at the cursor
  // in any state, copy and move only while dragging.
  const bool dragging = doc.IsEditState(2);
  if (tool == ID_PADS_ADD_MANUALLY || tool == ID_PADS_REPLACE ||
      ((tool == ID_PADS_COPY || tool == ID_PADS_MOVE_ROTATE) && dragging)) {
    doc.DrawPadAtCursor(dc, true, true);
  }
}

bool PadToolHandler::FollowsThePointer(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  // True only while a copy or a move is dragging.
  return doc.IsEditState(PadTool::kEditDragging) && (doc.IsTool(ID_PADS_COPY) || doc.IsTool(ID_PADS_MOVE_ROTATE));
}
