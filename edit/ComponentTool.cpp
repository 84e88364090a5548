// The component tool's event handlers.
#include "edit/ComponentTool.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "edit/EditDialogs.h"
#include "edit/EditRules.h"
#include "edit/ToolView.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "platform/Text.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Text.h"

namespace {

constexpr int kVkReturn = 13;
constexpr int kVkEscape = 27;
constexpr int kVkF2 = 113;
constexpr int kReady = 1;
constexpr int kDragging = 2;
constexpr int kPickedInPane = 0x40000400;  // picked in the left pane: it follows the pointer onto the board
constexpr int kQuarter = 90000;
constexpr int kFullTurn = 360000;
constexpr unsigned kCmdMirror = 32814;
constexpr unsigned kCmdRotate90 = 32820;
constexpr unsigned kCmdRotateDialog = 32821;
constexpr unsigned kCmdSelectCompPads = 32832;

CComponentArray& Components(CKyraxDoc& doc) {
  CComponentArray& comps = *doc.m_pComponents;
  comps.SetDocument(&doc);
  return comps;
}

// Track points at the component's pins go along when the document moves tracks with components.
void SelectPinTracks(CKyraxDoc& doc, int c) {
  if (doc.m_bTracksOfComps) doc.m_pNets->SelectAtCompPins(c, true);
}

// The component under the raw mouse point on the work layer (the next one with Shift), selected
// and picked; -1 when there is none. With bothSides, on the work layer's counterpart of the other
// side as well.
int HitComponent(CKyraxDoc& doc, bool shift, bool bothSides = false) {
  CComponentArray& comps = Components(doc);
  CPoint p = doc.m_ptMouseRaw;
  const int layer = doc.GetCurLayer();
  const int32_t mask = LayerMaskBit(layer) | (bothSides ? LayerMaskBit(MirroredLayer(layer)) : 0);
  comps.SelectAll(false);
  const int c = shift ? comps.HitTestNext(p, CComponentArray::kHitSelect, mask)
                      : comps.HitTest(p, CComponentArray::kHitSelect, mask);
  doc.SetPickedComponent(c);
  return c;
}

// A component locked against the tool's operation is let go again: the click does nothing.
bool Locked(CKyraxDoc& doc, int c, uint32_t lock) {
  const CComponent* comp = doc.m_pComponents->GetComponent(c);
  if (comp && !comp->TestFlag(lock)) return false;
  doc.m_pComponents->SelectAll(false);
  return true;
}

// "Rotation" preset with a component's rotation and the remembered Absolute choice. On OK the
// typed angle becomes the document's last angle and, in turned, the new rotation: the typed
// angle itself (Absolute) or added to the old one.
bool AskRotation(ToolView& view, int old, int& turned) {
  CKyraxDoc& doc = view.GetDocument();
  RotationRequest request;
  request.helpId = kCmdRotateDialog;
  request.degrees = StrFormat("%6.3f", old * 0.001);
  request.absolute = doc.m_bRotateMode;
  EditDialogs* dialogs = view.GetEditDialogs();
  if (!dialogs || !dialogs->Rotation(request)) return false;
  const int v = TypedAngle(request.degrees);
  doc.SetRotateAngle(v);
  doc.m_bRotateMode = request.absolute;
  turned = request.absolute ? v : old + v;
  return true;
}

// Component c turns to the absolute angle, the tracks at its pins by the same amount about its
// placement point.
void TurnHit(CKyraxDoc& doc, int c, int angle) {
  CComponentArray& comps = *doc.m_pComponents;
  const int old = comps.GetRotation(c);
  comps.Select(c, true);
  SelectPinTracks(doc, c);
  comps.RotateSelected(angle, true);
  const CPoint pos = comps.GetPos(c);
  doc.m_pNets->RotateSelected(pos.x, pos.y, angle - old);
}

// The selected net points, net by net, to put back after a turn that selects points of its own.
std::vector<std::vector<int>> SelectedNetPoints(const CNetArray& nets) {
  std::vector<std::vector<int>> selected(static_cast<size_t>(nets.GetSize()));
  for (int n = 0; n < nets.GetSize(); ++n) {
    const CNet& net = *nets.GetNet(n);
    for (int i = 0; i < net.GetPointCount(); ++i) {
      if (net.IsPointSelected(i)) selected[static_cast<size_t>(n)].push_back(i);
    }
  }
  return selected;
}

void SelectNetPoints(CNetArray& nets, const std::vector<std::vector<int>>& selected) {
  nets.SelectAll(false);
  for (size_t n = 0; n < selected.size() && n < static_cast<size_t>(nets.GetSize()); ++n) {
    CNet& net = *nets.GetNet(static_cast<int>(n));
    for (int i : selected[n]) {
      if (i < net.GetPointCount()) net.SelectPoint(i, true);
    }
  }
  nets.RecountSelection();
}

// Every selected component that may turn gets the rotation `to` gives for its old one, and the
// track ends at its pins turn with it about its placement point, as F2 and Rotate 90 Degr. turn
// them. The selection of components and net points is left as it was.
void TurnSelectedWithTracks(CKyraxDoc& doc, const std::function<int(int)>& to) {
  CComponentArray& comps = *doc.m_pComponents;
  CNetArray& nets = *doc.m_pNets;
  std::vector<int> selected;
  for (int c = 0; c < comps.GetSize(); ++c) {
    if (comps.IsSelected(c)) selected.push_back(c);
  }
  const std::vector<std::vector<int>> points = SelectedNetPoints(nets);
  for (int c : selected) {
    const CComponent* comp = comps.GetComponent(c);
    if (!comp || comp->TestFlag(CComponent::kLockRotate)) continue;
    const int old = comps.GetRotation(c);
    const int turned = to(old);
    if (turned == old) continue;
    comps.SelectAll(false);
    nets.SelectAll(false);
    TurnHit(doc, c, turned);
  }
  comps.SelectAll(false);
  for (int c : selected) comps.Select(c, true);
  SelectNetPoints(nets, points);
}

// The track ends that lay on component c's pins before a change of its pads' places (pins in
// `before`, by pad) go to where the pins are now, each with its own pin, as a move carries them.
void FollowPinsWithTracks(CKyraxDoc& doc, int c, const std::vector<CPoint>& before) {
  if (!doc.m_bTracksOfComps) return;
  CComponentArray& comps = *doc.m_pComponents;
  CNetArray& nets = *doc.m_pNets;
  const std::vector<std::vector<int>> kept = SelectedNetPoints(nets);
  struct Shift {
    CNet* net;
    int point;
    CPoint to;
  };
  // All ends are found before any moves: one pin's new place may be another's old one.
  std::vector<Shift> shifts;
  const int pads = std::min(comps.GetPadCount(c), static_cast<int>(before.size()));
  for (int p = 0; p < pads; ++p) {
    const int n = comps.GetPadNet(c, p);
    CNet* net = n >= 0 && n < nets.GetSize() ? nets.GetNet(n) : nullptr;
    const CPoint after = comps.GetPadPos(c, p);
    if (!net || after == before[static_cast<size_t>(p)]) continue;
    net->SelectAll(false);
    net->SelectPointsNear(before[static_cast<size_t>(p)].x, before[static_cast<size_t>(p)].y, true);
    for (int i = 0; i < net->GetPointCount(); ++i) {
      if (!net->IsPointSelected(i)) continue;
      const CPoint at = net->GetPointPos(i);
      shifts.push_back({net, i,
                        CPoint(ClampToInt32(int64_t{at.x} + after.x - before[static_cast<size_t>(p)].x),
                               ClampToInt32(int64_t{at.y} + after.y - before[static_cast<size_t>(p)].y))});
    }
    net->SelectAll(false);
  }
  for (const Shift& s : shifts) {
    s.net->SetPointPos(s.point, s.to.x, s.to.y);
    s.net->SetSubNetsDirty(true);
    s.net->CalcBoundingBox(&doc);
  }
  SelectNetPoints(nets, kept);
}

std::vector<CPoint> PadPositions(const CComponentArray& comps, int c) {
  std::vector<CPoint> pads;
  for (int p = 0; p < comps.GetPadCount(c); ++p) pads.push_back(comps.GetPadPos(c, p));
  return pads;
}

// "Rotation" on component c of the hit step.
void RotateHit(ToolView& view, int c) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  view.SaveCursorPos();
  const int old = comps.GetRotation(c);
  int turned = old;
  if (AskRotation(view, old, turned) && turned != old) {
    doc.SaveUndo();
    TurnHit(doc, c, turned);
  }
  doc.SelectAll(false);
  comps.RebuildNetPins();
  view.Redraw(true);
  view.RestoreCursorPos();
}

