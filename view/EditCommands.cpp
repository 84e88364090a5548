// The board view's object editing commands.
#include "view/EditCommands.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/CommandIds.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "edit/ComponentTool.h"
#include "edit/EditDialogs.h"
#include "edit/EditRules.h"
#include "edit/TextTool.h"
#include "model/ComponentArray.h"
#include "model/DrawRecArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "model/TextArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Text.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"

namespace {

// Command ids used here by number, the virtual key code for Delete, and the edit state a floating
// copy is put in.
constexpr unsigned kCmdRotate90 = 33093;
constexpr unsigned kCmdRotateDialog = 33094;
constexpr unsigned kCmdCompMirror = 32814;
constexpr unsigned kCmdCompRotate90 = 32820;
constexpr unsigned kCmdCompRotateDialog = 32821;
constexpr unsigned kCmdDelete = 32840;
constexpr unsigned kCmdExtractTracks = 33087;
constexpr unsigned kCmdSelectPen = 33115;
constexpr unsigned kCmdModifyText = 33145;
constexpr unsigned kCmdPadsRotateDialog = 33052;
constexpr unsigned kCmdInputPosition = 32999;
constexpr unsigned kCmdNextPen = 32915;
constexpr unsigned kCmdPreviousPen = 32917;
constexpr unsigned kCmdComponentPad = ID_SETTINGS_COMPONENT_PAD;
constexpr int kVkDelete = 46;
constexpr int kStateFloatingCopy = 0x2000;

// Text that does not parse as a number counts as 0 degrees, so an empty or garbled angle field
// places at 0 rather than refusing the dialog.
double TypedDegrees(const std::string& text) {
  return ParseDouble(text).value_or(0.0);
}

}  // namespace

void EditCommands::Register(CommandTarget& t) {
  // What these move, turn or mirror while an edit is held is what the edit holds: their change goes with the edit.
  const auto onHeld = [this, &t](unsigned id, std::function<void()> command) {
    t.On(id, [this, command = std::move(command)] {
      view_.GetDocument().ActOnHeldEdit();
      command();
    });
  };
  onHeld(kCmdRotate90, [this] { OnRotate90(); });
  onHeld(kCmdRotateDialog, [this] { OnRotateDialog(); });
  onHeld(kCmdCompMirror, [this] { ComponentTool::MirrorSelected(view_); });
  onHeld(kCmdCompRotate90, [this] { ComponentTool::RotateSelected(view_); });
  onHeld(kCmdCompRotateDialog, [this] { ComponentTool::RotateDialog(view_); });
  t.On(ID_EDIT_DELETE_SELECTION, [this] { OnDeleteSelection(); });
  // Delete is passed through the view's key handling as the Delete key with no modifiers, so it
  // does whatever that key does in the current tool.
  t.On(kCmdDelete, [this] { view_.OnKeyDown(kVkDelete, KeyMods{}); });
  t.On(ID_EDIT_COPY_SELECTION, [this] { OnCopySelection(); });
  t.On(ID_EDIT_COPY_ARRAY, [this] { OnCopyArray(); });
  t.On(kCmdExtractTracks, [this] { OnExtractTracks(); });
  // Change Pen on the selection sends another command to the view and so runs that command's
  // handler.
  t.On(ID_EDIT_CHANGE_PEN_SELECTION, [this] { view_.SendCommand(kCmdSelectPen); });
  t.On(kCmdModifyText, [this] { OnModifyText(); });
  onHeld(ID_COMP_TEXT_OPTIONS, [this] { OnComponentTextOptions(); });
  t.On(ID_COMP_MOVE_CIRCULAR, [this] { OnMoveCircular(); });
  t.OnUpdate(ID_COMP_MOVE_CIRCULAR,
             [this](CommandState& s) { s.Enable(view_.GetDocument().GetComponentCount() > 1); });
  t.On(kCmdComponentPad, [this] { OnComponentPadstacks(); });
  // The update handler sets nothing, so this command is never greyed or checked here.
  t.OnUpdate(kCmdComponentPad, [](CommandState&) {});
  t.On(ID_COMP_MOVE_ALL_TEXT_CENTER, [this] { OnCenterAllText(); });
  t.OnUpdate(ID_COMP_MOVE_ALL_TEXT_CENTER,
             [this](CommandState& s) { s.Enable(view_.GetDocument().GetComponentCount() > 0); });
  t.On(ID_COMP_EDIT_SHAPE_LIBRARY, [this] { OnEditShapeLibrary(); });
  t.On(ID_PADS_ADD_CIRCULAR_ARRAY, [this] { OnPadCircularArray(); });
  t.On(ID_PADS_ADD_RECT_ARRAY, [this] { OnPadRectangularArray(); });
  onHeld(kCmdPadsRotateDialog, [this] { OnPadRotate(); });
  onHeld(kCmdInputPosition, [this] { OnInputPosition(); });
  onHeld(ID_EDIT_CHANGE_LAYER_SELECTION, [this] { OnChangeLayer(); });
  // A command on the selection with nothing selected would only leave an empty undo step (or, for Change Layer,
  // change the work layer, which Settings/Layer does): it is offered greyed.
  for (unsigned id : {kCmdRotate90, kCmdRotateDialog, ID_EDIT_CHANGE_LAYER_SELECTION, ID_EDIT_CHANGE_PEN_SELECTION,
                      ID_EDIT_COPY_SELECTION, ID_EDIT_COPY_ARRAY, ID_EDIT_DELETE_SELECTION, kCmdExtractTracks})
    t.OnUpdate(id, [this](CommandState& s) { s.Enable(view_.GetDocument().GetSelCount() > 0); });
  // Next and Previous Pen step through the pen combo's entries and stop at either end.
  t.On(kCmdNextPen, [this] { OnNextPen(); });
  t.On(kCmdPreviousPen, [this] { OnPreviousPen(); });
}

