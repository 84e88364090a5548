/*
 * Carries out the track tools. TrackToolHandler receives the view's events, takes Shift from the
 * event and passes them to the TrackTool functions. Each of those branches first on the document's
 * current tool and then on its edit state. In the ready state a click starts an edit through
 * EditTrackBegin, AddTrackBegin or ShapeClick. In the drawing state events extend, move or end the
 * edit, and the shape band state follows a rubber band. StartEdit takes the undo snapshot and the
 * net list's edit copy: EditTrackCancel restores that copy, and EditTrackEndMode drops it to keep
 * the edit.
 */
#include "edit/TrackTool.h"

#include <cstdint>
#include <optional>
#include <string>

#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/ScreenMap.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "edit/CopperEdit.h"
#include "edit/EditDialogs.h"
#include "edit/InputRectangle.h"
#include "edit/PadTool.h"
#include "edit/ToolView.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"
#include "platform/DrawContext.h"
#include "platform/Shell.h"
#include "platform/Text.h"

namespace TrackTool {

namespace {

using namespace copper_edit;

constexpr unsigned kCmdNextPen = 32915;
constexpr unsigned kCmdPreviousPen = 32917;
constexpr unsigned kCmdSelectPen = 33115;
constexpr unsigned kCmdNoPrompt = 33102;
constexpr int kShapeFlags = CNet::kPickCursor | CNet::kPickCurNet | CNet::kPickSelect;  // 0x64

bool IsShapeTool(unsigned id) {
  return id == ID_TRACKS_ADD_CIRCLES || id == ID_TRACKS_ADD_ELLIPSES || id == ID_TRACKS_ADD_RECTANGLES;
}

// Tools whose edit is a selection that follows the cursor (no edit copy, no floating track).
bool IsSelectionTool(unsigned id) {
  return IsShapeTool(id) || id == ID_TRACKS_COPY || id == ID_TRACKS_DELETE;
}

// A track edit starts on the current net: the copy Esc returns to and the to-do count at the start.
// The undo snapshot is taken before the first point is added, so undo leaves no start of a track.
void StartEdit(CKyraxDoc& doc, bool snapshotTaken = false) {
  doc.SetEditState(kEditDrawing);
  // snapshotTaken is true only when EditTrackBegin has already taken the snapshot while founding a
  // net for a pin. Without it the undo step would be taken twice.
  if (!snapshotTaken) doc.AddUndoForSelection();
  doc.m_pNets->BeginEditCopy();
}

// Each start path calls this last, after the start point exists, so the selection count and the
// status bar include it.
void AfterStart(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  doc.m_pNets->RecountSelection();
  view.Redraw(true);
  view.UpdateStatusBar();
}

// The cursor, the move origin and the previous cursor all go to the edit point. The next mouse
// step is then measured from there, not from where the pointer was.
void PutCursorOnEditPoint(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  const CPoint p = doc.m_pNets->GetCurNet()->GetCursorPos();
  doc.m_ptCursor = p;
  doc.m_ptMoveOrigin = p;
  doc.m_ptPrevCursor = p;
}

// '+' steps forward, '-' back; the cursor point keeps its selection.
void StepEditCursor(ToolView& view, bool forward, bool rebuild) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  CNet& net = *nets.GetCurNet();
  const int before = net.GetCursor();
  // The range check comes first because the cursor may be -1 or past the last point. Example: with
  // point 3 the cursor and selected, stepping forward deselects 3, moves to 4 and selects 4.
  const bool selected = before >= 0 && before < net.GetPointCount() && net.IsPointSelected(before);
  if (selected) net.SelectPoint(before, false);
  const bool moved = net.StepCursor(forward);
  if (selected) net.SelectPoint(net.GetCursor(), true);
  nets.RecountSelection();
  // When the cursor cannot step, only the selection count is refreshed; the pointer and the
  // picture stay as they are.
  if (!moved) return;
  PutCursorOnEditPoint(view);
  doc.SetStatusText(nets.GetCurNetStatusText(true));
  view.MoveMouseToCursor();
  view.AutoPan(false);
  view.Redraw(rebuild);
  view.UpdateStatusBar();
}

void RefreshToDoIfChanged(CKyraxDoc& doc) {
  CNetArray& nets = *doc.m_pNets;
  // The to-do list is rebuilt, and every view updated, only when the current net's to-do count
  // differs from the count kept when the edit started.
  if (nets.GetCurNet()->GetToDo() == nets.GetToDoAtEditStart()) return;
  nets.BuildToDoList();
  doc.UpdateAllViews(0);
}


void ShapeClick(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  const unsigned tool = doc.GetTool();
  const int state = doc.GetEditState();
  // In the ready state AskShapeBox asks for a box. No box leaves everything untouched; otherwise
  // one undo step adds the shape on the current layer and nothing stays selected.
  if (state == kEditReady) {
    const std::optional<CRect> box =
        AskShapeBox(view, tool == ID_TRACKS_ADD_CIRCLES, tool == ID_TRACKS_ADD_ELLIPSES, kEditShapeBand);
    if (!box) return;
    doc.SaveUndo();
    const int layer = doc.GetCurLayer();
    if (tool == ID_TRACKS_ADD_RECTANGLES) nets.AddRectangleTrack(box->left, box->top, box->right, box->bottom, layer);
    else nets.AddEllipseTrack(box->left, box->top, box->right, box->bottom, layer);
    nets.SelectAll(false);
    view.Redraw(true);
  } else if (state == kEditShapeBand) {
    doc.SaveUndo();
    if (tool == ID_TRACKS_ADD_RECTANGLES) doc.AddRectangleFromBand();
    else doc.AddEllipseFromBand();
    nets.RecountSelection();
    view.Redraw(false);
  } else if (state == kEditDrawing) {
    nets.SetCurNet(0);
    doc.SaveUndo();
    nets.DuplicateCurNetSelection();
    view.Redraw(true);
  }
}

// The delete tools take copper on the work layer only. A click that found none there names the
// net and layer of the copper under the pointer on another layer, so the click is not met by silence.
void SayWhatLiesOnAnotherLayer(ToolView& view, const char* what) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  // Nets are searched in order and the first hit is reported. When no net has a point under the
  // pointer, nothing is said.
  for (int n = 0; n < nets.GetSize(); ++n) {
    // pt is copied afresh for each net, so every net's hit test starts from the raw mouse
    // position.
    CPoint pt = doc.m_ptMouseRaw;
    CNet& net = *nets.GetNet(n);
    const int i = net.HitTestTrackPoint(&doc, pt, CNet::kPickPointOnly, LayerBitMask[0]);
    if (i < 0) continue;
    const int layer = net.GetPointLayer(i);
    std::string name = doc.GetLayers().GetLayerName(layer);
    name.erase(0, name.find_first_not_of(' '));  // the names stand right-aligned behind their number
    if (name.empty()) name = std::to_string(layer);
    doc.SetStatusText(StrFormat("The %s under the cursor is on net %s, layer %s: choose that layer to delete it", what,
                                nets.GetNetName(n).c_str(), name.c_str()));
    view.UpdateStatusBar();
    return;
  }
}