// Components/Add while nothing follows the cursor: the shape from "Get Shape" becomes a new
// component at the cursor, and it follows the cursor.
void PlaceFromDialog(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  CShapeLib& cache = doc.GetCacheLibrary();
  EditDialogs* dialogs = view.GetEditDialogs();
  view.SaveCursorPos();
  const CShapeLibArray* libs = dialogs ? dialogs->GetShapeLibraries() : nullptr;
  if ((!libs || libs->GetLibraryCount() == 0) && cache.GetShapeCount() == 0) return;
  ShapeChoice choice;
  if (!dialogs || !dialogs->ChooseShape(doc, choice) || !choice.library) {
    view.RestoreCursorPos();
    return;
  }
  // The step marks the design changed; a shape that cannot come in leaves it as it was. The design is at rest
  // here: the steps before are settled, so that giving the new part up reverts this step alone.
  doc.SettleUndo();
  doc.SaveUndo();
  const std::optional<int> shape = ComponentTool::ShapeIntoCache(doc, choice);
  if (!shape) {
    view.RestoreCursorPos();
    return;
  }
  comps.AddNewWithShape(*shape);
  const int n = comps.GetSize() - 1;
  comps.SetPos(n, doc.m_ptCursor.x, doc.m_ptCursor.y);
  comps.SetFlags(n, CComponent::kFlagFromPlace, true);
  // A reference typed whole (with its number) is used as typed; one another part carries already gets the next free
  // number of its letters, and the user is told which. Letters alone are numbered after the highest in use. In
  // capitals, as the part's own dialog keeps them: a netlist tells "r2" from "R2" by no letter case.
  const std::string typed = MakeUpper1252(Trim(choice.reference));
  const bool whole = !typed.empty() && typed.back() >= '0' && typed.back() <= '9';
  const bool taken = whole && comps.FindRef(typed) >= 0;
  choice.reference = whole && !taken ? typed : comps.MakeNewRef(typed, 0);
  comps.SetText(n, 0, choice.reference);
  comps.SetText(n, 1, choice.type);

  CComponent* comp = comps.GetComponent(n);
  const int pins = comps.GetPadCount(n);
  comp->ResetPadNets(pins);
  if (CNet* net0 = doc.m_pNets->GetNet(0)) {
    const CPadStackArray& stacks = cache.GetPadStacks();
    for (int p = 0; p < pins; ++p) {
      const CPoint at = comps.GetPadPos(n, p);
      const int stack = comps.GetPadStack(n, p);
      net0->AddPin(at.x, at.y, n, p, stack, 0, false, static_cast<uint32_t>(stacks.GetLayerMask(stack, false)));
    }
  }
  for (int kind = 0; kind < 3; ++kind) comps.CenterText(n, kind);
  comps.Select(n, true);
  doc.SetEditState(kDragging);
  doc.SetNewPartFollows(true);
  view.Redraw(false);
  view.RestoreCursorPos();
  if (taken)
    view.Report("The reference " + typed + " is taken: the new part is " + choice.reference + ".");
}