void EditCommands::OnRotate90() {
  view_.GetDocument().RotateSelected90();
  view_.Redraw(false);
}

void EditCommands::OnRotateDialog() {
  CKyraxDoc& doc = view_.GetDocument();
  view_.SaveCursorPos();
  RotationRequest request;
  request.helpId = kCmdCompRotateDialog;
  // The last angle is kept in thousandths of a degree: 90000 is preset as " 90.000", padded to six
  // characters.
  request.degrees = StrFormat("%6.3f", doc.m_nLastRotateAngle / 1000.0);
  EditDialogs* dialogs = view_.GetEditDialogs();
  const bool ok = dialogs && dialogs->Rotation(request);
  if (ok) {
    // The typed text is turned back into the stored angle, kept as the next preset, and then
    // applied to the selection.
    const int angle = TypedAngle(request.degrees);
    doc.SetRotateAngle(angle);
    doc.RotateSelected(angle);
  }
  // The pointer is put back whether or not the dialog ended with OK; only an OK redraws.
  view_.RestoreCursorPos();
  if (ok) view_.Redraw(true);
}

void EditCommands::OnDeleteSelection() {
  CKyraxDoc& doc = view_.GetDocument();
  // DeleteSelection's redraw comes only when it deleted something; the rubber band, selection and
  // edit state are then reset in every case, with a second full redraw.
  if (doc.DeleteSelection()) view_.Redraw(true);
  doc.SetRubberBandOn(false);
  doc.SelectAll(false);
  view_.Redraw(true);
  doc.SetEditState(CKyraxView::kEditReady);
}

void EditCommands::OnCopySelection() {
  CKyraxDoc& doc = view_.GetDocument();
  // With nothing selected, or a copy that fails, the edit state stays as it was; otherwise the
  // copy floats for the user to place.
  if (doc.GetSelCount() == 0 || !doc.CopySelection()) return;
  doc.SetEditState(kStateFloatingCopy);
  view_.Redraw(true);
}

void EditCommands::OnCopyArray() {
  if (view_.GetDocument().CopySelectionArray() != 0) view_.Redraw(true);
}