void ShapeMouseMove(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  if (doc.IsEditState(kEditShapeBand)) {
    if (doc.GetTool() == ID_TRACKS_ADD_CIRCLES) {
      // The circle's band is square and grows toward +x or +y from its start.
      const CPoint o = doc.m_ptMoveOrigin;
      CPoint& c = doc.m_ptCursor;
      const int64_t dx = std::llabs(int64_t{o.x} - c.x);
      const int64_t dy = std::llabs(int64_t{o.y} - c.y);
      // Example: origin (100,100) and cursor (130,80) give dx 30 and dy 20, so y becomes 130 and
      // the band is square at (130,130). The 64-bit sum is clamped back into int range.
      if (dy >= dx) c.x = ClampToInt32(o.x + dy);
      else c.y = ClampToInt32(o.y + dx);
    }
    view.AutoPan(false);
    doc.UpdateRubberBand();
    view.Redraw(false);
    view.UpdateStatusBar();
    return;
  }
  // In the ready state with nothing selected nothing moves. Otherwise the selection moves one
  // cursor step.
  if (doc.IsEditState(kEditReady) && doc.m_pNets->GetSelCount() <= 0) return;  // ready alone: machine
  doc.MoveSelectionByCursorStep();
  view.Redraw(false);
}

}  // namespace