void SetPositionOfHit(ToolView& view, int c) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  EditDialogs* dialogs = view.GetEditDialogs();
  int64_t dx = 0, dy = 0;
  if (!dialogs || !dialogs->ComponentSetPosition(doc, c, dx, dy)) return;
  if (dx == 0 && dy == 0) return;
  const CPoint pos = comps.GetPos(c);
  if (!InBoardRange(doc, pos.x + dx, pos.y + dy)) {
    view.Report(kOutsideBoardMessage);
    return;
  }
  doc.SaveUndo();
  comps.Select(c, true);
  SelectPinTracks(doc, c);
  doc.MoveSelection(static_cast<int>(dx), static_cast<int>(dy));
  doc.SelectAll(false);
  comps.RebuildNetPins();
  view.Redraw(true);
}

void SnapHitToGrid(ToolView& view, int c) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  const CPoint pos = comps.GetPos(c);
  const CPoint s = doc.m_pGrids->SnapPoint(pos.x, pos.y, doc.m_nGridOriginX, doc.m_nGridOriginY);
  const int64_t dx = int64_t{s.x} - pos.x, dy = int64_t{s.y} - pos.y;
  if (dx != 0 || dy != 0) {
    doc.SaveUndo();
    SelectPinTracks(doc, c);
    doc.MoveSelection(ClampToInt32(dx), ClampToInt32(dy));
    comps.RebuildNetPins();
    view.Redraw(true);
  }
  doc.SelectAll(false);
}

