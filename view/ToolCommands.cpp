#include "view/ToolCommands.h"

#include <utility>

#include "core/CommandIds.h"
#include "core/StringTable.h"
#include "dialogs/NumberField.h"
#include "document/KyraxDoc.h"
#include "edit/ComponentTool.h"
#include "edit/TrackTool.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"

namespace {

constexpr unsigned kCmdPadRotateDialog = 33052;
constexpr int kSilkscreenTop = 21;
constexpr int kSignalTop = 1;
constexpr int kSignalBottom = 2;
constexpr unsigned kPointsOfNonElectrical = 0x10000001;

struct ToolCommand {
  unsigned id;
  ToolEnable rule;
};

constexpr ToolCommand kToolCommands[] = {
    {ID_COMP_ADD, ToolEnable::kAlways},
    {ID_COMP_MOVE_ROTATE, ToolEnable::kComponents},
    {ID_COMP_COPY, ToolEnable::kComponents},
    {ID_COMP_DELETE, ToolEnable::kComponents},
    {ID_COMP_MIRROR, ToolEnable::kComponents},
    {ID_COMP_PROPERTIES, ToolEnable::kComponents},
    {ID_COMP_REPLACE_PADS, ToolEnable::kComponents},
    {ID_COMP_REPLACE_SHAPE, ToolEnable::kComponents},
    {ID_COMP_ROTATE, ToolEnable::kComponents},
    {ID_COMP_ROTATE_90, ToolEnable::kComponents},
    {ID_COMP_SET_POSITION, ToolEnable::kComponents},
    {ID_COMP_SNAP_TO_GRID, ToolEnable::kComponents},
    {ID_COMP_MOVE_ROTATE_TEXT, ToolEnable::kComponents},
    {ID_LINES_ADD, ToolEnable::kNonElectric},
    {ID_LINES_EDIT, ToolEnable::kNonElectric},
    {ID_LINES_CHANGE_WIDTH, ToolEnable::kNonElectric},
    {ID_LINES_ADD_CIRCLES, ToolEnable::kNonElectric},
    {ID_LINES_ADD_ELLIPSES, ToolEnable::kNonElectric},
    {ID_LINES_ADD_RECTANGLES, ToolEnable::kNonElectric},
    {ID_LINES_ADD_COILS, ToolEnable::kNonElectric},
    {ID_LINES_COPY, ToolEnable::kNonElectric},
    {ID_LINES_DELETE, ToolEnable::kNonElectric},
    {ID_LINES_DELETE_SEGMENTS, ToolEnable::kNonElectric},
    {ID_PADS_ADD_MANUALLY, ToolEnable::kAlways},
    {ID_PADS_COPY, ToolEnable::kAlways},
    {ID_PADS_DELETE, ToolEnable::kAlways},
    {ID_PADS_MOVE_ROTATE, ToolEnable::kAlways},
    {ID_PADS_REPLACE, ToolEnable::kAlways},
    {ID_PADS_ROTATE, ToolEnable::kAlways},
    {ID_PADS_SET_ORDER, ToolEnable::kAlways},
    {ID_TRACKS_ADD, ToolEnable::kCopper},
    {ID_TRACKS_EDIT, ToolEnable::kCopper},
    {ID_TRACKS_CHANGE_WIDTH, ToolEnable::kCopper},
    {ID_TRACKS_ADD_CIRCLES, ToolEnable::kCopper},
    {ID_TRACKS_ADD_ELLIPSES, ToolEnable::kCopper},
    {ID_TRACKS_ADD_RECTANGLES, ToolEnable::kCopper},
    {ID_TRACKS_COPY, ToolEnable::kCopper},
    {ID_TRACKS_DELETE, ToolEnable::kCopper},
    {ID_TRACKS_DELETE_SEGMENTS, ToolEnable::kCopper},
    {ID_TRACKS_ADD_REMOVE_VIA, ToolEnable::kElectric},
    {ID_BOARD_PLACE_TEXT, ToolEnable::kAlways},
    {ID_BOARD_EDIT_TEXT, ToolEnable::kAlways},
    {ID_BOARD_SELECTION_TOOL, ToolEnable::kAlways},
};

bool Enabled(ToolEnable rule, const CKyraxDoc& doc) {
  const int layer = doc.GetCurLayer();
  switch (rule) {
    case ToolEnable::kAlways: return true;
    case ToolEnable::kComponents: return doc.GetComponentCount() > 0;
    case ToolEnable::kCopper: return IsElectricalLayer(layer) && layer <= 16;
    case ToolEnable::kNonElectric: return !IsElectricalLayer(layer);
    case ToolEnable::kElectric: return IsElectricalLayer(layer);
  }
  return true;
}

}  // namespace