// These are the nine ids TrackToolHandler serves.
bool IsTrackTool(unsigned id) {
  switch (id) {
    case ID_TRACKS_ADD:
    case ID_TRACKS_EDIT:
    case ID_TRACKS_CHANGE_WIDTH:
    case ID_TRACKS_COPY:
    case ID_TRACKS_DELETE:
    case ID_TRACKS_DELETE_SEGMENTS:
    case ID_TRACKS_ADD_CIRCLES:
    case ID_TRACKS_ADD_ELLIPSES:
    case ID_TRACKS_ADD_RECTANGLES: return true;
    default: return false;
  }
}

bool IsDrawingTool(unsigned id) { return id == ID_TRACKS_ADD || id == ID_TRACKS_EDIT; }

// --- Clicks ---

void EditTrackOnSpaceBarDown(ToolView& view, bool shift) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  const unsigned tool = doc.GetTool();
  const bool ready = doc.IsEditState(kEditReady);  // ready alone: machine
  // Every hit test below uses the work layer's mask only.
  const int32_t mask = WorkLayerMask(doc);
  switch (tool) {
    case ID_TRACKS_EDIT:
    case ID_TRACKS_ADD: {
      if (ready) {
        if (tool == ID_TRACKS_EDIT) EditTrackBegin(view);
        else AddTrackBegin(view, shift);
        return;
      }
      CNet& net = *nets.GetCurNet();
      // Edit: only a cursor at the free end of its run draws on; a corner being dragged is put down.
      const bool atEnd = net.GetCursor() >= 0 && net.GetCursor() < net.GetPointCount() &&
                         net.GetTrackEnd(net.GetCursor()) == net.GetCursor();
      // Add always tries an insert; Edit tries one only at a free end. A refused insert, or a
      // click on a corner in Edit, ends the edit as Enter would, with the same Shift.
      if ((tool == ID_TRACKS_ADD || atEnd) && net.EditTrackInsert(&doc, shift)) {
        nets.RecountSelection();
        view.Redraw(true);
      } else {
        EditTrackEndMode(view, shift);
      }
      return;
    }
    case ID_TRACKS_CHANGE_WIDTH: {
      if (!ready) return;
      CPoint pt = doc.m_ptMouseRaw;
      if (nets.HitTestWholeTrack(pt, kShapeFlags, mask) < 0) return;
      doc.SaveUndo();
      // The track hit gets net 0's current pen width, whatever net it is on. Its net is deselected
      // and net 0 made current again even when no width changed; only a change redraws.
      const int width = nets.GetNet(0)->GetCurPenWidth();
      const bool applied = nets.GetCurNet()->ChangeTrackWidthAtCursor(width);
      nets.SelectNet(nets.GetCurNetIndex(), false);
      nets.SetCurNet(0);
      if (applied) view.Redraw(true);
      return;
    }
    case ID_TRACKS_COPY: {
      // A hit in the ready state duplicates the track and enters the drawing state, where mouse
      // moves drag the copy. Each later click duplicates the selection again.
      if (ready) {
        CPoint pt = doc.m_ptMouseRaw;
        if (nets.HitTestWholeTrack(pt, kShapeFlags, mask) < 0) return;
        doc.SaveUndo();
        nets.DuplicateCurNetSelection();
        doc.SetEditState(kEditDrawing);
        view.Redraw(false);
      } else if (doc.IsEditState(kEditDrawing)) {
        doc.SaveUndo();
        nets.DuplicateCurNetSelection();
        view.Redraw(true);
      }
      return;
    }
    case ID_TRACKS_DELETE: {
      CPoint pt = doc.m_ptMouseRaw;
      // A hit removes the selection of the net hit and rebuilds that net. A miss reports copper on
      // another layer. The picture is redrawn in both cases.
      if (nets.HitTestWholeTrack(pt, kShapeFlags, mask) >= 0) {
        doc.SaveUndo();
        nets.DeleteCurNetSelection();
        RebuildCurNet(doc);
      } else {
        SayWhatLiesOnAnotherLayer(view, "track");
      }
      view.Redraw(true);
      return;
    }
    case ID_TRACKS_DELETE_SEGMENTS: {
      CPoint pt = doc.m_ptMouseRaw;
      // Only the segment at point index i is deleted; its net is then deselected and rebuilt.
      const int i = nets.HitTestTrackPoint(pt, kShapeFlags | CNet::kPickKeepEnd, mask);
      if (i >= 0) {
        doc.SaveUndo();
        nets.GetCurNet()->DeleteSegment(i);
        nets.SelectNet(nets.GetCurNetIndex(), false);
        RebuildCurNet(doc);
      } else {
        SayWhatLiesOnAnotherLayer(view, "segment");
      }
      view.Redraw(true);
      return;
    }
    case ID_TRACKS_ADD_CIRCLES:
    case ID_TRACKS_ADD_ELLIPSES:
    case ID_TRACKS_ADD_RECTANGLES: ShapeClick(view); return;
    // Any other tool only redraws.
    default: view.Redraw(true); return;
  }
}