// The one-click tools and Move/Rotate on the component c the hit step found.
void ActOnHit(ToolView& view, unsigned tool, int c) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  switch (tool) {
    case ID_COMP_COPY:
      doc.SetEditState(kDragging);
      doc.SaveUndo();
      comps.CopySelected();
      view.Redraw(true);
      break;
    case ID_COMP_DELETE:
      if (Locked(doc, c, CComponent::kLockDelete)) return;
      doc.SaveUndo();
      comps.DeleteSelected();
      comps.RebuildNetPins();
      doc.SetModified();
      view.Redraw(true);
      break;
    case ID_COMP_MIRROR:
      if (Locked(doc, c, CComponent::kLockMirror)) return;
      doc.SaveUndo();
      {
        const std::vector<CPoint> pins = PadPositions(comps, c);
        comps.MirrorSelected();
        comps.Select(c, false);
        FollowPinsWithTracks(doc, c, pins);
      }
      // The pins move to the other side with the pads; the nets must see them there at once.
      comps.RebuildNetPins();
      doc.SetModified();
      view.Redraw(true);
      break;
    case ID_COMP_MOVE_ROTATE:
      if (Locked(doc, c, CComponent::kLockMove)) return;
      SelectPinTracks(doc, c);
      doc.RedrawLeftPane(c);
      doc.SetEditState(kDragging);
      view.Redraw(true);
      break;
    case ID_COMP_PROPERTIES: {
      comps.SelectAll(false);
      view.SaveCursorPos();
      EditDialogs* dialogs = view.GetEditDialogs();
      // The dialog's OK marks the design where it changed the part.
      if (dialogs && dialogs->ComponentProperties(doc, c)) {
        comps.RebuildNetPins();
        view.Redraw(true);
      }
      view.RestoreCursorPos();
      break;
    }
    case ID_COMP_REPLACE_SHAPE: {
      if (Locked(doc, c, CComponent::kLockReplaceShape)) return;
      const int shape = view.GetReplaceShape();
      // No shape chosen (or one gone from the library): nothing to replace with.
      if (!doc.GetCacheLibrary().GetShape(shape)) return;
      doc.SaveUndo();
      const CRect before = comps.GetRect(c);
      comps.ReplaceShape(c, shape);
      comps.UpdateRect(c);
      comps.RebuildNetPins();
      doc.SetModified();
      // The planes around the old pads and the new ones.
      doc.RefillPlanesOver({before, comps.GetRect(c)});
      view.Redraw(true);
      break;
    }
    case ID_COMP_ROTATE:
      if (Locked(doc, c, CComponent::kLockRotate)) return;
      RotateHit(view, c);
      break;
    case ID_COMP_ROTATE_90: {
      if (Locked(doc, c, CComponent::kLockRotate)) return;
      doc.SaveUndo();
      TurnHit(doc, c, comps.GetRotation(c) + kQuarter);
      doc.SelectAll(false);
      comps.RebuildNetPins();
      doc.SetModified();
      view.Redraw(true);
      break;
    }
    case ID_COMP_SET_POSITION:
      if (Locked(doc, c, CComponent::kLockMove)) return;
      SetPositionOfHit(view, c);
      break;
    case ID_COMP_SNAP_TO_GRID:
      if (Locked(doc, c, CComponent::kLockMove)) return;
      SnapHitToGrid(view, c);
      break;
    default: break;
  }
}

