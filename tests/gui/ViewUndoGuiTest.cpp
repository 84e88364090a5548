// How the board is looked at takes no undo step, through the real frame: display sets chosen with the D key and work
// layers chosen leave an earlier edit first in line for Ctrl+Z, one track drawn is one step, and File/Output on a board shown mirrored is
// one step holding the job chosen, which Undo takes back with the board still mirrored.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "document/Undo.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "model/ComponentArray.h"
#include "model/Pour.h"
#include "model/LayerArray.h"
#include "ui/DefaultLayerDlg.h"
#include "ui/DisplayListDlg.h"
#include "ui/MyListDlg.h"
#include "ui/PlanePropertiesDlg.h"

namespace view_undo_gui_test {

class ViewUndoGuiTest : public FrameFixture {
 protected:
  // The test design saved with a plane 0.3 mm wide, shown mirrored when asked, opened unchanged.
  void OpenSaved(bool mirrored) {
    const std::string path = (temp_.Path() / (mirrored ? "mirrored.PCB" : "view.PCB")).string();
    {
      auto d = std::make_unique<CKyraxDoc>(env_);
      ASSERT_TRUE(d->OnOpenDocument(PathName::FromDesktop(kCurrentDesign)));
      const int w = d->GetBoardWidth(), h = d->GetBoardHeight();
      // The seed right of the design's plane of GND, which covers the board's middle on layer 1.
      auto plane = std::make_unique<CPour>(-1, 1, w * 3 / 4 - 200000, h / 2, CPour::kFillSolid, 30000, 60000, 45000);
      plane->Outline() = {{w / 4, h / 4}, {w * 3 / 4, h / 4}, {w * 3 / 4, h * 3 / 4}, {w / 4, h * 3 / 4}, {w / 4, h / 4}};
      d->GetPlanes().push_back(std::move(plane));
      d->m_nUnits = 1;
      d->m_pDisplaySets->SetDefaultDisplaySets();
      // A second job to choose, which writes files.
      auto job = std::make_unique<COutput>(*d->m_pOutputJobs->GetJob(0));
      job->m_strName += " DXF";
      job->m_strDevice = "DXF";
      d->m_pOutputJobs->m_aJobs.push_back(std::move(job));
      if (mirrored) d->OnBoardMirror();
      ASSERT_TRUE(d->OnSaveDocument(PathName::FromDesktop(path)));
    }
    OpenDesign(path);
    ASSERT_EQ(doc_->GetPlanes().size(), 3u);
    ASSERT_FALSE(doc_->GetPlanes().back()->GetFilledPolygons().empty());
    ASSERT_FALSE(doc_->IsModified());
    ASSERT_FALSE(doc_->CanUndo());
  }

  int CurrentSet() const { return doc_->m_pDisplaySets->GetJob(0)->m_nCurRecord; }

  // The D key, the next display set in the list chosen and OK.
  void NextDisplaySet() {
    const int before = CurrentSet();
    LiveDialogScript<DisplayListDlg> play([before](DisplayListDlg& dlg) {
      // Item i lists set i + 1: item `before` is the set after the current one.
      const int count = static_cast<int>(dlg.List()->GetCount());
      dlg.Choose(before >= 1 && before < count ? before : 0);
      wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
      press.SetEventObject(dlg.OkButton());
      dlg.ProcessWindowEvent(press);
      if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
    });
    KeyDown('D');
    ASSERT_EQ(play.Entered(), 1);
    ASSERT_NE(CurrentSet(), before);
  }