bool EditTrackBegin(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  // The hit tests below hand the sub-net of what they find to the new copper.
  nets.UpdateSubNets();
  const int32_t mask = WorkLayerMask(doc);
  CPoint pt = doc.m_ptMouseRaw;
  // The pick may put corners into the segment, so the undo step and the edit copy are taken
  // first, from the net a plain look-up finds.
  int hitNet = -1;
  // The loop stops at the first net with a track point under the pointer. q is a fresh copy for
  // each net.
  for (int n = 0; n < nets.GetSize() && hitNet < 0; ++n) {
    CPoint q = pt;
    if (nets.GetNet(n)->HitTestTrackPoint(&doc, q, CNet::kPickPointOnly, mask) >= 0) hitNet = n;
  }
  if (hitNet >= 0) {
    nets.SetCurNet(hitNet);
    // The new copper takes the sub-net of the point hit: its number must be current.
    if (CNet& hit = *nets.GetCurNet(); hit.IsSubNetsDirty()) hit.BuildSubNets(&doc);
    StartEdit(doc);
    nets.HitTestTrackPoint(pt, CNet::kPickSplit | kShapeFlags, mask);
    CNet& net = *nets.GetCurNet();
    nets.SelectNetInToDoList(doc, nets.GetCurNetIndex());
    net.SetCurSubNet(static_cast<uint32_t>(net.GetPointSubNet(net.GetCursor())));
    net.EditTrackStartAtCursor(doc.IsPenStyle45());
    PutCursorOnEditPoint(view);
    view.MoveMouseToCursor();
    AfterStart(view);
    return true;
  }

  // With no track point hit, the start must be a pin, via or free pad on the work layer.
  const int pin = nets.HitTestPin(pt, CNet::kPickCurNet, mask);
  const int kind = doc.GetDesignKind();
  bool snapshotTaken = false;
  // Design kinds 2 and 3 start only at a pin; other kinds also accept a via or a free pad.
  if (kind == 2 || kind == 3) {
    if (pin < 0) return false;
    if (nets.GetCurNetIndex() == 0) {
      // A pin of no net founds a net of its own, with net 0's rules.
      CNet& net0 = *nets.GetNet(0);
      doc.SetEditState(kEditDrawing);
      doc.AddUndoForSelection();
      snapshotTaken = true;
      // The new net goes to the end of the list with net 0's width and spacing limits. The pin
      // then moves from net 0 to it, both in the component's pad record and in the pin lists.
      nets.AddNetWithRules(nets.GetNewNetName(nets.GetSize()), net0.GetMinWidth(), net0.GetMaxWidth(),
                           net0.GetMinSpace());
      const int n = nets.GetSize() - 1;
      nets.SetCurNet(n);
      const CmpPadRec rec = net0.GetPin(pin);
      doc.SetComponentPadNet(rec.component, rec.pad, n);
      CNet& net = *nets.GetNet(n);
      net.AddPinRec(rec);
      net0.RemovePin(pin);
      // Four pen widths for the new net: 0, 1, 2 and 3 mm in board units.
      net.SetPenTable({0, static_cast<uint32_t>(MmToUnits(1.0)), static_cast<uint32_t>(MmToUnits(2.0)),
                       static_cast<uint32_t>(MmToUnits(3.0))});
    }
  }
  // With no pin, via or free pad under the pointer, the to-do list selection is cleared and no
  // edit starts.
  if (pin < 0 && nets.HitTestVia(pt, CNet::kPickCurNet, mask) < 0 &&
      nets.HitTestFreePad(pt, CNet::kPickCurNet, mask) < 0) {
    nets.SelectNetInToDoList(doc, -1);
    return false;
  }
  StartEdit(doc, snapshotTaken);
  nets.SelectNetInToDoList(doc, nets.GetCurNetIndex());
  nets.GetCurNet()->EditTrackStart(pt.x, pt.y, doc.GetCurLayer(), doc.IsPenStyle45());
  AfterStart(view);
  return true;
}

