// Layers enabled and disabled on Board/Configuration while the user works: the work layer, the board view's shown
// layers, the toolbar's layer box and the output run's check follow the layer table.
#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/combobox.h>
#include <wx/listbox.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "dialogs/DesignConfig.h"
#include "document/KyraxDoc.h"
#include "io/OutputArray.h"
#include "model/ComponentArray.h"
#include "model/LayerArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/wx/RasterPanel.h"
#include "dialogs/Config.h"
#include "ui/DesignConfigSheet.h"
#include "ui/ImportTemplateDlg.h"
#include "ui/MainFrame.h"
#include "ui/MyListDlg.h"

namespace layer_table_gui_test {

class LayerTableGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    sheet_ = std::make_unique<WxDesignConfigSheet>(frame_);
    env_.designConfig = sheet_.get();
    LoadShapeLibrary(StarterLibrary());
    AnswerNewDesign("LAYERS");
    newDesign_.template_ = std::string(KYRAX_SOURCE_DATA_DIR) + "/Template/Template1.PCB";
    auto doc = std::make_unique<CKyraxDoc>(env_);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle();
    Show(std::move(doc));
    ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
  }
  void TearDown() override {
    FrameFixture::TearDown();
    sheet_.reset();
  }

  // Board/Configuration from the menu, its Layers page moving the named layers across (a layer already where it
  // goes stays), then OK.
  void Configure(const std::vector<std::string>& enable, const std::vector<std::string>& disable) {
    shell_.answers.assign(8, IDOK);  // "layer in use": go on
    DialogScript<DesignConfigDlg> play([&](DesignConfigDlg& dlg) {
      dlg.GetBookCtrl()->SetSelection(CDesignConfig::kPageLayers);
      auto find = [](wxListBox* list, const std::string& name) {
        for (unsigned i = 0; i < list->GetCount(); ++i)
          if (list->GetString(i).EndsWith(wxString::FromUTF8(name))) return static_cast<int>(i);
        return -1;
      };
      auto move = [&](wxListBox* from, wxListBox* to, const std::string& name) {
        const int at = find(from, name);
        if (at < 0) {
          EXPECT_GE(find(to, name), 0) << name << " is in neither list";
          return false;
        }
        from->SetSelection(at);
        return true;
      };
      for (const std::string& name : enable)
        if (move(dlg.DisabledList(), dlg.EnabledList(), name)) dlg.EnableLayer();
      for (const std::string& name : disable)
        if (move(dlg.EnabledList(), dlg.DisabledList(), name)) dlg.DisableLayer();
      dlg.Hide();
      return dlg.TryOk() ? wxID_OK : wxID_CANCEL;
    });
    Command(ID_BOARD_CONFIGURATION);
    shell_.answers.clear();
  }
  // The layer the toolbar's layer box shows chosen.
  int LayerBoxLayer() const {
    const wxString text = frame_->m_pLayerCombo->GetValue();
    for (int layer = 1; layer < CLayerArray::kLayerCount; ++layer) {
      const wxString name = wxString::FromUTF8(doc_->GetLayerArray().GetLayerName(layer));
      if (text == name || text == name + "*") return layer;
    }
    return -1;
  }
  // Place Track from pin 1 of U1 to pin 8 of U2 on the work layer, as the user draws it (a tool already chosen
  // stays).
  void DrawTrack() {
    doc_->SetDrcActive(false);
    if (!doc_->IsTool(ID_TRACKS_ADD)) {
      ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
    }
    CComponentArray& comps = *doc_->m_pComponents;
    const CPoint pinA = doc_->BoardToPixel(comps.GetPadPos(0, 0));
    const CPoint pinB = doc_->BoardToPixel(comps.GetPadPos(1, comps.GetPadCount(1) - 1));
    const CPoint bend(pinA.x, std::min(pinA.y, pinB.y) - 60);
    Click(pinA);
    ASSERT_TRUE(doc_->IsEditState(2)) << "the click started no track";
    Mouse(wxEVT_MOTION, bend);
    Click(bend);
    Mouse(wxEVT_MOTION, pinB);
    Click(pinB);
    if (doc_->IsEditState(2)) KeyDown(WXK_RETURN);
    ASSERT_TRUE(RunEventsUntil([&] { return doc_->IsEditState(1); }, 3000));
  }
  // Track points (not pads) on a layer, over all nets.
  int TrackPointsOn(int layer) const {
    int n = 0;
    for (int i = 0; i < doc_->m_pNets->GetSize(); ++i) {
      const CNet& net = *doc_->m_pNets->GetNet(i);
      for (int k = 0; k < net.GetPointCount(); ++k)
        if (!net.GetPoint(k).IsPadPoint() && net.GetPoint(k).GetPen() > 0 && net.GetPoint(k).GetLayer() == layer) ++n;
    }
    return n;
  }

  std::unique_ptr<WxDesignConfigSheet> sheet_;
};