bool IsElectricalLayer(int layer) { return (layer >= 1 && layer <= 16) || layer == 26; }

ToolEnable ToolEnableRule(unsigned id) {
  for (const ToolCommand& c : kToolCommands)
    if (c.id == id) return c.rule;
  return ToolEnable::kAlways;
}

void RegisterToolCommands(CKyraxView& view, CommandTarget& t, ToolCommandDialogs& dialogs) {
  CKyraxDoc& doc = view.GetDocument();
  for (const ToolCommand& c : kToolCommands) {
    t.OnUpdate(c.id, [&doc, c](CommandState& s) {
      s.SetCheck(doc.IsTool(c.id));
      if (c.rule != ToolEnable::kAlways) s.Enable(Enabled(c.rule, doc));
    });
    t.On(c.id, [&view, id = c.id] { view.SetMode(id); });
  }

  t.On(ID_COMP_ADD, [&view] {
    view.SetMode(ID_COMP_ADD);
    // The place dialog opens at once, as if the user had clicked.
    if (ToolHandler* handler = view.ToolFor(ID_COMP_ADD)) handler->OnSpaceBarDown(view);
  });
  // The shape browser chooses the replacement first; the tool then puts it on each clicked part.
  t.On(ID_COMP_REPLACE_SHAPE, [&view] {
    int shape = -1;
    if (!ComponentTool::ChooseReplaceShape(view, shape)) return;
    view.SetMode(ID_COMP_REPLACE_SHAPE);
    view.SetReplaceShape(shape);
  });
  // Chosen through the document alone: the document updates its views itself.
  t.On(ID_COMP_SNAP_TO_GRID, [&doc] { doc.SetTool(ID_COMP_SNAP_TO_GRID); });
  t.On(ID_COMP_MOVE_ROTATE_TEXT, [&view, &doc, &dialogs] {
    int choice = doc.GetCompTextType() - 1;
    if (!dialogs.RunSelectCompText(choice)) return;
    doc.SetCompTextType(choice);
    view.SetMode(ID_COMP_MOVE_ROTATE_TEXT);
  });
  t.On(ID_LINES_EDIT, [&view, &doc] {
    view.SetMode(ID_LINES_EDIT);
    doc.m_nSelFilter = kPointsOfNonElectrical;
    if (IsElectricalLayer(doc.GetCurLayer())) doc.SetCurLayer(kSilkscreenTop);
  });
  t.On(ID_PADS_ADD_MANUALLY, [&view, &doc] {
    if (doc.GetCacheLibrary().GetPadStacks().GetCount() < 1) return;
    view.SetMode(ID_PADS_ADD_MANUALLY);
    if (!IsElectricalLayer(doc.GetCurLayer())) doc.SetCurLayer(kSignalTop);
  });
  t.On(ID_PADS_ROTATE, [&view] {
    view.SetMode(ID_PADS_ROTATE);
    view.SendCommand(kCmdPadRotateDialog);
  });
  t.On(ID_PADS_SET_ORDER, [&view, &doc, &dialogs] {
    std::string text = "1";
    int n = 1;
    if (dialogs.RunEditLine(LoadResString(389), text)) {
      const CNet* net = doc.m_pNets->GetCurNet();
      const int pads = net ? net->GetViaCount() : 0;
      // Without pads there is no first pad to choose: the order starts at 1.
      if (pads >= 1) {
        FieldReader fields;
        n = fields.Count("First pad", text, 1, pads);
        // A refused number leaves the order where it was.
        if (!fields.Report(LoadResString(389))) n = doc.m_nPadOrderNext;
      }
    }
    doc.m_nPadOrderNext = n;
    view.SetMode(ID_PADS_SET_ORDER);
  });
  t.On(ID_TRACKS_EDIT, [&view, &doc] {
    view.SetMode(ID_TRACKS_EDIT);
    // The list shows current counts, also of nets left dirty by a read.
    doc.m_pNets->UpdateSubNets();
    doc.m_pNets->BuildToDoList();
    doc.UpdateAllViews(0);
    if (!IsElectricalLayer(doc.GetCurLayer())) doc.SetCurLayer(kSignalBottom);
  });

  // End Mode of the context menu: the segment of a new track that followed the pointer to the menu
  // ends at no click of the user's, so the track ends at its last click, as with Esc (as it does when
  // another tool is chosen mid-track).
  t.On(ID_EDIT_END_MODE, [&view, &doc] {
    // ready alone: machine
    if (doc.IsTool(ID_TRACKS_ADD) && !doc.IsEditState(TrackTool::kEditReady)) TrackTool::EditTrackCancel(view);
    else view.EndMode();
  });
}