// A new part given up before it was placed: the design goes back to before the shape question, so the shape it
// brought into the design's library goes too, and the command leaves no step. What another command changed
// meanwhile stays, as a step of its own.
bool GiveUpNewPart(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  if (!doc.NewPartFollows() || !doc.IsTool(ID_COMP_ADD) || !doc.IsEditState(kDragging)) return false;
  if (!doc.RevertHeldEdit()) {
    // Commands joined where the part changed the design too: the tool takes the part out itself, and the shape its
    // question brought into the design's library goes with it.
    CComponentArray& comps = Components(doc);
    comps.DeleteSelected();
    comps.RebuildNetPins();
    doc.TakeBackNewPartLibrary();
    doc.SetModified();
  }
  doc.SetEditState(kReady);
  doc.SelectAll(false);
  view.Redraw(true);
  return true;
}

// A part held at the pointer (a copy, a part moved) let go: the design as before the held step, whatever moved or
// turned it meanwhile (a position typed deselects it). False where the tool must take it back itself.
bool GiveUpHeldPart(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  if (!doc.HoldsAnEditStep() || !doc.RevertHeldStep()) return false;
  doc.SelectAll(false);
  Components(doc).RebuildNetPins();
  doc.SetEditState(kReady);
  view.Redraw(true);
  return true;
}

}  // namespace

std::optional<int> ComponentTool::ShapeIntoCache(CKyraxDoc& doc, const ShapeChoice& choice) {
  if (!choice.library) return std::nullopt;
  CShapeLib& cache = doc.GetCacheLibrary();
  const int shape = choice.library->FindShape(choice.shape);
  if (shape < 0) return std::nullopt;
  // A library of the set may be called "Cache" too: only the design's own is used in place.
  if (choice.library == &cache) return shape;
  return cache.CopyShape(*choice.library, shape, choice.library->GetShape(shape)->GetName());
}

bool ComponentTool::ChooseReplaceShape(ToolView& view, int& shape) {
  CKyraxDoc& doc = view.GetDocument();
  EditDialogs* dialogs = view.GetEditDialogs();
  ShapeChoice choice;
  choice.replace = true;
  // The browser's OK over a library's shape copies it into the design's Cache: a change of the design, made one step
  // and marked (a shape the Cache holds as it is changes nothing).
  std::optional<int> got;
  doc.RunAsUndoStep([&] {
    if (dialogs && dialogs->ChooseShape(doc, choice)) got = ShapeIntoCache(doc, choice);
  });
  if (got) shape = *got;
  return got.has_value();
}

bool ComponentTool::Owns(unsigned tool) {
  switch (tool) {
    case ID_COMP_ADD: case ID_COMP_COPY: case ID_COMP_DELETE: case ID_COMP_MIRROR: case ID_COMP_MOVE_ROTATE:
    case ID_COMP_MOVE_ROTATE_TEXT: case ID_COMP_PROPERTIES: case ID_COMP_REPLACE_PADS: case ID_COMP_REPLACE_SHAPE:
    case ID_COMP_ROTATE: case ID_COMP_ROTATE_90: case ID_COMP_SET_POSITION: case ID_COMP_SNAP_TO_GRID:
      return true;
    default:
      return false;
  }
}

