// The plane commands of the board view.
#include "view/PlaneCommands.h"

#include "core/CommandIds.h"
#include "core/StringTable.h"
#include "document/KyraxDoc.h"
#include "model/Pour.h"
#include "platform/Shell.h"
#include "platform/Text.h"
#include "view/CommandRouter.h"

namespace {

constexpr const char* kCaption = "Kyrax PCB";

}  // namespace

PlaneCommands::PlaneCommands(CKyraxView& view, PlaneCommandHost& host)
    : view_(view), doc_(view.GetDocument()), host_(host) {}

bool PlaneCommands::HasPlanes() const { return !doc_.m_pPlanes.empty(); }

CPour* PlaneCommands::TargetPlane() const { return doc_.TargetPlane(); }

// The question reads "<prompt> "<plane name>"?", with the prompt text loaded by the id passed in
// (the command's own id for Delete).
CPour* PlaneCommands::ConfirmTargetPlane(unsigned prompt) {
  CPour* plane = TargetPlane();
  if (!plane) return nullptr;
  const std::string question =
      StrFormat("%s \"%s\"?", LoadPromptString(prompt).c_str(), plane->GetName().c_str());
  // The pointer is compared with a fresh lookup after the modal box, so a plane deleted or
  // replaced while it was open is not acted on.
  if (Shell::Get().MessageBox(question, kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return nullptr;
  // The question lets other events run: the answer holds only for the plane it named.
  return TargetPlane() == plane ? plane : nullptr;
}

void PlaneCommands::Register(CommandTarget& t) {
  CKyraxDoc& doc = doc_;
  // checkTool builds one update handler per tool id; each handler checks the item while that id is
  // the document's current tool. It holds the document by reference, so the document must outlive
  // the registered handlers.
  auto checkTool = [&doc](unsigned tool) { return [&doc, tool](CommandState& s) { s.SetCheck(doc.IsTool(tool)); }; };
  // A running fill pumps events: nothing may take its plane away meanwhile.
  auto planesIdle = [this](CommandState& s) { s.Enable(HasPlanes() && !doc_.IsFillRunning()); };

  // The seed-point prompt is shown before the tool is entered, so the user knows what the next
  // board click is for.
  t.On(ID_PLANES_ADD_FULL_BOARD, [this] {
    Shell::Get().MessageBox(LoadResString(kSeedPointPrompt), kCaption, MB_OK);
    view_.SetMode(ID_PLANES_ADD_FULL_BOARD);
  });
  t.OnUpdate(ID_PLANES_ADD_FULL_BOARD, checkTool(ID_PLANES_ADD_FULL_BOARD));
  // For these three tools the command id is itself the mode. They are always enabled and checked
  // while current.
  for (unsigned id : {ID_PLANES_ADD_CIRCLE, ID_PLANES_ADD_RECTANGLE, ID_PLANES_ADD_POLYLINE}) {
    t.On(id, [this, id] { view_.SetMode(id); });
    t.OnUpdate(id, checkTool(id));
  }
  t.On(ID_PLANES_EDIT, [this] { view_.SetMode(ID_PLANES_EDIT); });
  t.OnUpdate(ID_PLANES_EDIT, [this](CommandState& s) {
    s.Enable(HasPlanes());
    s.SetCheck(doc_.IsTool(ID_PLANES_EDIT));
  });
  // The mode set is kToolMoveSeed, not the menu id, so the check state tests that tool id.
  t.On(ID_PLANES_MOVE_SEEDPOINT, [this] { view_.SetMode(kToolMoveSeed); });
  t.OnUpdate(ID_PLANES_MOVE_SEEDPOINT, [this](CommandState& s) {
    s.Enable(HasPlanes());
    s.SetCheck(doc_.IsTool(kToolMoveSeed));
  });
  t.On(ID_PLANES_PROPERTIES, [this] {
    // The dialog runs inside the document's undo step. The plane combo and the view are refreshed
    // afterwards whatever the dialog did.
    doc_.RunAsUndoStep([this] { host_.RunPlaneProperties(doc_); });
    doc_.UpdatePlaneCombo();
    view_.Redraw(true);
  });
  // The plane Delete Plane would delete, parked or current.
  t.OnUpdate(ID_PLANES_PROPERTIES, [this](CommandState& s) { s.Enable(TargetPlane() != nullptr); });
  t.On(ID_PLANES_SELECT, [this] {
    // If the host has no choice, the default GetComboChoice leaves the entry untouched, so
    // SetCurPlane receives -1. The returned flag is not used.
    ComboEntry entry{{}, -1};  // no entry chosen: no plane
    host_.GetComboChoice(ComboKind::Plane, entry);
    doc_.SetCurPlane(entry.value);
    view_.Redraw(true);
  });
  t.On(ID_PLANES_DELETE, [this] {
    if (!ConfirmTargetPlane(ID_PLANES_DELETE)) return;
    doc_.DeleteCurPlane();
    view_.Redraw(true);
  });
  t.OnUpdate(ID_PLANES_DELETE, [this](CommandState& s) { s.Enable(TargetPlane() && !doc_.IsFillRunning()); });
  t.On(ID_PLANES_DELETE_ALL, [this] {
    if (Shell::Get().MessageBox(LoadResString(kDeleteAllPrompt), kCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
      return;
    // The undo state is saved before the list is cleared, so the deletion can be undone.
    doc_.SaveUndo();
    doc_.m_pPlanes.clear();
    // No plane index is valid once the list is empty, hence -1.
    doc_.SetCurPlane(-1);
    doc_.UpdatePlaneCombo();  // the combo must not offer planes that are gone
    doc_.SetModified();
    view_.Redraw(true);
    // The view returns to idle because the plane tools have no plane left to act on.
    view_.SetMode(ID_VIEW_IDLE);
  });
  t.OnUpdate(ID_PLANES_DELETE_ALL, planesIdle);
  t.On(ID_PLANES_REFILL_LAYER, [this] {
    // The wait cursor shows only for the duration of the refill call.
    host_.SetWaitCursor(true);
    doc_.RefillPlanesOnLayer(0);
    host_.SetWaitCursor(false);
  });
  t.OnUpdate(ID_PLANES_REFILL_LAYER, [this](CommandState& s) { s.Enable(HasPlanes()); });
  t.On(ID_PLANES_REFILL_ALL, [this] {
    host_.SetWaitCursor(true);
    doc_.RefillAllPlanes();
    host_.SetWaitCursor(false);
  });
  t.OnUpdate(ID_PLANES_REFILL_ALL, [this](CommandState& s) { s.Enable(HasPlanes()); });
  // The end-edit id is forwarded to the view as End Mode, so both reach the same handling.
  t.On(kEndEdit, [this] { view_.SendCommand(ID_EDIT_END_MODE); });
}