void EditCommands::OnExtractTracks() {
  CKyraxDoc& doc = view_.GetDocument();
  // Redraws first only when tracks were extracted; the reset of edit state, selection and rubber
  // band follows either way.
  if (doc.m_pNets->ExtractTracksFromShapes(doc) != 0) view_.Redraw(true);
  doc.SetEditState(CKyraxView::kEditReady);
  doc.SelectAll(false);
  doc.SetRubberBandOn(false);
  view_.Redraw(false);
}

void EditCommands::OnModifyText() {
  // The command works only when the view's text handler is a TextTool; any other handler, or none,
  // leaves the command doing nothing.
  auto* texts = dynamic_cast<TextTool*>(view_.GetToolHandler(ToolFamily::kTexts));
  if (!texts) return;
  view_.SaveCursorPos();
  if (texts->EditCurText(view_)) view_.Redraw(true);
  view_.RestoreCursorPos();
}

void EditCommands::OnComponentTextOptions() {
  CKyraxDoc& doc = view_.GetDocument();
  view_.SaveCursorPos();
  EditDialogs* dialogs = view_.GetEditDialogs();
  // An OK that changed no option leaves the design unmarked.
  doc.RunAsUndoStep([&] {
    if (dialogs && dialogs->ComponentTextOptions(doc)) {
      view_.Redraw(true);
      doc.SetModified();
    }
  });
  view_.RestoreCursorPos();
}

void EditCommands::OnMoveCircular() {
  view_.SaveCursorPos();
  EditDialogs* dialogs = view_.GetEditDialogs();
  if (dialogs && dialogs->MoveComponentsCircular(view_.GetDocument())) view_.Redraw(true);
  view_.RestoreCursorPos();
}

void EditCommands::OnComponentPadstacks() {
  // Without a dialog provider the view is still redrawn.
  if (EditDialogs* dialogs = view_.GetEditDialogs()) dialogs->SelectComponentPad(view_.GetDocument());
  view_.Redraw(true);
}

void EditCommands::OnCenterAllText() {
  CKyraxDoc& doc = view_.GetDocument();
  CenterTextRequest request;
  EditDialogs* dialogs = view_.GetEditDialogs();
  if (dialogs && dialogs->CenterAllText(request)) {
    // The command leaves the tool, which would end an edit still held the way its tool ends it (a part moved would be
    // laid where it hangs): the edit is given up first, as Escape gives it up, and what stays is what the command
    // leaves at rest.
    view_.EndHeldEdit();
    // The undo step is saved after the held edit ends, so it holds the design at rest; each chosen
    // text kind is then centred in turn, reference as 0, type as 1 and shape as 2.
    doc.SaveUndo();
    CComponentArray& comps = *doc.m_pComponents;
    comps.SetDocument(&doc);
    if (request.reference) comps.CenterTextAll(0);
    if (request.type) comps.CenterTextAll(1);
    if (request.shape) comps.CenterTextAll(2);
    doc.SetModified();
    view_.Redraw(true);
  }
  // Idle mode is set even when the dialog is cancelled.
  view_.SetMode(ID_VIEW_IDLE);
}

void EditCommands::OnEditShapeLibrary() {
  BoardViewHost& host = view_.GetHost();
  view_.SaveCursorPos();
  view_.SetMode(CKyraxDoc::kToolSelect);
  std::string error;
  // The library file is saved before browsing unless the last browse ended in a shape edit; a
  // failed save is reported but the browser still opens, and the flag is cleared on every run.
  if (!shapeEditPending_ && !host.SaveShapeLibraryFile(error)) view_.Report(error);
  shapeEditPending_ = false;
  EditDialogs* dialogs = view_.GetEditDialogs();
  const ShapeBrowserEnd end =
      dialogs ? dialogs->EditShapeLibrary(view_.GetDocument()) : ShapeBrowserEnd::kCancel;
  switch (end) {
    case ShapeBrowserEnd::kOk:
      if (!host.SaveShapeLibraryFile(error)) view_.Report(error);
      view_.RestoreCursorPos();
      break;
    case ShapeBrowserEnd::kEditShape:
      view_.RestoreCursorPos();
      // Edit Shape asks the host for a shape edit and sets the flag, so the next browse skips the
      // first save, then sends File New.
      host.RequestShapeEdit();
      shapeEditPending_ = true;
      view_.SendCommand(ID_FILE_NEW);
      break;
    case ShapeBrowserEnd::kCancel:
      // The frame reads the library file again, which drops the browser's changes.
      view_.SendCommand(ID_LOAD_SHAPE_LIBRARY);
      view_.RestoreCursorPos();
      break;
    // When the program ends, nothing more is touched, not even the pointer.
    case ShapeBrowserEnd::kProgramEnds:
      break;
  }
}

