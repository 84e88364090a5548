/*
 * Handles the line tools' clicks, mouse moves, keys, characters, context menu and ending over the
 * document's line array. Each handler reads the current tool and the document's edit state: kReady
 * means no step is in progress, kDrag means a polyline vertex, a copy or a placed shape follows
 * the mouse, and kBand means a shape's rectangle is being spanned. A space click in ready begins a
 * step (BeginEdit, a dialog or picking a run), later clicks add vertices or lay copies, and
 * EndMode returns to ready. Every handler fetches the array through Lines.
 */
#include "edit/LineTool.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/CommandIds.h"
#include "core/Units.h"
#include "dialogs/NumberField.h"
#include "dialogs/PadArrays.h"
#include "document/KyraxDoc.h"
#include "edit/EditDialogs.h"
#include "edit/InputRectangle.h"
#include "model/DrawRecArray.h"
#include "model/LayerArray.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace {

// Edit states and key codes the handlers compare against; kBand is the state AskShapeBox puts the
// document in when the dialog's Window button is pressed.
constexpr int kReady = 1;
constexpr int kDrag = 2;
constexpr int kBand = 0x40000080;
constexpr int kVkEnter = 13;
constexpr int kVkEscape = 27;
constexpr int kVkInsert = 45;
constexpr int kVkDelete = 46;
// Command ids put in the context menu or sent to step to the next or previous pen.
constexpr unsigned kCmdEndEdit = 32925;
constexpr unsigned kCmdSelectPen = 33115;
constexpr unsigned kCmdNextPen = 32915;
constexpr unsigned kCmdPreviousPen = 32917;
// Modes for HitTest: kHitPick for the width change, kHitSelect for picking a vertex to edit.
constexpr int kHitPick = 8;
constexpr int kHitSelect = 228;

// Coils count as shape tools here, so they share the mouse following, the Escape-only key handling
// and the EndMode removal of circles, ellipses and rectangles.
bool IsShapeTool(unsigned tool) {
  return tool == ID_LINES_ADD_CIRCLES || tool == ID_LINES_ADD_ELLIPSES || tool == ID_LINES_ADD_RECTANGLES ||
         tool == ID_LINES_ADD_COILS;
}