void ComponentTool::OnSpaceBarDown(ToolView& view, bool shift) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  const unsigned tool = doc.GetTool();
  const bool ready = doc.IsEditState(kReady);

  if (tool == ID_COMP_MOVE_ROTATE_TEXT) {
    if (!ready) {
      EndMode(view);
      return;
    }
    CPoint p = doc.m_ptMouseRaw;
    if (comps.PickText(p)) {
      doc.m_ptCursor = doc.m_ptPrevCursor = doc.m_ptMoveOrigin = p;
      doc.SetEditState(kDragging);
    }
    view.Redraw(true);
    return;
  }
  if ((tool == ID_COMP_ADD || tool == ID_COMP_COPY) && doc.IsEditState(kDragging)) {
    doc.SaveUndo();
    doc.SetNewPartFollows(false);
    comps.CopySelected();
    view.Redraw(true);
    return;
  }
  if (tool == ID_COMP_ADD) {
    PlaceFromDialog(view);
    return;
  }
  if (tool == ID_COMP_REPLACE_PADS) {
    const int c = HitComponent(doc, shift);
    if (c < 0 || Locked(doc, c, CComponent::kLockPads)) return;
    comps.SetCurComp(c);
    doc.SaveUndo();
    if (comps.ReplacePad(c, doc.m_ptMouseRaw)) {
      doc.SetModified();
      view.Redraw(true);
    }
    comps.SelectAll(false);
    return;
  }
  if (!ready) {
    if (tool == ID_COMP_MOVE_ROTATE) EndMode(view);
    return;
  }
  // Mirror takes a part to the other side: a part of either side is the one to click.
  const int c = HitComponent(doc, shift, tool == ID_COMP_MIRROR);
  if (c < 0) return;
  comps.SetCurComp(c);
  const CPoint pos = comps.GetPos(c);
  doc.m_ptMouseRaw = doc.m_ptCursor = doc.m_ptPrevCursor = doc.m_ptMoveOrigin = pos;
  view.MoveMouseToCursor();
  ActOnHit(view, tool, c);
}

void ComponentTool::OnMouseMove(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  const unsigned tool = doc.GetTool();
  if (tool == ID_COMP_REPLACE_PADS) {
    // The view outlines the pad the click would give, at the cursor.
    view.SetRubberRect(doc.GetPadCursorRect());
  } else if (doc.IsEditState(kDragging)) {
    if (tool == ID_COMP_ADD || tool == ID_COMP_COPY) {
      comps.DragLast(doc.m_ptCursor);
    } else if (tool == ID_COMP_MOVE_ROTATE) {
      doc.MoveSelectionByCursorStep();
      comps.UpdatePins(comps.GetCurComp(), *doc.m_pNets);
    } else if (tool == ID_COMP_MOVE_ROTATE_TEXT) {
      doc.AddUndoForSelection();
      comps.MoveCurText(ClampToInt32(int64_t{doc.m_ptCursor.x} - doc.m_ptPrevCursor.x),
                        ClampToInt32(int64_t{doc.m_ptCursor.y} - doc.m_ptPrevCursor.y));
    }
  }
  view.Redraw(false);
}

void ComponentTool::OnKeyDown(ToolView& view, int key) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  const unsigned tool = doc.GetTool();
  if (key == kVkEscape) {
    if (doc.IsEditState(kReady)) EndMode(view);
    else CancelMove(view);
    return;
  }
  if (key == kVkReturn) {
    if (doc.IsEditState(kDragging)) EndMode(view);
    return;
  }
  if (key != kVkF2) return;
  switch (tool) {
    case ID_COMP_ADD:
    case ID_COMP_COPY: comps.RotateSelected(kQuarter, false); break;
    case ID_COMP_MOVE_ROTATE: doc.RotateSelected90(); break;
    case ID_COMP_MOVE_ROTATE_TEXT: comps.RotateCurText90(); break;
    case ID_COMP_REPLACE_PADS:
      doc.m_nPadRotation += kQuarter;
      if (doc.m_nPadRotation > kFullTurn - 1) doc.m_nPadRotation -= kFullTurn;
      view.SetRubberRect(CRect());
      break;
    default: return;
  }
  view.Redraw(false);
}