void EditCommands::OnPadCircularArray() {
  CKyraxDoc& doc = view_.GetDocument();
  const int unit = doc.m_nUnits;
  view_.SaveCursorPos();
  PadCircleRequest request;
  // The centre preset is the cursor relative to the grid origin, reckoned in 64 bits and clamped
  // to int: a cursor x of 5000 with an origin of 1000 shows 4000 in the display unit.
  request.centerX = FormatLengthField(unit, ClampToInt32(int64_t{doc.m_ptCursor.x} - doc.m_nGridOriginX));
  request.centerY = FormatLengthField(unit, ClampToInt32(int64_t{doc.m_ptCursor.y} - doc.m_nGridOriginY));
  request.radius = FormatLengthField(unit, InchToUnits(0.5));
  request.firstAngle = "0";
  request.lastAngle = StrFormat("%6.3f", 360.0);
  request.firstRotation = StrFormat("%6.3f", 0.0);
  request.count = "12";
  EditDialogs* dialogs = view_.GetEditDialogs();
  if (!dialogs || !dialogs->PadCircularArray(request)) {
    view_.RestoreCursorPos();
    return;
  }
  // A count that does not parse gives 0: no pad is placed, yet the undo step and the modified mark
  // below still happen.
  const int n = ParseInt(request.count).value_or(0);
  if (n > kMaxTypedCount) {
    view_.Report(kCountMessage);
    view_.RestoreCursorPos();
    return;
  }
  // The typed centre goes back to board coordinates by adding the grid origin, in 64 bits so the
  // sum cannot overflow before the range check.
  const int64_t cx = int64_t{TryParseLength(unit, request.centerX).value_or(0)} + doc.m_nGridOriginX;
  const int64_t cy = int64_t{TryParseLength(unit, request.centerY).value_or(0)} + doc.m_nGridOriginY;
  const double a0 = TypedDegrees(request.firstAngle);
  const double a1 = TypedDegrees(request.lastAngle);
  double rotation = TypedDegrees(request.firstRotation);
  const int radius = TryParseLength(unit, request.radius).value_or(0);

  // Every position first: one outside the board's range refuses the whole array.
  struct Spot {
    int64_t x, y;
  };
  std::vector<Spot> spots;
  // Angles run from +Y toward +X, with x from sin and y from cos. The span is split into n steps,
  // so 0 to 360 with 12 pads gives 30° steps, and no pad lands on 360 over the one at 0. A last
  // angle not above the first gives no spots at all.
  if (a1 > a0 && n > 0) {
    const double step = (a1 - a0) / n;
    for (int i = 0; i < n; ++i) {
      const double rad = (a0 + i * step) * (3.14159265359 / 180.0);
      // The offsets are truncated toward zero: sin 30° at radius 1001 adds 500, not 501.
      const Spot s{cx + static_cast<int64_t>(std::sin(rad) * radius), cy + static_cast<int64_t>(std::cos(rad) * radius)};
      if (!InBoardRange(doc, s.x, s.y)) {
        view_.Report(kOutsideBoardMessage);
        view_.RestoreCursorPos();
        return;
      }
      spots.push_back(s);
    }
  }
  doc.SaveUndo();
  if (a1 > a0) {
    const double step = n > 0 ? (a1 - a0) / n : 0.0;
    // Every pad takes the cache library's default padstack for the current pad combo mode.
    const int padStack = doc.GetCacheLibrary().GetPadStacks().GetDefaultPadStack(doc.m_nPadComboMode);
    for (const Spot& s : spots) {
      doc.m_pNets->AddViaToCurNet(static_cast<int>(s.x), static_cast<int>(s.y), padStack,
                                  static_cast<int>(std::fmod(rotation, 360.0) * 1000.0), false);
      if (request.incrementRotation) rotation += step;
    }
  }
  doc.SetModified();
  view_.Redraw(true);
  view_.RestoreCursorPos();
}

