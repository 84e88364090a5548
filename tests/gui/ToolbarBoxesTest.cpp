// The toolbar's boxes on the real frame: each shows the layer, pen, padstack, net or plane the design
// uses, a pick in a box makes the picked one the design's, and a table that renames what a box lists
// refreshes the box.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listbox.h>

#include <functional>
#include <memory>
#include <string>

#include "DialogScript.h"
#include "ui/PenDlg.h"
#include "FrameFixture.h"
#include "GuiTestUtil.h"
#include "core/CommandIds.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "platform/wx/RasterPanel.h"
#include "model/Pour.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/DocCommandWindows.h"
#include "ui/LayerTableDlg.h"
#include "ui/MainFrame.h"
#include "ui/PadStackDlgs.h"
#include "platform/wx/RasterPanel.h"
#include "platform/wx/WxConvert.h"
#include "view/TableWindows.h"

namespace toolbar_boxes_test {

// The layer box marks visible layers with "*".
std::string Shown(const wxString& text) {
  std::string s = text.utf8_string();
  if (!s.empty() && s.back() == '*') s.pop_back();
  return s;
}

class ToolbarBoxesTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    DocEnvironment::Install(&env_);
  }
  // The toolbar with its boxes, once the windows have settled.
  void SaveShot(const std::string& name) {
    RunEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(CaptureWindow(frame_->GetContextToolBar()).ConvertToImage().SaveFile(std::string(KYRAX_TEST_OUT_DIR) + "/" + name,
                                                                 wxBITMAP_TYPE_PNG));
  }
  // The padstack the pad tools place now.
  std::string PadStackInUse(CKyraxDoc& doc) {
    const CPadStackArray& stacks = doc.GetCacheLibrary().GetPadStacks();
    return stacks.GetPadStackName(stacks.GetDefaultPadStack(doc.m_nPadComboMode));
  }
};