void AddTrackBegin(ToolView& view, bool shift) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  nets.UpdateSubNets();
  const int32_t mask = WorkLayerMask(doc);
  CPoint pt = doc.m_ptCursor;
  // Any copper of the current net under the cursor counts as a hit: track, pin, via or free pad.
  const bool hit = nets.HitTestTrack(pt, CNet::kPickCurNet, mask) >= 0 ||
                   nets.HitTestPin(pt, CNet::kPickCurNet, mask) >= 0 ||
                   nets.HitTestVia(pt, CNet::kPickCurNet, mask) >= 0 ||
                   nets.HitTestFreePad(pt, CNet::kPickCurNet, mask) >= 0;
  // With Shift the start is the cursor itself, not pt as the hit tests left it.
  if (shift) pt = doc.m_ptCursor;
  // With nothing hit, the new track belongs to net 0.
  if (!hit) nets.SetCurNet(0);
  StartEdit(doc);
  nets.SelectNetInToDoList(doc, hit ? nets.GetCurNetIndex() : -1);
  nets.GetCurNet()->EditTrackStart(pt.x, pt.y, doc.GetCurLayer(), doc.IsPenStyle45());
  AfterStart(view);
}

// --- Ending ---

void EditTrackEndMode(ToolView& view, bool shift) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  const unsigned tool = doc.GetTool();
  // Copy and the shape tools draw no track: what follows the cursor is deleted, the band is
  // switched off, and the tool returns to the ready state.
  if (IsSelectionTool(tool)) {
    // What followed the cursor (a copy, a shape) goes.
    nets.DeleteCurNetSelection();
    doc.SelectAll(false);
    doc.SetRubberBandOn(false);
    doc.SetEditState(kEditReady);
    view.Redraw(true);
    return;
  }
  // Dropping the edit copy keeps the edit, so Esc can no longer restore the net.
  nets.DropEditCopy();
  CNet& net = *nets.GetCurNet();
  // EditTrackDone runs only on a net with points, and the DRC check runs only when points are
  // still left after it.
  if (net.GetPointCount() > 0) {
    net.EditTrackDone(shift);
    if (net.GetPointCount() > 0 && doc.IsDrcActive()) nets.CheckEditedSegments(doc, nets.GetCurNetIndex());
  }
  RebuildCurNet(doc);
  doc.SetModified();
  net.CalcBoundingBox(&doc);
  doc.SetEditState(kEditReady);
  view.Redraw(true);
  view.MoveMouseToCursor();
  // This comes after the net is rebuilt, so the compared to-do count is the new one.
  RefreshToDoIfChanged(doc);
  nets.SelectAll(false);
}