// Drawing on Inner 1 with Place Track, the user disables Inner 1: the work layer goes to an enabled copper layer,
// never to the silkscreen, the layer box shows it, and the next track lands on copper.
TEST_F(LayerTableGuiTest, DisablingTheCopperWorkLayerKeepsTheWorkOnCopper) {
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  Configure({" 5 Signal Inner 1"}, {});
  ASSERT_TRUE(doc_->GetLayerArray().IsLayerEnabled(5));
  KeyDown('5');  // the layer key
  ASSERT_EQ(doc_->GetCurLayer(), 5);
  ASSERT_NO_FATAL_FAILURE(DrawTrack());
  ASSERT_GT(TrackPointsOn(5), 0);
  ASSERT_TRUE(doc_->IsTool(ID_TRACKS_ADD));

  Configure({}, {" 5 Signal Inner 1"});
  ASSERT_FALSE(doc_->GetLayerArray().IsLayerEnabled(5));
  const int work = doc_->GetCurLayer();
  EXPECT_TRUE(work >= 1 && work <= 16) << "work layer " << work;
  EXPECT_TRUE(doc_->GetLayerArray().IsLayerEnabled(work));
  EXPECT_TRUE(doc_->GetLayerArray().IsLayerVisible(work)) << "the work layer is not shown";
  EXPECT_EQ(LayerBoxLayer(), work) << frame_->m_pLayerCombo->GetValue();
  EXPECT_EQ(frame_->m_pLayerCombo->FindString(wxString::FromUTF8(doc_->GetLayerArray().GetLayerName(5))),
            wxNOT_FOUND);
  EXPECT_TRUE(doc_->IsTool(ID_TRACKS_ADD));
  const int before = TrackPointsOn(work);
  ASSERT_NO_FATAL_FAILURE(DrawTrack());
  EXPECT_GT(TrackPointsOn(work), before);
  EXPECT_EQ(TrackPointsOn(21), 0) << "copper drawn on the silkscreen";
  Repaint();
  CaptureWindow(frame_).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/work-layer-after-disable.png",
                                                  wxBITMAP_TYPE_PNG);
}

// A track on Inner 9, the layer disabled, the design saved and opened again, the layer enabled: it is shown again
// (the layer box marks it shown), and its track is there.
TEST_F(LayerTableGuiTest, ALayerEnabledAgainIsShown) {
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  const std::string inner9 = "13 Signal Inner 9";
  Configure({inner9}, {});
  ASSERT_TRUE(doc_->SetCurLayer(13));
  ASSERT_NO_FATAL_FAILURE(DrawTrack());
  const int points = TrackPointsOn(13);
  ASSERT_GT(points, 0);
  board_->GetView().SetMode(ID_VIEW_IDLE);
  Configure({}, {inner9});
  ASSERT_TRUE(router_.Send(ID_FILE_SAVE));
  const std::string path = doc_->GetPathName().Bytes();
  window_->Close();
  ASSERT_TRUE(RunEventsUntil([&] { return frame_->GetDesignWindows().empty(); }, 5000));
  OpenDesign(path);

  Configure({inner9}, {});
  EXPECT_TRUE(doc_->GetLayerArray().IsLayerEnabled(13));
  EXPECT_TRUE(doc_->GetLayerArray().IsLayerVisible(13)) << "enabled but hidden";
  EXPECT_NE(frame_->m_pLayerCombo->FindString(wxString::FromUTF8(inner9 + "*")), wxNOT_FOUND)
      << "the layer box does not mark it shown";
  EXPECT_EQ(TrackPointsOn(13), points);
}

// The shipped template's Gerber job, a track on Inner 1 drawn with Place Track: the run's report names the layer
// whose copper no film holds.
TEST_F(LayerTableGuiTest, GerberRunNamesTheInnerLayerNoFilmHolds) {
  ASSERT_NO_FATAL_FAILURE(PlaceTwoDip8s());
  Configure({" 5 Signal Inner 1"}, {});
  KeyDown('5');  // the layer key
  ASSERT_EQ(doc_->GetCurLayer(), 5);
  ASSERT_NO_FATAL_FAILURE(DrawTrack());
  ASSERT_GT(TrackPointsOn(5), 0);
  board_->GetView().SetMode(ID_VIEW_IDLE);

  COutputArray& jobs = *doc_->m_pOutputJobs;
  int gerber = -1;
  for (int i = 0; i < jobs.GetJobCount(); ++i)
    if (jobs.GetJob(i)->m_strName == "GERBER Plot and Drill") gerber = i;
  ASSERT_GE(gerber, 0) << "the template has no Gerber job";
  jobs.SetCurJob(gerber);
  DialogScript<WxMyListDlg> pick([](WxMyListDlg&) { return wxID_OK; });  // the job preselected
  shell_.messages.clear();
  Command(ID_FILE_OUTPUT);
  ASSERT_FALSE(shell_.messages.empty());
  const std::string& report = shell_.messages.back().text;
  const size_t heading = report.find("Layers with copper that no file of this job holds:");
  ASSERT_NE(heading, std::string::npos) << report;
  EXPECT_NE(report.find("5 Signal Inner 1", heading), std::string::npos) << report;
}