// Hands the array its document before each use, then returns it.
CDrawRecArray& Lines(CKyraxDoc& doc) {
  doc.m_pLines->SetDocument(&doc);
  return *doc.m_pLines;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Clicks

void LineTool::OnSpaceBarDown(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CDrawRecArray& lines = Lines(doc);
  const unsigned tool = doc.GetTool();
  const bool ready = doc.IsEditState(kReady);
  const int layer = doc.GetCurLayer();
  switch (tool) {
    case ID_LINES_ADD:
      // In ready a click starts a polyline; during a drag it fixes the moving vertex and adds the
      // next one.
      if (ready) BeginEdit(view);
      else AddNextPoint(view);
      return;
    case ID_LINES_EDIT: {
      if (ready) {
        BeginEdit(view);
        return;
      }
      const int c = lines.GetCurPoint();
      // During an edit drag only a vertex at either end of its run grows the polyline; a click on
      // an inner vertex leaves it where it is and ends the edit.
      if (c == lines.GetRunStart(c) || c == lines.GetRunEnd(c)) AddNextPoint(view);
      else EndMode(view);
      return;
    }
    case ID_LINES_CHANGE_WIDTH: {
      // Works only from ready: it picks the run under the raw mouse on the current layer.
      if (!ready) return;
      CPoint p = doc.m_ptMouseRaw;
      const int i = lines.HitTest(p, kHitPick, LayerMaskBit(layer));
      if (i < 0) return;
      lines.SetCurPoint(i);
      // A run already in the current pen is left alone, so no undo step is taken for nothing.
      if (lines.GetPen(i) == lines.GetCurPen()) return;
      doc.SaveUndo();
      lines.SetRunPen(lines.GetCurPen());
      view.Redraw(true);
      return;
    }
    case ID_LINES_COPY:
      // The first click selects and copies the whole run nearest the mouse and enters the drag
      // state, where the selection follows the mouse; each later click lays one more copy and
      // makes the last point current.
      if (ready) {
        const int i = lines.FindNearestPoint(doc.m_ptMouseRaw, layer);
        if (i < 0) return;
        lines.SetCurPoint(i);
        lines.SelectRun(true);
        lines.CopySelected();
        doc.SetEditState(kDrag);
        view.Redraw(false);
      } else {
        lines.CopySelected();
        lines.SetCurPoint(lines.GetSize() - 1);
        view.Redraw(true);
      }
      return;
    case ID_LINES_DELETE: {
      // Deletes the whole run nearest the mouse, in any state, after saving an undo step.
      const int i = lines.FindNearestPoint(doc.m_ptMouseRaw, layer);
      if (i < 0) return;
      lines.SetCurPoint(i);
      lines.SelectRun(true);
      doc.SaveUndo();
      lines.DeleteSelected();
      view.Redraw(true);
      return;
    }
    case ID_LINES_DELETE_SEGMENTS: {
      // Only the one segment found under the mouse goes, not its run.
      const int i = lines.FindSegment(doc.m_ptMouseRaw.x, doc.m_ptMouseRaw.y, layer);
      if (i < 0) return;
      doc.SaveUndo();
      lines.DeleteSegment(i);
      view.KeepMousePointer();
      view.Redraw(true);
      return;
    }
    case ID_LINES_ADD_CIRCLES:
    case ID_LINES_ADD_ELLIPSES:
    case ID_LINES_ADD_RECTANGLES:
      // Ready opens the dialog; in the band state the spanned rectangle becomes the shape, snapped
      // to the grid, and the drag state follows; in the drag state each click lays a copy.
      if (ready) {
        PlaceShapeFromDialog(view, tool);
      } else if (doc.IsEditState(kBand)) {
        // Circles also go through AddEllipse: OnMouseMove keeps their band square.
        if (tool == ID_LINES_ADD_RECTANGLES) lines.AddRectangle(doc.m_rcBand, layer);
        else lines.AddEllipse(doc.m_rcBand, layer);
        doc.SetRubberBandOn(false);
        doc.SnapSelectionToGrid();
        doc.SetEditState(kDrag);
        view.Redraw(false);
      } else if (doc.IsEditState(kDrag)) {
        lines.CopySelected();
        view.Redraw(true);
      }
      return;
    case ID_LINES_ADD_COILS:
      if (ready) {
        PlaceCoilFromDialog(view);
      } else if (doc.IsEditState(kDrag)) {
        lines.SetCurPoint(0);
        doc.SaveUndo();
        lines.CopySelected();
        view.Redraw(true);
      }
      return;
    default: return;
  }
}

// Nothing is added and no undo step is taken unless the dialog gave a usable box; after "Window"
// the document is left in kBand for the mouse to span one.
void LineTool::PlaceShapeFromDialog(ToolView& view, unsigned tool) {
  CKyraxDoc& doc = view.GetDocument();
  const std::optional<CRect> box = AskShapeBox(view, tool == ID_LINES_ADD_CIRCLES, tool == ID_LINES_ADD_ELLIPSES, kBand);
  if (!box) return;
  CDrawRecArray& lines = Lines(doc);
  doc.SaveUndo();
  const CRect& rect = *box;
  if (tool == ID_LINES_ADD_RECTANGLES) lines.AddRectangle(rect, doc.GetCurLayer());
  else lines.AddEllipse(rect, doc.GetCurLayer());
  // The new shape is deselected and the state stays ready, so nothing follows the mouse.
  doc.SelectAll(false);
  view.Redraw(true);
}

bool CoilDialogData::Check() const {
  // Below the smallest inner diameter no coil is drawn at all.
  constexpr int kMaxDiameter = static_cast<int>(pad_arrays::kCoordRange);
  FieldReader fields(unit);
  fields.Length("Inner diameter", inner, pad_arrays::kMinCoilInner, kMaxDiameter);
  fields.Length("Outer diameter", outer, pad_arrays::kMinCoilInner, kMaxDiameter);
  // Windings use the same limit that PlaceCoilFromDialog checks again after OK.
  fields.Count("Windings", windings, 1, LineTool::kMaxWindings);
  return fields.Report("Create Coil");
}

void LineTool::PlaceCoilFromDialog(ToolView& view) {
  // Without a coil dialog the tool places nothing.
  if (!dialogs_) return;
  CKyraxDoc& doc = view.GetDocument();
  const int unit = doc.GetDisplayUnit();
  CoilDialogData data;
  data.unit = unit;
  // Presets a 1 mm inner and 10 mm outer diameter and 10 windings, shown in the display unit.
  data.inner = FormatLengthField(unit, MmToUnits(1));
  data.outer = FormatLengthField(unit, MmToUnits(10));
  data.windings = "10";
  view.SaveCursorPos();
  const bool ok = dialogs_->RunCoilDialog(data);
  view.RestoreCursorPos();
  if (!ok) return;
  const std::optional<int> inner = TryParseLength(unit, data.inner), outer = TryParseLength(unit, data.outer);
  // errno is cleared so that ERANGE below comes from this strtol alone. Text that starts with no
  // digit leaves end at the start and is refused, while "12abc" reads 12 and passes.
  errno = 0;
  char* end = nullptr;
  const long windings = std::strtol(data.windings.c_str(), &end, 10);
  // A typed count steers how much is built: it is bounded instead of running away.
  if (end == data.windings.c_str() || errno == ERANGE || windings < 1 || windings > kMaxWindings) {
    view.Report(StrFormat("Please enter from 1 to %d windings.", kMaxWindings));
    return;
  }
  if (!inner || !outer) {
    view.Report("Please enter the diameters as lengths.");
    return;
  }
  CDrawRecArray& lines = Lines(doc);
  doc.SaveUndo();
  // A failed AddCoil is reported only when the inner diameter is at least 16 board units; a
  // smaller coil that is not drawn stays silent.
  if (!lines.AddCoil(doc.m_ptCursor.x, doc.m_ptCursor.y, *inner, *outer, static_cast<int>(windings), data.counterClockwise,
                     doc.GetCurLayer()) &&
      *inner >= 16) {
    view.Report("The coil would lie outside the board's range.");
  }
  // The undo step was saved before the attempt, whether or not the coil was added.
  doc.SelectAll(false);
  view.Redraw(true);
}

// Returns false only when the edit tool finds no vertex under the mouse; other tools always start
// a polyline.
bool LineTool::BeginEdit(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CDrawRecArray& lines = Lines(doc);
  // The edit tool snaps the cursor and move origin to the hit vertex and moves the mouse there, so
  // the drag starts without a jump.
  if (doc.IsTool(ID_LINES_EDIT)) {
    CPoint p = doc.m_ptMouseRaw;
    const int i = lines.HitTest(p, kHitSelect, LayerMaskBit(doc.GetCurLayer()));
    if (i < 0) return false;
    lines.SetCurPoint(i);
    doc.m_ptMoveOrigin = doc.m_ptCursor = p;
    view.MoveMouseToCursor();
    doc.SetEditState(kDrag);
    view.Redraw(true);
    return true;
  }
  // Other tools start a run of two coincident points at the cursor, both selected, with the undo
  // step saved before the array changes.
  doc.SetEditState(kDrag);
  doc.SaveUndo();
  const CPoint c = doc.m_ptCursor;
  lines.StartPolyline(c.x, c.y, c.x, c.y, doc.GetCurLayer(), lines.GetCurPen(), 0);
  lines.SelectPoint(lines.GetSize() - 2, true);
  lines.SelectPoint(lines.GetSize() - 1, true);
  view.Redraw(true);
  return true;
}

// Grows the polyline at its current vertex: a drawing vertex (pen above 0) gets a copy inserted
// after it, a move-to vertex (pen 0) gets a new move-to inserted before it; either way the new
// vertex becomes current and selected.
void LineTool::AddNextPoint(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CDrawRecArray& lines = Lines(doc);
  // Clears the selection so only the new current vertex ends up selected.
  lines.SelectAll(false);
  const int c = lines.GetCurPoint();
  // A current index outside the array ends the step instead of reading past it.
  if (c < 0 || c >= lines.GetSize()) {
    EndMode(view);
    return;
  }
  const CPoint p = lines.GetPoint(c);
  if (lines.GetPen(c) > 0) {
    // A click on the unmoved last vertex ends the polyline.
    if (c > 0 && lines.GetPoint(c - 1) == p) {
      EndMode(view);
      return;
    }
    lines.InsertPoint(c + 1, p.x, p.y, lines.GetLayer(c), lines.GetPen(c), lines.GetBlock(c));
    lines.SetCurPoint(c + 1);
  } else {
    // A move-to with no vertex after it, or sitting on its neighbour, ends the polyline.
    if (c + 1 >= lines.GetSize() || lines.GetPoint(c + 1) == p) {
      EndMode(view);
      return;
    }
    // The polyline grows at its start: the old move-to draws, a new move-to goes before it.
    lines.SetPen(c, lines.GetPen(c + 1));
    lines.InsertPoint(c, p.x, p.y, lines.GetLayer(c), 0, lines.GetBlock(c));
    lines.SetCurPoint(c);
  }
  lines.SelectPoint(lines.GetCurPoint(), true);
  view.Redraw(true);
}

// ---------------------------------------------------------------------------------------------
// Moves, keys, characters

void LineTool::OnMouseMove(ToolView& view, KeyMods /*mods*/) {
  CKyraxDoc& doc = view.GetDocument();
  CDrawRecArray& lines = Lines(doc);
  const unsigned tool = doc.GetTool();
  // The band of a shape is spanned in an empty drawing too.
  const bool band = IsShapeTool(tool) && doc.IsEditState(kBand);
  // Nothing moves in ready, or with an empty array unless a band is being spanned.
  if ((lines.GetSize() == 0 && !band) || doc.IsEditState(kReady)) return;
  doc.AddUndoForSelection();
  if (band) {
    // A circle's cursor is forced onto a square around the move origin, along the larger offset:
    // origin (0,0) and cursor (30,50) give dy 50 at least dx 30, so x becomes 50 and the band is
    // 50 by 50.
    if (tool == ID_LINES_ADD_CIRCLES) {
      const CPoint o = doc.m_ptMoveOrigin;
      CPoint& c = doc.m_ptCursor;
      const int64_t dx = std::llabs(int64_t{o.x} - c.x), dy = std::llabs(int64_t{o.y} - c.y);
      if (dy >= dx) c.x = ClampToInt32(o.x + dy);
      else c.y = ClampToInt32(o.y + dx);
    }
    view.AutoPan(false);
    doc.UpdateRubberBand();
    view.Redraw(false);
    view.UpdateStatusBar();
    return;
  }
  if (IsShapeTool(tool) || (tool == ID_LINES_COPY && doc.IsEditState(kDrag))) {
    // Copies and shapes move by the cursor's step since the last move, clamped to 32 bits.
    lines.MoveSelected(ClampToInt32(int64_t{doc.m_ptCursor.x} - doc.m_ptPrevCursor.x),
                       ClampToInt32(int64_t{doc.m_ptCursor.y} - doc.m_ptPrevCursor.y));
    view.Redraw(false);
    return;
  }
  if (tool != ID_LINES_ADD && tool != ID_LINES_EDIT) return;
  const int c = lines.GetCurPoint();
  if (c < 0 || c >= lines.GetSize()) return;
  // The vertex's old screen rectangle is set as the rubber area before the vertex moves to the
  // cursor; the merge result then decides: negative ends the polyline, zero only redraws, positive
  // reselects the new current vertex.
  view.SetRubberRect(lines.GetCurScreenRect(doc.m_ptScroll, doc.m_nZoom));
  lines.SetPoint(c, doc.m_ptCursor.x, doc.m_ptCursor.y);
  const int r = lines.MergeCurPoint();
  if (r < 0) {
    EndMode(view);
  } else if (r == 0) {
    view.Redraw(false);
  } else {
    lines.SelectPoint(lines.GetCurPoint(), true);
    view.Redraw(true);
  }
  view.UpdateStatusBar();
}

void LineTool::OnKeyDown(ToolView& view, int vk, KeyMods /*mods*/) {
  CKyraxDoc& doc = view.GetDocument();
  CDrawRecArray& lines = Lines(doc);
  const unsigned tool = doc.GetTool();
  // Shape tools answer only Escape, in any state.
  if (IsShapeTool(tool)) {
    if (vk == kVkEscape) EndMode(view);
    return;
  }
  if (doc.IsEditState(kReady)) {
    // In ready, Escape leaves the line tools for idle.
    if (vk == kVkEscape) view.SetMode(ID_VIEW_IDLE);
    return;
  }
  if (!doc.IsEditState(kDrag)) return;
  if (vk == kVkEscape) {
    EndMode(view);
  } else if (vk == kVkInsert) {
    AddNextPoint(view);
  } else if (vk == kVkDelete) {
    // Delete removes the current vertex; when no valid vertex is left the step falls back to
    // ready.
    if (!lines.DeleteCurPoint()) return;
    // The current vertex was clamped into what is left; its neighbour is read only when it exists.
    const int c = lines.GetCurPoint();
    if (lines.GetSize() > 0 && c >= 0 && c < lines.GetSize()) {
      if (c > 0) lines.SelectPoint(c - 1, true);
      lines.SelectPoint(c, true);
      doc.m_ptCursor = lines.GetPoint(c);
    } else {
      doc.SetEditState(kReady);
    }
    view.MoveMouseToCursor();
    view.Redraw(true);
  }
}

// Moves the current vertex one step through StepCurPoint. The selection moves with it only while
// dragging or when the old vertex was selected. While dragging, the current layer switches to the
// vertex's and the rubber rectangle is reset; otherwise the status text shows index, layer and
// pen.
void LineTool::StepVertex(ToolView& view, bool forward) {
  CKyraxDoc& doc = view.GetDocument();
  CDrawRecArray& lines = Lines(doc);
  const int old = lines.GetCurPoint();
  const bool dragging = doc.IsEditState(kDrag);
  const bool wasSelected = old >= 0 && old < lines.GetSize() && lines.IsSelected(old);
  if (!lines.StepCurPoint(forward)) {
    if (dragging) view.UpdateStatusBar();
    return;
  }
  const int c = lines.GetCurPoint();
  if (dragging || wasSelected) {
    if (old >= 0 && old < lines.GetSize()) lines.SelectPoint(old, false);
    lines.SelectPoint(c, true);
  }
  const CPoint p = lines.GetPoint(c);
  // Cursor, previous cursor and move origin are all set to the vertex, so the next mouse move
  // starts from a zero step.
  doc.m_ptCursor = doc.m_ptPrevCursor = doc.m_ptMoveOrigin = p;
  if (dragging) {
    if (lines.GetLayer(c) != doc.GetCurLayer()) doc.SetCurLayer(lines.GetLayer(c));
    view.MoveMouseToCursor();
    view.SetRubberRect(lines.GetCurScreenRect(doc.m_ptScroll, doc.m_nZoom));
    view.Redraw(true);
  } else {
    doc.SetStatusText(StrFormat("%d Layer:%d Pen:%d", c, lines.GetLayer(c), lines.GetPen(c)));
    view.MoveMouseToCursor();
    view.AutoPan(false);
    view.Redraw(false);
  }
  view.UpdateStatusBar();
}

void LineTool::OnChar(ToolView& view, int c) {
  CKyraxDoc& doc = view.GetDocument();
  CDrawRecArray& lines = Lines(doc);
  if (doc.IsEditState(kReady)) {
    // In ready Enter and space act as a click, 'e' and 't' switch tool, and '+' and '-' step the
    // vertex or, in the width tool, the pen.
    if (c == kVkEnter || c == ' ') {
      OnSpaceBarDown(view);
      return;
    }
    if (c == 'e') view.SendCommand(ID_LINES_EDIT);
    else if (c == 't') view.SendCommand(ID_LINES_ADD);
    // '+' and '-' do nothing when the array is empty.
    if (lines.GetSize() == 0 || (c != '+' && c != '-')) return;
    if (doc.IsTool(ID_LINES_CHANGE_WIDTH)) view.SendCommand(c == '+' ? kCmdNextPen : kCmdPreviousPen);
    else StepVertex(view, c == '+');
    return;
  }
  if (!doc.IsEditState(kDrag)) return;
  // While dragging, Enter ends, space clicks and '+' or '-' step the vertex.
  if (c == kVkEnter) EndMode(view);
  else if (c == ' ') OnSpaceBarDown(view);
  else if (c == '+' || c == '-') StepVertex(view, c == '+');
}

// ---------------------------------------------------------------------------------------------
// Context menu and end

void LineTool::OnContextMenu(ToolView& view, ToolMenu& menu) {
  CKyraxDoc& doc = view.GetDocument();
  const unsigned tool = doc.GetTool();
  // During a step only the drawing, copying and shape tools change the menu: the first item
  // becomes End Edit and Select Pen is appended. Ready gets the full tool list instead.
  if (!doc.IsEditState(kReady)) {
    if (tool == ID_LINES_ADD || tool == ID_LINES_EDIT || tool == ID_LINES_COPY || IsShapeTool(tool)) {
      menu.ModifyItem(0, kCmdEndEdit);
      menu.AppendItem(kCmdSelectPen);
    }
    return;
  }
  for (unsigned id : {ID_SETTINGS_PEN_WIDTH, 0u, ID_LINES_ADD, ID_LINES_ADD_CIRCLES, ID_LINES_ADD_ELLIPSES,
                      ID_LINES_ADD_RECTANGLES, ID_LINES_ADD_COILS, ID_LINES_EDIT, ID_LINES_COPY, ID_LINES_DELETE, 0u,
                      ID_SETTINGS_COMPONENT_PAD, 0u, ID_PADS_ADD_MANUALLY, ID_PADS_COPY, ID_PADS_DELETE,
                      ID_PADS_MOVE_ROTATE, ID_PADS_ROTATE, ID_PADS_REPLACE, ID_PADS_SET_ORDER})
    menu.AppendItem(id);
}

void LineTool::EndMode(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CDrawRecArray& lines = Lines(doc);
  const unsigned tool = doc.GetTool();
  // Ending in ready leaves the line tools for idle.
  if (doc.IsEditState(kReady)) {
    doc.SetTool(ID_VIEW_IDLE);
    return;
  }
  if (tool == ID_LINES_COPY || IsShapeTool(tool)) {
    // The copy or shape still following the mouse goes; a band being spanned ends too.
    lines.DeleteSelected();
    doc.SetRubberBandOn(false);
    doc.SetEditState(kReady);
    view.Redraw(false);
    return;
  }
  if (lines.GetSize() > 0) {
    lines.SelectAll(false);
    // Simplifies the polyline and drops it whole when it kept a single vertex.
    lines.OptimizeRun(std::clamp(lines.GetCurPoint(), 0, lines.GetSize() - 1), false);
    doc.SetEditState(kReady);
    view.Redraw(true);
    view.MoveMouseToCursor();
  } else {
    doc.SetEditState(kReady);
    view.Redraw(true);
  }
}

// True only while a copy or a shape is being dragged; a polyline drag is not counted.
bool LineTool::FollowsThePointer(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  const unsigned tool = doc.GetTool();
  return doc.IsEditState(kDrag) && (tool == ID_LINES_COPY || IsShapeTool(tool));
}