namespace {

// Add: the points that follow the mouse (the segment under the pointer, with its elbow corner)
// go; the corners fixed by clicks stay. False when no corner was fixed: nothing of the track is left.
bool DropFloatingEnd(CNet& net) {
  const int cursor = net.GetCursor();
  if (cursor < 0 || cursor >= net.GetPointCount() || net.GetPoint(cursor).IsPadPoint()) return false;
  const int first = net.GetTrackStart(cursor);
  int fixed = cursor - 1;
  while (fixed > first && net.IsPointSelected(fixed)) --fixed;
  if (fixed <= first) return false;
  for (int i = cursor; i > fixed; --i) net.DeletePoint(i);
  net.SetCursor(fixed);
  return true;
}

}  // namespace

void EditTrackCancel(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  // Copy and the shape tools end here as End Mode does, which deletes what followed the cursor.
  if (!IsDrawingTool(doc.GetTool())) {
    // A copy or shape that follows the cursor is not kept by Esc.
    EditTrackEndMode(view, false);
    return;
  }
  // A new track keeps what was drawn up to the last click; only the segment being drawn goes.
  if (doc.GetTool() == ID_TRACKS_ADD && DropFloatingEnd(*nets.GetCurNet())) {
    nets.RecountSelection();
    EditTrackEndMode(view, false);
    return;
  }
  // Edit always comes here, as does Add with no fixed corner. The edit copy puts the net back as
  // it was before the edit.
  nets.RestoreEditCopy();
  nets.SelectAll(false);
  doc.SetEditState(kEditReady);
  view.Redraw(true);
}

void EditTrackDeleteTrack(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  // The snapshot is taken before the edit copy is dropped, so undo brings the deleted track back.
  doc.AddUndoForSelection();
  nets.DropEditCopy();
  nets.GetCurNet()->DeleteTrackAtCursor();
  nets.RecountSelection();
  RebuildCurNet(doc);
  doc.SetModified();
  doc.SetEditState(kEditReady);
  view.Redraw(true);
}

// --- Mouse, keys, characters ---

void EditTrackOnMouseMove(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  const unsigned tool = doc.GetTool();
  if (IsShapeTool(tool)) {
    ShapeMouseMove(view);
    return;
  }
  if (doc.IsEditState(kEditReady)) return;  // ready alone: machine
  if (IsDrawingTool(tool)) {
    // Each move in the drawing state takes an undo snapshot and asks for a partial repaint.
    // EditTrackFinish reports whether anything changed, and only then is the picture redrawn;
    // AutoPan runs in every case.
    doc.AddUndoForSelection();
    view.SetPartialRepaint(true);
    if (nets.GetCurNet()->EditTrackFinish(&doc)) {
      view.Redraw(false);
      view.UpdateStatusBar();
    }
    view.AutoPan(false);
  } else if (tool == ID_TRACKS_COPY) {
    // The copy moves by the difference between the cursor and the previous cursor.
    nets.GetCurNet()->MoveSelected(&doc, doc.m_ptCursor.x - doc.m_ptPrevCursor.x,
                                   doc.m_ptCursor.y - doc.m_ptPrevCursor.y);
    view.Redraw(false);
  }
}

void EditTrackOnKeyDown(ToolView& view, int key, bool shift) {
  CKyraxDoc& doc = view.GetDocument();
  if (doc.IsEditState(kEditReady)) {  // ready alone: machine
    // In the ready state Enter acts as a click, and Escape clears the selection and switches to
    // the idle tool.
    if (key == kKeyEnter) {
      EditTrackOnSpaceBarDown(view, shift);
    } else if (key == kKeyEscape) {
      doc.SelectAll(false);
      view.SetMode(ID_VIEW_IDLE);
    }
    return;
  }
  // While editing, Enter keeps the edit and Escape cancels it.
  if (key == kKeyEnter) EditTrackEndMode(view, shift);
  else if (key == kKeyEscape) EditTrackCancel(view);
  // Only a drawn track has a track under the edit cursor to delete.
  else if (key == kKeyDelete && IsDrawingTool(doc.GetTool())) EditTrackDeleteTrack(view);
}

