/*
 * Answers the editing hooks with the program's wx windows, using the parent and main frame given
 * to the constructor. The shape-choosing and library-editing calls pass the frame's new-shape
 * settings in and store them back afterwards, whatever the result. The component, text and
 * pad-array windows get a redraw callback and change the design themselves, so the hooks that run
 * them answer false and the caller applies nothing more.
 */
#include "ui/ProgramEditDialogs.h"

#include "core/CommandIds.h"
#include "dialogs/NameDialogs.h"
#include "document/KyraxDoc.h"
#include "model/ComponentArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/wx/WxShell.h"
#include "ui/ComponentDlgs.h"
#include "ui/MainFrame.h"
#include "ui/PadArrayDlgs.h"
#include "ui/PadStackDlgs.h"
#include "ui/ShapeLibDlgs.h"

namespace {
// The callback the windows call to redraw every view; it holds `doc` by reference, so the document
// must outlive the window.
auto Redraw(CKyraxDoc& doc) {
  return [&doc] { doc.UpdateAllViews(ID_VIEW_REDRAW); };
}

// Without a frame the default-constructed settings are used, and Keep then stores nothing.
NewShapeSettings Settings(const CMainFrame* frame) {
  NewShapeSettings s;
  if (frame) s = {frame->m_nNewShapeUnits, frame->m_nNewShapeOutline, frame->m_nNewShapeWidth, frame->m_nNewShapeHeight};
  return s;
}

void Keep(CMainFrame* frame, const NewShapeSettings& s) {
  if (!frame) return;
  frame->m_nNewShapeUnits = s.unit;
  frame->m_nNewShapeOutline = s.outline;
  frame->m_nNewShapeWidth = s.width;
  frame->m_nNewShapeHeight = s.height;
}
}  // namespace

bool ProgramEditDialogs::ChooseShape(CKyraxDoc& doc, ShapeChoice& choice) {
  if (!frame_ || !frame_->m_pShapeLibs) return false;
  NewShapeSettings settings = Settings(frame_);
  ChosenShape chosen;
  const int code = RunGetShape(parent_, doc, *frame_->m_pShapeLibs, choice.replace, settings, chosen);
  Keep(frame_, settings);
  // A window closed with OK but with no shape placed in the cache counts as no choice.
  if (code != wxID_OK || !chosen.cacheIndex) return false;
  // The browser has put the shape into the design's Cache already.
  choice.library = &doc.GetCacheLibrary();
  choice.shape = doc.GetCacheLibrary().GetShapeName(*chosen.cacheIndex);
  choice.reference = chosen.reference;
  choice.type = chosen.type;
  return true;
}

bool ProgramEditDialogs::ComponentProperties(CKyraxDoc& doc, int n) {
  doc.m_pComponents->SetCurComp(n);
  return RunComponentProperties(parent_, doc, Redraw(doc)) == wxID_OK;
}

bool ProgramEditDialogs::ComponentSetPosition(CKyraxDoc& doc, int n, int64_t& dx, int64_t& dy) {
  doc.m_pComponents->SetCurComp(n);
  RunCompSetPosition(parent_, doc, Redraw(doc));
  // Zero offsets with false leave the caller nothing to move.
  dx = dy = 0;  // the window has moved the component itself
  return false;
}

bool ProgramEditDialogs::MoveComponentsCircular(CKyraxDoc& doc) {
  return RunMoveArrayCircular(parent_, doc, Redraw(doc)) == wxID_OK;
}

void ProgramEditDialogs::SelectComponentPad(CKyraxDoc& doc) { RunSelectPad(parent_, doc, 2, Redraw(doc)); }

bool ProgramEditDialogs::CenterAllText(CenterTextRequest& request) {
  (void)request;
  // The window centres the texts itself; the design is then modified.
  if (doc_ && RunCenterAllText(parent_, *doc_, Redraw(*doc_)) == wxID_OK) doc_->SetModified();
  return false;
}

bool ProgramEditDialogs::PadCircularArray(PadCircleRequest& request) {
  (void)request;
  if (doc_ && RunAddPadArrayCircular(parent_, *doc_)) doc_->UpdateAllViews(ID_VIEW_REDRAW);
  return false;
}

bool ProgramEditDialogs::PadRectangularArray(CKyraxDoc& doc) { return RunAddPadArray(parent_, doc); }

ShapeBrowserEnd ProgramEditDialogs::EditShapeLibrary(CKyraxDoc& doc) {
  if (!frame_ || !frame_->m_pShapeLibs) return ShapeBrowserEnd::kCancel;
  NewShapeSettings settings = Settings(frame_);
  CMainFrame* frame = frame_;
  const int code = RunEditShapeLibrary(
      parent_, doc, *frame_->m_pShapeLibs, settings, [frame] { return frame->m_pEditShapeLib != nullptr; },
      [frame](std::unique_ptr<CShapeLib> copy) { frame->m_pEditShapeLib = std::move(copy); });
  Keep(frame_, settings);
  // kEditShape and kEndedByTheProgramsEnd have their own answers; any other code but OK counts as
  // Cancel.
  if (code == CEditShapeLibDlg::kEditShape) return ShapeBrowserEnd::kEditShape;
  if (code == kEndedByTheProgramsEnd) return ShapeBrowserEnd::kProgramEnds;
  return code == wxID_OK ? ShapeBrowserEnd::kOk : ShapeBrowserEnd::kCancel;
}