void ComponentTool::OnChar(ToolView& view, int ch) {
  if (ch == ' ' && view.GetDocument().IsEditState(kReady)) OnSpaceBarDown(view);
}

void ComponentTool::OnContextMenu(ToolView& view, ToolMenu& menu) {
  CKyraxDoc& doc = view.GetDocument();
  const unsigned tool = doc.GetTool();
  menu.ModifyItem(0, ID_EDIT_END_MODE);
  if (tool == ID_COMP_REPLACE_PADS) menu.AppendItem(kCmdSelectCompPads);
  if (doc.IsEditState(kReady)) {
    static constexpr unsigned kReadyItems[] = {
        ID_COMP_ADD,           ID_COMP_MOVE_ROTATE,    ID_COMP_COPY,        ID_COMP_DELETE,
        ID_COMP_MIRROR,        ID_COMP_REPLACE_PADS,   ID_COMP_REPLACE_SHAPE, ID_COMP_ROTATE,
        ID_COMP_ROTATE_90,     ID_COMP_SET_POSITION,   ID_COMP_SNAP_TO_GRID, ID_COMP_MOVE_CIRCULAR,
        0,                     ID_COMP_TEXT_OPTIONS,   ID_COMP_MOVE_ROTATE_TEXT, ID_COMP_MOVE_ALL_TEXT_CENTER,
        kCmdSelectCompPads,    ID_COMP_TABLE,          ID_COMP_SHAPE_TABLE, ID_COMP_EDIT_SHAPE_LIBRARY,
        0,                     ID_COMP_PROPERTIES};
    for (unsigned id : kReadyItems) menu.AppendItem(id);
    return;
  }
  if (tool == ID_COMP_ADD || tool == ID_COMP_MOVE_ROTATE) {
    menu.AppendItem(0);
    if (tool == ID_COMP_ADD) menu.AppendItem(kCmdMirror);
    menu.AppendItem(kCmdRotate90);
    menu.AppendItem(kCmdRotateDialog);
  }
}

void ComponentTool::EndMode(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  const unsigned tool = doc.GetTool();
  if (doc.IsEditState(kReady)) {
    doc.SelectAll(false);
    view.SetMode(tool == ID_COMP_MOVE_ROTATE ? ID_VIEW_IDLE : ID_COMP_MOVE_ROTATE);
    return;
  }
  if (GiveUpNewPart(view)) return;
  doc.SetModified();
  switch (tool) {
    case ID_COMP_ADD:
    case ID_COMP_COPY:
      comps.DeleteSelected();
      comps.RebuildNetPins();
      doc.SetEditState(kReady);
      view.Redraw(false);
      break;
    case ID_COMP_MOVE_ROTATE:
      comps.RebuildNetPins();
      if (doc.m_bRatsnestActive) {
        // Only the nets the move touched are out of date.
        for (int n = 1; n < doc.m_pNets->GetSize(); ++n) {
          CNet* net = doc.m_pNets->GetNet(n);
          if (net && net->IsRatsnestDirty()) net->BuildRatsnest(&doc);
        }
      }
      doc.SetEditState(kReady);
      view.Redraw(true);
      break;
    case ID_COMP_MOVE_ROTATE_TEXT:
      comps.ReleaseCurText();
      doc.SetEditState(kReady);
      view.Redraw(true);
      break;
    default:
      doc.SetEditState(kReady);
      break;
  }
  doc.SelectAll(false);
}