bool EditTrackOnChar(ToolView& view, int ch, bool shift) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  const unsigned tool = doc.GetTool();
  if (doc.IsEditState(kEditReady)) {  // ready alone: machine
    // In the ready state the letters switch tools through the program's command routing. V adds or
    // removes a via, and the document is marked modified only when that reports true.
    switch (ch) {
      case ' ': EditTrackOnSpaceBarDown(view, shift); return true;
      case 'V':
      case 'v':
        if (PadTool::AddOrRemoveVia(view)) doc.SetModified();
        return true;
      case 'e': view.SendCommand(ID_TRACKS_EDIT); return true;
      case 'm': view.SendCommand(ID_COMP_MOVE_ROTATE); return true;
      case 's': view.SendCommand(ID_PADS_ADD_MANUALLY); return true;
      case 't': view.SendCommand(ID_TRACKS_ADD); return true;
      case '+':
      case '-':
        // With Change Width, + and - step through the pens. Otherwise they step the edit cursor of
        // a current net that has points.
        if (tool == ID_TRACKS_CHANGE_WIDTH) {
          view.SendCommand(ch == '+' ? kCmdNextPen : kCmdPreviousPen);
          return true;
        }
        if (nets.GetCurNet()->GetPointCount() > 0) StepEditCursor(view, ch == '+', false);
        return true;
      default: return false;
    }
  }
  // Every other character goes back to the view's shortcuts.
  if (ch != kKeyBackspace && ch != ' ' && ch != 'V' && ch != 'v' && ch != '+' && ch != '-') return false;
  CNet& net = *nets.GetCurNet();
  // On an empty net the character is taken but does nothing.
  if (net.GetPointCount() <= 0) return true;
  if (ch == ' ') {
    EditTrackOnSpaceBarDown(view, shift);
  } else if (ch == kKeyBackspace) {
    if (!IsDrawingTool(tool)) return true;
    // A negative r ends the edit and keeps what is left; 1 or more sets the edit up again at the
    // net's cursor. Zero only recounts the selection.
    const int r = net.EditTrackEnd();
    nets.RecountSelection();
    if (r < 0) {
      nets.DropEditCopy();
      RebuildCurNet(doc);
      net.CalcBoundingBox(&doc);
      doc.SetEditState(kEditReady);
      view.Redraw(true);
      RefreshToDoIfChanged(doc);
    } else if (r >= 1) {
      net.EditTrackSetup();
      nets.RecountSelection();
      doc.m_ptCursor = net.GetCursorPos();
      view.MoveMouseToCursor();
      view.Redraw(true);
    }
  } else if (ch == 'V' || ch == 'v') {
    // Only Add places a via mid-track, and only where a via can go.
    if (tool == ID_TRACKS_EDIT || !IsDrawingTool(tool)) return true;
    if (!PadTool::CanPlaceViaAtCursor(view)) return true;
    EditTrackEndMode(view, shift);
    PadTool::AddViaAtCursor(view);
    const int layer = doc.GetCurLayer();
    // On layer 1 or 2 the layer flips to the other one, and a new edit begins there. On any other
    // layer the track simply ends at the via.
    if (layer == 1 || layer == 2) {
      if (doc.SetCurLayerByKey(layer == 1 ? '2' : '1', false, false)) {
        EditTrackBegin(view);
        view.Redraw(true);
      }
    }
    doc.SetModified();
  } else if (tool == ID_TRACKS_EDIT) {
    StepEditCursor(view, ch == '+', true);
  }
  return true;
}