  // Planes/Properties: the plane's pen made 0.8 mm, one undo step.
  void WidenPlane() {
    doc_->SetCurPlane(0);
    LiveDialogScript<WxPlanePropertiesDlg> plane([](WxPlanePropertiesDlg& dlg) {
      dlg.Text(WxPlanePropertiesDlg::kIdPenWidth)->ChangeValue("0.8 mm");
      dlg.Text(WxPlanePropertiesDlg::kIdHatchGrid)->ChangeValue("1 mm");
      dlg.OnOK();
      if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_PLANES_PROPERTIES);
    ASSERT_EQ(plane.Entered(), 1);
    ASSERT_EQ(doc_->GetPlanes()[0]->GetPenWidth(), 80000) << (shell_.messages.empty() ? "" : shell_.messages.back().text);
  }

  // Settings/Layer, the layer chosen from the list and OK.
  void ChooseLayer(int layer) {
    LiveDialogScript<DefaultLayerDlg> play([this, layer](DefaultLayerDlg& dlg) {
      const std::vector<std::string>& names = dlg.Model().m_list;
      for (size_t i = 0; i < names.size(); ++i) {
        if (doc_->GetLayerArray().FindLayerByName(names[i]) != layer) continue;
        dlg.List()->SetSelection(static_cast<int>(i));
        dlg.Choose(static_cast<int>(i));
      }
      wxCommandEvent press(wxEVT_BUTTON, wxID_OK);
      press.SetEventObject(dlg.OkButton());
      dlg.ProcessWindowEvent(press);
      if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_SETTINGS_LAYER);
    ASSERT_EQ(play.Entered(), 1);
    ASSERT_EQ(doc_->GetCurLayer(), layer);
  }
};

// Work layers chosen after an edit, more often than undo keeps steps (Settings/Layer, the same layer again, the digit
// keys, tools that switch between copper and other layers): each marks the design, none is an undo step, and the
// first Ctrl+Z still takes back the edit before them.
TEST_F(ViewUndoGuiTest, WorkLayersChosenAreNoUndoStepAndPushNoEditOut) {
  ASSERT_NO_FATAL_FAILURE(OpenSaved(false));
  ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
  const int pen = doc_->GetPlanes()[0]->GetPenWidth();
  ASSERT_NO_FATAL_FAILURE(WidenPlane());
  const int steps = doc_->GetUndoCount();
  for (int i = 0; i <= CKyraxDoc::kMaxUndo; ++i) ASSERT_NO_FATAL_FAILURE(ChooseLayer(i % 2 == 0 ? 2 : 1));
  ASSERT_NO_FATAL_FAILURE(ChooseLayer(1));
  KeyDown('2');
  KeyDown('2');
  EXPECT_EQ(doc_->GetCurLayer(), 2);
  ASSERT_NO_FATAL_FAILURE(ChooseLayer(21));
  Command(ID_PADS_ADD_MANUALLY);
  EXPECT_TRUE(CKyraxDoc::IsCopperLayer(doc_->GetCurLayer())) << "the pad tool stayed on a layer without copper";
  KeyDown(WXK_ESCAPE);
  Command(ID_VIEW_IDLE);
  EXPECT_EQ(doc_->GetUndoCount(), steps) << "a work layer chosen is an undo step";
  doc_->MarkSaved();
  ASSERT_NO_FATAL_FAILURE(ChooseLayer(doc_->GetCurLayer() == 2 ? 1 : 2));
  EXPECT_TRUE(doc_->IsModified()) << "a work layer chosen did not mark the design";
  const int layer = doc_->GetCurLayer();
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(doc_->GetPlanes()[0]->GetPenWidth(), pen) << "the first Ctrl+Z did not take the plane's edit back";
  EXPECT_EQ(doc_->GetCurLayer(), layer);
}

// A display set chosen marks nothing and is no step: its OK only makes the set current. After two of them, the
// first Ctrl+Z takes back the plane's edit before them, and leaves the set chosen.
TEST_F(ViewUndoGuiTest, DisplaySetsChosenWithTheDKeyAreNoUndoStep) {
  ASSERT_NO_FATAL_FAILURE(OpenSaved(false));
  const int sets = doc_->m_pDisplaySets->GetJob(0)->GetRecordCount();
  ASSERT_GE(sets, 3);
  for (int i = 0; i < sets; ++i)
    doc_->m_pDisplaySets->GetJob(0)->GetRecord(i)->SetMirrored(false);
  doc_->MarkSaved();

  ASSERT_NO_FATAL_FAILURE(NextDisplaySet());
  EXPECT_FALSE(doc_->IsModified()) << "choosing a display set marked the design";
  EXPECT_FALSE(doc_->CanUndo()) << "choosing a display set is an undo step";

  const int pen = doc_->GetPlanes()[0]->GetPenWidth();
  ASSERT_NO_FATAL_FAILURE(WidenPlane());
  const int steps = doc_->GetUndoCount();

  ASSERT_NO_FATAL_FAILURE(NextDisplaySet());
  ASSERT_NO_FATAL_FAILURE(NextDisplaySet());
  const int chosen = CurrentSet();
  EXPECT_EQ(doc_->GetUndoCount(), steps);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(doc_->GetPlanes()[0]->GetPenWidth(), pen) << "the first Ctrl+Z did not take the plane's edit back";
  EXPECT_EQ(CurrentSet(), chosen);
  Command(ID_EDIT_REDO);
  EXPECT_EQ(doc_->GetPlanes()[0]->GetPenWidth(), 80000);
}

// One track drawn from a pin with two clicks and Return: one undo step, which takes the whole track back.
TEST_F(ViewUndoGuiTest, OneTrackDrawnIsOneUndoStep) {
  ASSERT_NO_FATAL_FAILURE(OpenSaved(false));
  ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
  doc_->SetDrcActive(false);
  doc_->MarkSaved();
  ASSERT_GT(doc_->m_pComponents->GetSize(), 0);
  const CUndo before(0xFFFF, *doc_);
  const int steps = doc_->GetUndoCount();
  ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
  const CPoint pin = doc_->BoardToPixel(doc_->m_pComponents->GetPadPos(0, 0));
  const CPoint bend(pin.x + 40, pin.y - 60);
  Mouse(wxEVT_MOTION, pin);
  Click(pin);
  ASSERT_TRUE(doc_->IsEditState(2)) << "the click started no track";
  Mouse(wxEVT_MOTION, bend);
  Click(bend);
  KeyDown(WXK_RETURN);
  ASSERT_TRUE(RunEventsUntil([&] { return doc_->IsEditState(1); }, 3000));
  ASSERT_FALSE(before.SameDesign(*doc_)) << "no track drawn";
  EXPECT_EQ(doc_->GetUndoCount(), steps + 1);
  Command(ID_EDIT_UNDO);
  EXPECT_TRUE(before.SameDesign(*doc_)) << "one Ctrl+Z did not take the track back";
}

// File/Output on a board shown mirrored, another job chosen: the choice is one undo step like on a board shown from
// the top, marked; Undo takes the job back and leaves the board mirrored as it was.
TEST_F(ViewUndoGuiTest, OutputOnABoardShownMirroredIsOneStepHoldingTheJobChosen) {
  for (const bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "from the top");
    ASSERT_NO_FATAL_FAILURE(OpenSaved(mirrored));
    ASSERT_EQ(doc_->IsMirrorView(), mirrored);
    COutputArray& jobs = *doc_->m_pOutputJobs;
    ASSERT_GE(jobs.GetJobCount(), 2);
    const int job = jobs.GetCurJob();
    int other = -1;
    // A job that writes files: no printer.
    for (int j = 0; j < jobs.GetJobCount() && other < 0; ++j)
      if (j != job && jobs.GetJob(j)->m_strDevice != "WINDOWS") other = j;
    ASSERT_GE(other, 0);
    const CUndo before(0xFFFF, *doc_);
    LiveDialogScript<WxMyListDlg> choose([other](WxMyListDlg& dlg) {
      dlg.ListBox()->SetSelection(other);
      dlg.OnOK();
      if (dlg.IsModal()) dlg.EndModal(wxID_CANCEL);
    });
    Command(ID_FILE_OUTPUT);
    ASSERT_EQ(choose.Entered(), 1);
    ASSERT_EQ(jobs.GetCurJob(), other);
    EXPECT_EQ(doc_->IsMirrorView(), mirrored);
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_EQ(doc_->GetUndoCount(), 1);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(jobs.GetCurJob(), job) << "undo did not take the job back";
    EXPECT_EQ(doc_->IsMirrorView(), mirrored);
    EXPECT_TRUE(before.SameDesign(*doc_));
    doc_->MarkSaved();
    window_->Close();
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
  }
}

}  // namespace view_undo_gui_test