void EditCommands::OnPadRectangularArray() {
  CKyraxDoc& doc = view_.GetDocument();
  // The state saved here lets a cancelled dialog be reverted, leaving no undo step.
  const CommandStart start = doc.StartCommand();
  view_.SaveCursorPos();
  EditDialogs* dialogs = view_.GetEditDialogs();
  if (dialogs && dialogs->PadRectangularArray(doc)) {
    view_.Redraw(true);
    doc.SetModified();
  } else {
    // Nothing placed: no undo step, no change, redo as it was.
    doc.RevertCommand(start);
    view_.Redraw(true);
  }
  view_.RestoreCursorPos();
}

void EditCommands::OnPadRotate() {
  CKyraxDoc& doc = view_.GetDocument();
  const unsigned tool = doc.GetTool();
  view_.SaveCursorPos();
  RotationRequest request;
  request.helpId = kCmdPadsRotateDialog;
  // The first selected pad point of the current net: the one Pads Move/Rotate turns.
  CNet* net = doc.m_pNets->GetCurNet();
  int point = -1;
  if (tool == ID_PADS_MOVE_ROTATE && net) {
    // The search stops at the first selected point that has a padstack; other tools, or a missing
    // net, leave point at -1.
    for (int i = 0; i < net->GetPointCount() && point < 0; ++i) {
      if (net->IsPointSelected(i) && net->GetPointPadStack(i) >= 0) point = i;
    }
  }
  if (tool == ID_PADS_ADD_MANUALLY || tool == ID_PADS_ROTATE) {
    request.degrees = StrFormat("%6.3f", doc.m_nPadRotation / 1000.0);
  } else if (tool == ID_PADS_MOVE_ROTATE) {
    // With no selected pad point the preset keeps whatever RotationRequest starts with.
    if (point >= 0) request.degrees = StrFormat("%6.3f", net->GetPointRotation(point) / 1000.0);
  } else {
    request.degrees = StrFormat("%6.3f", doc.m_nLastRotateAngle / 1000.0);
  }
  EditDialogs* dialogs = view_.GetEditDialogs();
  // The angle the pad tools place with is no part of the design: an OK that turned no pad leaves it unmarked.
  doc.RunAsUndoStep([&] {
    if (dialogs && dialogs->Rotation(request)) {
      // An OK always stores the typed angle as the pad tools' rotation; only Move/Rotate with a
      // found point changes the design, saving its own undo before it sets that point's rotation.
      doc.m_nPadRotation = TypedAngle(request.degrees);
      if (tool == ID_PADS_ADD_MANUALLY || tool == ID_PADS_ROTATE) {
        view_.Redraw(false);
      } else if (tool == ID_PADS_MOVE_ROTATE) {
        if (point >= 0) {
          doc.SaveUndo();
          net->SetPointRotation(point, doc.m_nPadRotation);
          view_.Redraw(false);
        }
      } else {
        // In any other tool the angle becomes the rotate angle that the rotate dialog presets
        // next.
        doc.SetRotateAngle(doc.m_nPadRotation);
      }
      doc.SetModified();
    }
  });
  view_.RestoreCursorPos();
}