void EditTrackOnContextMenu(ToolView& view, ToolMenu& menu) {
  CKyraxDoc& doc = view.GetDocument();
  const unsigned tool = doc.GetTool();
  // The Change Width pen items are added in either state.
  if (tool == ID_TRACKS_CHANGE_WIDTH) {
    menu.ModifyItem(0, ID_SETTINGS_PEN_WIDTH);
    menu.AppendItem(kCmdNextPen);
    menu.AppendItem(kCmdPreviousPen);
  }
  // While editing, only Add, Edit and the shape tools replace position 0 with End Mode and add two
  // items; Copy and the delete tools leave the menu as given.
  if (!doc.IsEditState(kEditReady)) {  // ready alone: machine
    if (IsDrawingTool(tool) || IsShapeTool(tool)) {
      menu.ModifyItem(0, ID_EDIT_END_MODE);
      menu.AppendItem(kCmdSelectPen);
      menu.AppendItem(kCmdNoPrompt);
    }
    return;
  }
  // In the ready state the whole family list is appended after what the menu already holds; each 0
  // adds a separator.
  for (unsigned id : {ID_SETTINGS_PEN_WIDTH, 0u, ID_TRACKS_ADD, ID_TRACKS_EDIT, ID_TRACKS_CHANGE_WIDTH, 0u,
                      ID_TRACKS_ADD_CIRCLES, ID_TRACKS_ADD_ELLIPSES, ID_TRACKS_ADD_RECTANGLES, 0u, ID_TRACKS_COPY, 0u,
                      ID_TRACKS_DELETE_SEGMENTS, ID_TRACKS_DELETE, 0u, ID_SETTINGS_VIA, ID_SETTINGS_PENSTYLE_45, 0u,
                      ID_SETTINGS_COMPONENT_PAD, 0u, ID_PADS_ADD_MANUALLY, ID_PADS_COPY, ID_PADS_DELETE,
                      ID_PADS_MOVE_ROTATE, ID_PADS_ROTATE, ID_PADS_REPLACE, ID_PADS_SET_ORDER,
                      // Pin swapping is offered wherever the program runs from (no fixed install folder).
                      0u, CKyraxDoc::kToolPinSwap}) {
    menu.AppendItem(id);
  }
}

void EditTrackDrawXor(ToolView& view, DrawContext& dc) {
  CKyraxDoc& doc = view.GetDocument();
  CNetArray& nets = *doc.m_pNets;
  // Only Add and Edit draw an overlay, and only while an edit is in progress.
  if (!IsDrawingTool(doc.GetTool()) || doc.IsEditState(kEditReady)) return;  // ready alone: machine
  const CNet& net = *nets.GetCurNet();
  net.DrawEditTrack(dc, &doc);
  // Net 0 gets no guide to the nearest copper.
  if (nets.GetCurNetIndex() == 0) return;
  // The guide uses a one-pixel solid pen in a colour of the current layer. The previous pen is
  // selected back afterwards, so the caller's context is left as it was.
  const DcPen saved = dc.SelectPen(DcPen{PS_SOLID, 1, doc.GetLayerColor(3, doc.GetCurLayer())});
  net.DrawGuideToNearest(dc, ScreenMap::Of(doc));
  dc.SelectPen(saved);
}

}  // namespace TrackTool

void TrackToolHandler::OnSpaceBarDown(ToolView& view) {
  // Shift is read from the view's event because this call carries no modifier keys.
  TrackTool::EditTrackOnSpaceBarDown(view, view.GetEventMods().shift);
}

void TrackToolHandler::OnMouseMove(ToolView& view, KeyMods) { TrackTool::EditTrackOnMouseMove(view); }

void TrackToolHandler::OnKeyDown(ToolView& view, int vk, KeyMods mods) {
  TrackTool::EditTrackOnKeyDown(view, vk, mods.shift);
}

bool TrackToolHandler::OnCharFirst(ToolView& view, int c) {
  // A true result means the view's own shortcuts never see the character.
  return TrackTool::EditTrackOnChar(view, c, view.GetEventMods().shift);
}

void TrackToolHandler::OnContextMenu(ToolView& view, ToolMenu& menu) { TrackTool::EditTrackOnContextMenu(view, menu); }

void TrackToolHandler::EndMode(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  // Any edit in progress ends, and is kept, through EditTrackEndMode without Shift.
  if (!doc.IsEditState(TrackTool::kEditReady)) {  // ready alone: machine
    TrackTool::EditTrackEndMode(view, false);
    return;
  }
  doc.SelectAll(false);
  view.Redraw(true);
}

void TrackToolHandler::DrawOverlay(ToolView& view, DrawContext& dc) { TrackTool::EditTrackDrawXor(view, dc); }

bool TrackToolHandler::FollowsThePointer(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  const unsigned tool = doc.GetTool();
  // Only the drawing state counts. A shape's band state and the track being drawn do not.
  return doc.IsEditState(TrackTool::kEditDrawing) && (tool == ID_TRACKS_COPY || TrackTool::IsShapeTool(tool));
}