void ComponentTool::CancelMove(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  const unsigned tool = doc.GetTool();
  if (!doc.IsEditState(kDragging)) {
    view.SetMode(ID_COMP_MOVE_ROTATE);
    return;
  }
  if (GiveUpNewPart(view)) return;
  if ((tool == ID_COMP_ADD || tool == ID_COMP_COPY || tool == ID_COMP_MOVE_ROTATE) && GiveUpHeldPart(view)) return;
  const int dx = ClampToInt32(int64_t{doc.m_ptMoveOrigin.x} - doc.m_ptCursor.x);
  const int dy = ClampToInt32(int64_t{doc.m_ptMoveOrigin.y} - doc.m_ptCursor.y);
  switch (tool) {
    case ID_COMP_ADD:
    case ID_COMP_COPY:
      comps.DeleteSelected();
      comps.RebuildNetPins();
      doc.SetEditState(kReady);
      view.Redraw(true);
      break;
    case ID_COMP_MOVE_ROTATE:
      doc.MoveSelection(dx, dy);
      doc.SelectAll(false);
      comps.RebuildNetPins();
      doc.SetEditState(kReady);
      view.Redraw(true);
      break;
    case ID_COMP_MOVE_ROTATE_TEXT:
      comps.MoveCurText(dx, dy);
      comps.ReleaseCurText();
      doc.SetEditState(kReady);
      view.Redraw(true);
      break;
    default:
      view.SetMode(ID_COMP_MOVE_ROTATE);
      break;
  }
}

void ComponentTool::MirrorSelected(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  std::vector<std::pair<int, std::vector<CPoint>>> pins;
  for (int c = 0; c < comps.GetSize(); ++c) {
    if (comps.IsSelected(c)) pins.emplace_back(c, PadPositions(comps, c));
  }
  doc.SaveUndo();
  comps.MirrorSelected();
  for (const auto& [c, before] : pins) FollowPinsWithTracks(doc, c, before);
  view.Redraw(true);
}

void ComponentTool::RotateSelected(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  switch (doc.GetTool()) {
    // The tools F2 turns something for: the menu entry does what the key does.
    case ID_COMP_ADD:
    case ID_COMP_COPY:
    case ID_COMP_MOVE_ROTATE:
      OnKeyDown(view, kVkF2);
      break;
    default:
      doc.SaveUndo();
      TurnSelectedWithTracks(doc, [](int old) { return old + kQuarter; });
      break;
  }
  view.Redraw(true);
}

void ComponentTool::RotateDialog(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  CComponentArray& comps = Components(doc);
  // The dialog shows the rotation of the part being placed or moved.
  int shown = comps.GetSize() - 1;
  if (const int cur = comps.GetCurComp(); cur >= 0 && cur < comps.GetSize() && comps.IsSelected(cur)) shown = cur;
  if (shown < 0) return;
  view.SaveCursorPos();
  const int old = comps.GetRotation(shown);
  int turned = old;
  if (AskRotation(view, old, turned) && turned != old) {
    doc.SaveUndo();
    TurnSelectedWithTracks(doc, [turned](int) { return turned; });
  }
  comps.RebuildNetPins();
  view.Redraw(true);
  view.RestoreCursorPos();
}

void ComponentToolHandler::DrawOverlay(ToolView& view, DrawContext& dc) {
  CKyraxDoc& doc = view.GetDocument();
  // Replace Pads shows the pad a click would give, at the cursor.
  if (doc.IsTool(ID_COMP_REPLACE_PADS)) doc.DrawPadAtCursor(dc, true, true);
  if (!doc.IsTool(ID_COMP_MOVE_ROTATE_TEXT)) return;
  const CComponentArray& comps = Components(doc);
  comps.DrawCurComponent(dc);
  comps.DrawCurText(dc);
}

bool ComponentToolHandler::FollowsThePointer(ToolView& view) {
  CKyraxDoc& doc = view.GetDocument();
  const unsigned tool = doc.GetTool();
  if (tool == ID_COMP_MOVE_ROTATE && doc.IsEditState(kPickedInPane)) return true;
  return doc.IsEditState(kDragging) && (tool == ID_COMP_ADD || tool == ID_COMP_COPY || tool == ID_COMP_MOVE_ROTATE ||
                                        tool == ID_COMP_MOVE_ROTATE_TEXT);
}