TEST_F(ToolbarBoxesTest, EveryBoxShowsWhatTheDesignUsesAndAPickMakesItSo) {
  OpenDesign();
  CKyraxDoc& doc = *doc_;
  doc.SetHolesAlwaysVisible(false);  // else the holes come back after any layer picked
  struct Case {
    const char* name;
    unsigned tool;
    wxComboBox* CMainFrame::*box;
    std::function<std::string()> inUse;
  } cases[] = {
      {"layer", ID_VIEW_IDLE, &CMainFrame::m_pLayerCombo,
       [&] { return doc.m_pLayers->GetLayerName(doc.GetCurLayer()); }},
      {"pen", ID_TRACKS_ADD, &CMainFrame::m_pPenCombo,
       [&] {
         int selected = -1;
         const auto entries = doc.GetPenComboEntries(&selected);
         return selected >= 0 ? entries[static_cast<size_t>(selected)].text : std::string();
       }},
      {"general pad", ID_PADS_ADD_MANUALLY, &CMainFrame::m_pPadStackCombo, [&] { return PadStackInUse(doc); }},
      {"via", ID_TRACKS_ADD_REMOVE_VIA, &CMainFrame::m_pPadStackCombo, [&] { return PadStackInUse(doc); }},
      {"net", ID_NETLIST_CONNECT_PINS, &CMainFrame::m_pNetCombo,
       [&] { return doc.m_pNets->GetNetName(doc.m_pNets->GetCurNetIndex()); }},
      {"plane", ID_PLANES_EDIT, &CMainFrame::m_pPlaneCombo,
       [&] { return doc.GetCurPlane() ? doc.GetCurPlane()->GetName() : std::string(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    router_.Send(c.tool);
    ASSERT_EQ(doc.GetTool(), c.tool);
    wxComboBox* box = frame_->*c.box;
    ASSERT_NE(box, nullptr);
    if (box->GetCount() == 0) {
      EXPECT_TRUE(c.inUse().empty());
      continue;
    }
    EXPECT_EQ(Shown(box->GetStringSelection()), c.inUse());
    // Last item first: every pick changes what is in use.
    for (int item = static_cast<int>(box->GetCount()) - 1; item >= 0; --item) {
      const std::string picked = Shown(box->GetString(static_cast<unsigned>(item)));
      if (c.tool == ID_VIEW_IDLE && picked.rfind("26 ", 0) == 0) continue;  // the holes are never the work layer
      // Picked with the keys in the box; the keys that follow the pick are the board's again.
      frame_->Raise();
      box->SetFocus();
      ChooseItem(box, item);
      EXPECT_TRUE(RunEventsUntil([this] { return wxWindow::FindFocus() == board_; }, 3000)) << "item " << item;
      EXPECT_EQ(c.inUse(), picked) << "item " << item;
      // Filled anew from the design, the box still shows the pick.
      doc.FillToolCombos();
      box = frame_->*c.box;
      EXPECT_EQ(Shown(box->GetStringSelection()), picked) << "item " << item;
    }
  }
}

// Settings > Pen Width makes 18 mil every net's width, but a net whose range stops short of it keeps its own, and a
// run started on its pad is drawn with that. The pen box shows the width the next track gets: net 0's before the run,
// the pad's net's once the run follows the pointer from the pad.
TEST_F(ToolbarBoxesTest, ThePenBoxShowsTheWidthTheNextTrackGets) {
  OpenDesign();
  ReadyForPointer();
  CKyraxDoc& doc = *doc_;
  CNetArray& nets = *doc.m_pNets;
  int n = 0, pin = -1;
  for (int i = 1; i < nets.GetSize() && pin < 0; ++i) {
    for (int p = 0; p < nets.GetNet(i)->GetPinCount() && pin < 0; ++p)
      if (nets.GetNet(i)->GetPin(p).layerMask & 1u) n = i, pin = p;
  }
  ASSERT_GE(pin, 0) << "no pin on layer 1";
  CNet& narrow = *nets.GetNet(n);
  narrow.SetMinWidth(MmToUnits(0.1));
  narrow.SetMaxWidth(MmToUnits(0.3));
  narrow.SetCurPenWidth(MmToUnits(0.2));
  ASSERT_EQ(narrow.GetCurPenWidth(), MmToUnits(0.2));
  nets.GetNet(0)->SetMaxWidth(MmToUnits(2));  // the design's own range takes 18 mil
  std::vector<std::string> lines;
  // The design shows mils.
  LiveDialogScript<PenDlg> pens([&lines](PenDlg& dlg) {
    dlg.New("18 mil");
    for (unsigned line = 0; line < dlg.List()->GetCount(); ++line) {
      lines.push_back(dlg.List()->GetString(line).utf8_string());
      if (dlg.List()->GetString(line).Contains(",  18 mil,")) dlg.Pick(static_cast<int>(line));
    }
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(&dlg);
    dlg.GetEventHandler()->ProcessEvent(ok);
  });
  Command(ID_SETTINGS_PEN_WIDTH);
  ASSERT_EQ(pens.Entered(), 1);
  ASSERT_NEAR(nets.GetNet(0)->GetCurPenWidth(), MilToUnits(18), 100) << ::testing::PrintToString(lines);
  ASSERT_EQ(narrow.GetCurPenWidth(), MmToUnits(0.2));
  ASSERT_TRUE(router_.Send(ID_TRACKS_ADD));
  const auto shown = [this] { return Shown(frame_->m_pPenCombo->GetValue()); };
  ASSERT_NE(frame_->m_pPenCombo, nullptr);
  const auto text = [&doc](int width) { return FormatLengthField(doc.GetDisplayUnit(), width); };
  EXPECT_EQ(shown(), text(nets.GetNet(0)->GetCurPenWidth())) << "before the run, on net 0";
  const CmpPadRec pad = narrow.GetPin(pin);
  Click(doc.BoardToPixel(CPoint(pad.x, pad.y)));
  ASSERT_TRUE(doc.IsEditState(2)) << "no run started on the pad";
  ASSERT_EQ(nets.GetCurNetIndex(), n);
  Mouse(wxEVT_MOTION, doc.BoardToPixel(CPoint(pad.x + MmToUnits(3), pad.y)));
  EXPECT_EQ(shown(), text(MmToUnits(0.2))) << "while the run from the pad follows the pointer";
  EXPECT_EQ(nets.GetCurNet()->GetCurPenWidth(), MmToUnits(0.2));
  KeyDown(WXK_ESCAPE);
}

TEST_F(ToolbarBoxesTest, TheShapeEditorsPadstackBoxFollowsSelectShapePadAndPlacesThePick) {
  LoadShapeLibrary(StarterLibrary());
  const CShapeLib* lib = frame_->m_pShapeLibs->FindLibrary("Through-hole");
  ASSERT_NE(lib, nullptr);
  CDesignWindow* window = frame_->EditLibraryShape(*lib, lib->FindShape("DIP-8"));
  ASSERT_NE(window, nullptr);
  CKyraxDoc& doc = *window->GetDocument();
  board_ = window->GetBoardView();
  ASSERT_TRUE(router_.Send(ID_PADS_ADD_MANUALLY));
  ASSERT_EQ(doc.m_nPadComboMode, 2);
  wxComboBox* box = frame_->m_pPadStackCombo;
  ASSERT_NE(box, nullptr);
  ASSERT_GT(box->GetCount(), 2u);
  // The box lists its names sorted, the table holds them in another order.
  bool otherOrder = false;
  const CPadStackArray& stacks = doc.GetCacheLibrary().GetPadStacks();
  for (unsigned i = 1; i < box->GetCount(); ++i) {
    EXPECT_LE(box->GetString(i - 1), box->GetString(i));
    otherOrder |= stacks.FindPadStack(box->GetString(i - 1).utf8_string()) >
                  stacks.FindPadStack(box->GetString(i).utf8_string());
  }
  EXPECT_TRUE(otherOrder);

  // Each padstack chosen in Select Shape Pad is the one the box shows.
  int entries = 0;
  for (int i = 0; i == 0 || i < entries; ++i) {
    {
      DialogScript<WxSelectPadDlg> script([&](WxSelectPadDlg& dlg) {
        entries = static_cast<int>(dlg.ListBox()->GetCount());
        dlg.ListBox()->SetSelection(std::min(i, entries - 1));
        dlg.Accept();
        return wxID_OK;
      });
      ASSERT_TRUE(router_.Send(ID_SETTINGS_COMPONENT_PAD));
    }
    box = frame_->m_pPadStackCombo;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetStringSelection().utf8_string(), PadStackInUse(doc)) << "entry " << i;
  }
  ASSERT_GT(entries, 2);

  // A pick in the box is the padstack the next pad gets.
  ASSERT_TRUE(router_.Send(ID_PADS_ADD_MANUALLY));
  box = frame_->m_pPadStackCombo;
  auto net0 = [&]() -> const CNet& { return *doc.m_pNets->GetNet(0); };
  const CPoint origin = doc.BoardToPixel(CPoint(0, 0));
  for (int item = 0; item < static_cast<int>(box->GetCount()); ++item) {
    const std::string picked = box->GetString(static_cast<unsigned>(item)).utf8_string();
    ChooseItem(box, item);
    ASSERT_EQ(PadStackInUse(doc), picked) << "item " << item;
    box = frame_->m_pPadStackCombo;
    EXPECT_EQ(box->GetStringSelection().utf8_string(), picked);
    const int points = net0().GetPointCount();
    // One spot clear of the part's pins; each pad goes again before the next.
    Click(CPoint(origin.x, origin.y + 80));
    ASSERT_EQ(net0().GetPointCount(), points + 1) << "item " << item;
    int placed = -1;
    for (const NetRec& p : net0().GetPoints())
      if (p.IsPadPoint() && p.x == doc.m_ptCursor.x && p.y == doc.m_ptCursor.y) placed = p.GetPadStack();
    EXPECT_EQ(doc.GetCacheLibrary().GetPadStacks().GetPadStackName(placed), picked) << "item " << item;
    ASSERT_TRUE(router_.Send(ID_EDIT_UNDO));
    ASSERT_EQ(net0().GetPointCount(), points);
    box = frame_->m_pPadStackCombo;
  }
  SaveShot("toolbar-shape-edit-padstack-box.png");
}

TEST_F(ToolbarBoxesTest, ALayerRenamedInTheLayerTableIsRenamedInTheLayerBox) {
  OpenDesign();
  ASSERT_TRUE(router_.Send(ID_BOARD_LAYER_TABLE));
  auto* table = dynamic_cast<CLayerTableDlg*>(window_->GetTableWindows().GetWindow(TableKind::kLayer));
  ASSERT_NE(table, nullptr);
  CLayerGridCtrl* grid = table->Grid();
  const int work = doc_->GetCurLayer();
  const std::string old = doc_->m_pLayers->GetLayerName(work);
  int row = -1;
  for (int r = 0; r < grid->GetNumberRows() && row < 0; ++r)
    if (grid->GetCellValue(r, 0).utf8_string() == old) row = r;
  ASSERT_GE(row, 0);
  ASSERT_NE(frame_->m_pLayerCombo, nullptr);
  EXPECT_EQ(Shown(frame_->m_pLayerCombo->GetStringSelection()), old);

  // Typed into the name cell and confirmed, as the grid's editor does; the layer keeps its number in front.
  grid->SetCellValue(row, 0, "Bottom Copper");
  wxGridEvent changed(grid->GetId(), wxEVT_GRID_CELL_CHANGED, grid, row, 0);
  grid->GetEventHandler()->ProcessEvent(changed);
  const std::string renamed = (work < 10 ? " " : "") + std::to_string(work) + " Bottom Copper";
  ASSERT_EQ(doc_->m_pLayers->GetLayerName(work), renamed);
  EXPECT_EQ(grid->GetCellValue(row, 0).utf8_string(), renamed);
  EXPECT_EQ(Shown(frame_->m_pLayerCombo->GetStringSelection()), renamed);
  EXPECT_EQ(frame_->m_pLayerCombo->FindString(ToWx(old) + "*"), wxNOT_FOUND);
  EXPECT_EQ(frame_->m_pLayerCombo->FindString(ToWx(old)), wxNOT_FOUND);
  SaveShot("toolbar-layer-renamed.png");
  table->Close();
  RunEventsUntil([&] { return window_->GetTableWindows().GetWindow(TableKind::kLayer) == nullptr; });
}

}  // namespace toolbar_boxes_test