// Every command that changes the layer table or what the layer box lists: afterwards the box lists the enabled
// layers as they are now, shown ones marked, the work layer chosen, with no other window opened first.
TEST_F(LayerTableGuiTest, EveryCommandThatChangesTheLayersLeavesTheLayerBoxCurrent) {
  // A template whose layer 3 is renamed and layer 7 disabled.
  const std::filesystem::path folder = temp_.Path() / "Templates";
  std::filesystem::create_directories(folder);
  {
    CKyraxDoc t(env_);
    ASSERT_TRUE(
        t.OnOpenDocument(PathName::FromDesktop(std::string(KYRAX_SOURCE_DATA_DIR) + "/Template/Template1.PCB")));
    ASSERT_TRUE(t.m_pLayers->RenameLayer(3, " 3 Template Ground"));
    t.m_pLayers->GetLayer(7)->SetEnabled(false);
    const std::vector<uint8_t> bytes = t.StoreDesign();
    std::ofstream(folder / "LAYERS.PCB", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                 static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_NE(frame_->m_pConfig, nullptr);
  frame_->m_pConfig->m_files.m_strDefaultTemplate = (folder / "LAYERS.PCB").string();

  using Dlg = WxImportTemplateDlg;
  struct Row {
    std::string name;
    std::function<void()> run;
    bool changes = true;
  };
  const std::vector<Row> rows = {
      {"Board/Import Template, layers only",
       [this] {
         shell_.answers.assign(1, IDOK);  // "under construction": go on
         LiveDialogScript<Dlg> play([](Dlg& dlg) {
           for (int id : {Dlg::kIdBoard, Dlg::kIdLines, Dlg::kIdGenericPads, Dlg::kIdPlanes, Dlg::kIdText,
                          Dlg::kIdTracks, Dlg::kIdComponents, Dlg::kIdColors, Dlg::kIdDisplays, Dlg::kIdOutputs,
                          Dlg::kIdShapes, Dlg::kIdPads, Dlg::kIdPens})
             dlg.Box(id)->SetValue(false);
           dlg.Box(Dlg::kIdLayers)->SetValue(true);
           dlg.OnOK();
         });
         Command(ID_BOARD_IMPORT_TEMPLATE);
         EXPECT_EQ(play.Entered(), 1);
         EXPECT_EQ(doc_->GetLayerArray().GetLayerName(3), " 3 Template Ground");
       }},
      // Undo gives back the work layer (not the table): the box follows it as well.
      {"Edit/Undo of the import", [this] { Command(ID_EDIT_UNDO); }, false},
      {"Edit/Redo of the import", [this] { Command(ID_EDIT_REDO); }, false},
      {"Board/Configuration, a layer disabled", [this] { Configure({}, {" 4 Signal Power"}); }},
      {"File/New from the template",
       [this] {
         AnswerNewDesign("SECOND");
         newDesign_.template_ = frame_->m_pConfig->m_files.m_strDefaultTemplate;
         auto doc = std::make_unique<CKyraxDoc>(env_);
         ASSERT_TRUE(doc->OnNewDocument());
         doc->SetTitle();
         Show(std::move(doc));
       }},
      {"File/Open of the first design",
       [this, first = doc_->GetPathName().Bytes()] {
         ASSERT_TRUE(router_.Send(ID_FILE_SAVE));
         OpenDesign(first);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<ComboEntry> before = doc_->GetLayerComboEntries(nullptr);
    ASSERT_NO_FATAL_FAILURE(row.run());
    RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000);
    int selected = -1;
    const std::vector<ComboEntry> now = doc_->GetLayerComboEntries(&selected);
    if (row.changes) {
      EXPECT_NE(now, before) << "the row changed nothing the layer box lists";
    }
    std::string listed, shown;
    for (const ComboEntry& e : now) listed += e.text + "|";
    for (const wxString& text : frame_->m_pLayerCombo->GetStrings()) shown += text.utf8_string() + "|";
    EXPECT_EQ(shown, listed);
    EXPECT_EQ(frame_->m_pLayerCombo->GetSelection(), selected);
  }
}

}  // namespace layer_table_gui_test