void EditCommands::OnInputPosition() {
  CKyraxDoc& doc = view_.GetDocument();
  view_.SaveCursorPos();
  PositionRequest request;
  request.unit = doc.m_nUnits;
  EditDialogs* dialogs = view_.GetEditDialogs();
  if (doc.IsTool(CKyraxDoc::kToolSetGridOffset)) {
    request.title = "Set Grid Offset";
    request.presetX = doc.m_nGridOriginX;
    request.presetY = doc.m_nGridOriginY;
    if (!dialogs || !dialogs->InputPosition(request)) {
      view_.RestoreCursorPos();
      return;
    }
    // The typed origin is checked against the board's range before anything changes; out of range
    // is reported and the origin stays.
    if (!InBoardRange(doc, request.x, request.y)) {
      view_.Report(kOutsideBoardMessage);
      view_.RestoreCursorPos();
      return;
    }
    // The grid's origin is the design's: one undo step.
    doc.RunAsUndoStep([&] {
      doc.m_nGridOriginX = static_cast<int>(request.x);
      doc.m_nGridOriginY = static_cast<int>(request.y);
    });
    view_.SetMode(ID_VIEW_IDLE);
    view_.Redraw(true);
    return;
  }
  request.title = "Input Position";
  // The preset is the cursor relative to the grid origin, and the typed answer is taken the same
  // way.
  request.presetX = int64_t{doc.m_ptCursor.x} - doc.m_nGridOriginX;
  request.presetY = int64_t{doc.m_ptCursor.y} - doc.m_nGridOriginY;
  if (dialogs && dialogs->InputPosition(request)) {
    const int64_t x = request.x + doc.m_nGridOriginX, y = request.y + doc.m_nGridOriginY;
    if (InBoardRange(doc, x, y)) {
      // The previous cursor is kept and a mouse move is dispatched, so the tool reacts as if the
      // pointer had moved to the typed spot.
      doc.m_ptPrevCursor = doc.m_ptCursor;
      doc.m_ptCursor = CPoint(static_cast<int>(x), static_cast<int>(y));
      view_.DispatchMouseMove(KeyMods{});
      // A run's selection marks the leg still following the pointer, which its Escape takes away: it stays.
      if (CKyraxView::FamilyOf(doc.GetTool()) != ToolFamily::kTracks || doc.IsAtRest()) {
        doc.SelectAll(false);
        doc.SetRubberBandOn(false);
      }
      view_.Redraw(true);
    } else {
      view_.Report(kOutsideBoardMessage);
    }
  }
  view_.RestoreCursorPos();
}

void EditCommands::OnChangeLayer() {
  CKyraxDoc& doc = view_.GetDocument();
  if (doc.GetSelCount() == 0) return;
  int layer = 0;
  EditDialogs* dialogs = view_.GetEditDialogs();
  // Cancel leaves the selection where it is.
  if (!dialogs || !dialogs->DefaultLayer(doc, layer)) return;
  // Read before anything changes, since the layer change may leave the tool holding its edit.
  const bool atRest = doc.IsAtRest();
  // Before the work layer changes: Undo gives it back with the objects.
  doc.SaveUndo();
  doc.SetCurLayer(layer);
  view_.Redraw(true);
  const int work = doc.GetCurLayer();
  // On a copper layer the nets' selected items move to it, on any other the lines'; the selected
  // texts move in either case.
  if (CKyraxDoc::IsCopperLayer(work)) doc.m_pNets->SetSelLayer(work);
  else doc.m_pLines->SetLayerSelected(work);
  doc.m_pTexts->SetLayerSelected(work);
  doc.SetModified();
  // What a tool holds (a run, a part at the pointer) goes on being held on its new layer: its Escape gives it up.
  if (atRest) {
    doc.SetEditState(CKyraxView::kEditReady);
    doc.SetRubberBandOn(false);
  }
  view_.Redraw(true);
}

void EditCommands::OnNextPen() {
  CKyraxDoc& doc = view_.GetDocument();
  int k = -1;
  const std::vector<ComboEntry> entries = doc.GetPenComboEntries(&k);
  // k is the current pen's index in the combo list; -1 or the last entry stops Next: with 4
  // entries, k 3 changes nothing and k 1 selects entry 2.
  if (k < 0 || k >= static_cast<int>(entries.size()) - 1) return;
  doc.SetCurPen(entries[static_cast<size_t>(k + 1)].value);
}

void EditCommands::OnPreviousPen() {
  CKyraxDoc& doc = view_.GetDocument();
  int k = -1;
  const std::vector<ComboEntry> entries = doc.GetPenComboEntries(&k);
  // Previous stops at the first entry or when no entry is current: k 0 or -1 changes nothing.
  if (k < 1 || k >= static_cast<int>(entries.size())) return;
  doc.SetCurPen(entries[static_cast<size_t>(k - 1)].value);
}
