// The plane commands through the real frame, with a plane current, parked by another tool, or none chosen: each
// acts on the plane it names, and none asks about a plane it then leaves alone.
#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "FrameFixture.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "document/TwoPartsDesign.h"
#include "engines/fill/PlaneBuild.h"
#include "model/Pour.h"
#include "ui/PlanePropertiesDlg.h"

namespace plane_commands_gui_test {

constexpr int kMm = 100000;
constexpr unsigned kToolMoveSeed = 32945;
const std::string kSeedMessage = "Move the Seedpoint\n(Minimum distance to Obstacles must be 1.0 mm)";

class PlaneCommandsGuiTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    frame_->Move(0, 0);
    // R1 and R2 at the left (R1's first pad at (5, 5) mm), net C's track at x = 25 mm, free copper space right of it.
    path_ = (temp_.Path() / "Planes.PCB").string();
    CKyraxDoc d(env_);
    BuildTwoPartsDesign(d);
    ASSERT_TRUE(d.OnSaveDocument(PathName::FromDesktop(path_)));
  }

  void Open(const std::string& path) {
    ASSERT_NO_FATAL_FAILURE(OpenDesign(path));
    ASSERT_NO_FATAL_FAILURE(ReadyForPointer());
    board_->SetFocus();
  }
  CPoint Pixel(int xMm, int yMm) const { return doc_->BoardToPixel(CPoint(xMm * kMm, yMm * kMm)); }
  // Planes/Add/Add Rectangle and a band dragged with the mouse: the press as the view takes it (a synthetic press
  // has no held button), the drag and release as the window gets them. The seed lies 1 mm inside the top left.
  void Span(CPoint from, CPoint to) {
    Command(ID_PLANES_ADD_RECTANGLE);
    ASSERT_TRUE(doc_->IsTool(ID_PLANES_ADD_RECTANGLE));
    Mouse(wxEVT_MOTION, from);
    board_->GetView().OnLButtonDown(from.x, from.y, {});
    Mouse(wxEVT_MOTION, to);
    Mouse(wxEVT_LEFT_UP, to);
  }
  // Two filled planes in the free space, the second one current.
  void TwoFreePlanes() {
    ASSERT_NO_FATAL_FAILURE(Span(Pixel(28, 2), Pixel(38, 12)));
    ASSERT_NO_FATAL_FAILURE(Span(Pixel(28, 15), Pixel(38, 25)));
    ASSERT_EQ(doc_->GetPlanes().size(), 2u);
    ASSERT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
    ASSERT_EQ(doc_->GetCurPlane(), doc_->GetPlanes()[1].get());
  }

  // A second plane whose seed lands on R1's first pad: the fill asks to move it.
  void SeedOnPad() {
    ASSERT_NO_FATAL_FAILURE(Span(Pixel(4, 4), Pixel(14, 12)));
    ASSERT_EQ(doc_->GetPlanes().size(), 2u);
    seedOnPad_ = doc_->GetPlanes()[1]->GetName();
    ASSERT_EQ(shell_.messages.size(), 1u);
    ASSERT_EQ(shell_.messages[0].text, kSeedMessage + "\n\n" + seedOnPad_);
  }

 public:
  // The ways to the plane commands.
  void Current() { ASSERT_NO_FATAL_FAILURE(TwoFreePlanes()); }
  // The second band's seed lands on R1's pad: the fill asks to move it; Escape leaves the plane tools.
  void ParkedByEscapeAfterTheSeedMessage() {
    ASSERT_NO_FATAL_FAILURE(Span(Pixel(28, 2), Pixel(38, 12)));
    ASSERT_NO_FATAL_FAILURE(SeedOnPad());
    KeyDown(WXK_ESCAPE);
    ASSERT_TRUE(doc_->IsTool(ID_VIEW_IDLE));
  }
  // The seed message for the second plane, then the first picked in the toolbar's plane box.
  void FirstPickedAfterTheSeedMessage() {
    ASSERT_NO_FATAL_FAILURE(Span(Pixel(28, 2), Pixel(38, 12)));
    ASSERT_NO_FATAL_FAILURE(SeedOnPad());
    ASSERT_NE(frame_->m_pPlaneCombo, nullptr);
    ChooseItem(frame_->m_pPlaneCombo, 0);
    ASSERT_EQ(doc_->GetCurPlane(), doc_->GetPlanes()[0].get());
  }
  // The first plane picked in the toolbar's plane box, then the track tool.
  void FirstPickedThenParkedByAnotherTool() {
    ASSERT_NO_FATAL_FAILURE(TwoFreePlanes());
    ASSERT_NE(frame_->m_pPlaneCombo, nullptr);
    ChooseItem(frame_->m_pPlaneCombo, 0);
    ASSERT_EQ(doc_->GetCurPlane(), doc_->GetPlanes()[0].get());
    Command(ID_TRACKS_ADD);
    ASSERT_TRUE(doc_->IsTool(ID_TRACKS_ADD));
  }
  // Saved and opened again: no plane has been chosen since.
  void NoneChosenAfterOpening() {
    ASSERT_NO_FATAL_FAILURE(TwoFreePlanes());
    const std::string again = (temp_.Path() / "Planes again.PCB").string();
    ASSERT_TRUE(doc_->OnSaveDocument(PathName::FromDesktop(again)));
    ASSERT_NO_FATAL_FAILURE(Open(again));
    ASSERT_EQ(doc_->GetPlanes().size(), 2u);
  }


 protected:
  std::vector<std::string> PlaneNames() const {
    std::vector<std::string> names;
    for (const auto& p : doc_->GetPlanes()) names.push_back(p->GetName());
    return names;
  }

  std::string path_;
  std::string seedOnPad_;  // the name of the plane whose seed lies on a pad; empty without one
};

TEST_F(PlaneCommandsGuiTest, EachPlaneCommandActsOnTheCurrentOrParkedPlaneAndNeverAsksAboutNone) {
  struct Start {
    const char* name;
    void (PlaneCommandsGuiTest::*make)();
    int target;  // the plane the commands act on; -1: none
  };
  const Start starts[] = {
      {"current after Add Rectangle", &PlaneCommandsGuiTest::Current, 1},
      {"parked by Escape after the seed message", &PlaneCommandsGuiTest::ParkedByEscapeAfterTheSeedMessage, 1},
      {"first picked after the seed message", &PlaneCommandsGuiTest::FirstPickedAfterTheSeedMessage, 0},
      {"first picked, parked by the track tool", &PlaneCommandsGuiTest::FirstPickedThenParkedByAnotherTool, 0},
      {"none chosen after opening", &PlaneCommandsGuiTest::NoneChosenAfterOpening, -1},
  };
  const unsigned commands[] = {ID_PLANES_DELETE, ID_PLANES_PROPERTIES, ID_PLANES_MOVE_SEEDPOINT, ID_PLANES_EDIT,
                               ID_PLANES_REFILL_LAYER};
  for (const Start& start : starts) {
    for (const unsigned id : commands) {
      SCOPED_TRACE(std::string(start.name) + ", command " + std::to_string(id));
      shell_.messages.clear();
      shell_.answers.clear();
      seedOnPad_.clear();
      ASSERT_NO_FATAL_FAILURE(Open(path_));
      ASSERT_NO_FATAL_FAILURE((this->*start.make)());
      shell_.messages.clear();
      const std::vector<std::string> names = PlaneNames();
      const std::string target = start.target >= 0 ? names[static_cast<size_t>(start.target)] : std::string();
      const unsigned tool = doc_->GetTool();

      switch (id) {
        case ID_PLANES_DELETE: {
          EXPECT_EQ(router_.Query(id).enabled, start.target >= 0);
          shell_.answers.push_back(IDYES);
          Command(id);
          std::vector<std::string> left = names;
          if (start.target >= 0) {
            ASSERT_EQ(shell_.messages.size(), 1u);
            EXPECT_EQ(shell_.messages[0].text, "Delete Plane \"" + target + "\"?");
            left.erase(left.begin() + start.target);
            EXPECT_TRUE(doc_->IsModified());
          } else {
            EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
          }
          EXPECT_EQ(PlaneNames(), left) << "Yes did not delete the plane asked about";
          EXPECT_EQ(doc_->GetTool(), tool);
          break;
        }
        case ID_PLANES_PROPERTIES: {
          // The dialog of the plane Delete Plane names, current or parked; none without one.
          EXPECT_EQ(router_.Query(id).enabled, start.target >= 0);
          std::string shown;
          int opened = 0;
          {
            DialogScript<WxPlanePropertiesDlg> look([&](WxPlanePropertiesDlg& dlg) {
              ++opened;
              shown = dlg.Text(WxPlanePropertiesDlg::kIdName)->GetValue().utf8_string();
              return wxID_CANCEL;
            });
            Command(id);
          }
          EXPECT_EQ(opened, start.target >= 0 ? 1 : 0);
          if (start.target >= 0) {
            EXPECT_EQ(shown, target);
          }
          EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
          break;
        }
        case ID_PLANES_MOVE_SEEDPOINT:
        case ID_PLANES_EDIT: {
          // The plane tool brings the parked plane back; with none chosen, the first plane.
          EXPECT_TRUE(router_.Query(id).enabled);
          Command(id);
          EXPECT_TRUE(doc_->IsTool(id == ID_PLANES_EDIT ? ID_PLANES_EDIT : kToolMoveSeed));
          ASSERT_NE(doc_->GetCurPlane(), nullptr);
          EXPECT_EQ(doc_->GetCurPlane()->GetName(), start.target >= 0 ? target : names[0]);
          EXPECT_EQ(frame_->m_pPlaneCombo->GetStringSelection().utf8_string(), doc_->GetCurPlane()->GetName());
          EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
          break;
        }
        case ID_PLANES_REFILL_LAYER: {
          // Every plane of the work layer, whichever plane is current; a seed on a pad is told again, and the
          // Move Seedpoint tool that follows moves that plane's seed.
          EXPECT_TRUE(router_.Query(id).enabled);
          for (const auto& p : doc_->GetPlanes()) p->ClearFill();
          Command(id);
          const CPour* seedOnPad = nullptr;
          for (const auto& p : doc_->GetPlanes()) {
            if (p->GetName() == seedOnPad_) seedOnPad = p.get();
            EXPECT_EQ(p->GetFilledPolygons().empty(), seedOnPad == p.get()) << p->GetName();
          }
          if (seedOnPad) {
            ASSERT_EQ(shell_.messages.size(), 1u);
            EXPECT_EQ(shell_.messages[0].text, kSeedMessage + "\n\n" + seedOnPad->GetName());
            EXPECT_TRUE(doc_->IsTool(kToolMoveSeed));
            EXPECT_EQ(doc_->GetCurPlane(), seedOnPad) << "the seed tool moves another plane's seed";
          } else {
            EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
            EXPECT_EQ(doc_->GetTool(), tool);
          }
          EXPECT_EQ(PlaneNames(), names);
          break;
        }
        default: FAIL();
      }
    }
  }
}

}  // namespace plane_commands_gui_test

namespace plane_commands_gui_test {

// A plane drawn, deleted, the delete undone, a second plane drawn: Redo has nothing left to bring back (the delete
// was undone from a design without the second plane) and wipes nothing; each plane drawn is one step of its own.
TEST_F(PlaneCommandsGuiTest, DrawingAPlaneIsOneUndoStepAndEndsRedo) {
  ASSERT_NO_FATAL_FAILURE(Open(path_));
  ASSERT_NO_FATAL_FAILURE(Span(Pixel(28, 2), Pixel(38, 12)));
  const std::vector<std::string> first = PlaneNames();
  ASSERT_EQ(first.size(), 1u);
  shell_.answers.push_back(IDYES);
  Command(ID_PLANES_DELETE);
  ASSERT_TRUE(doc_->GetPlanes().empty());
  Command(ID_EDIT_UNDO);
  ASSERT_EQ(PlaneNames(), first);
  ASSERT_TRUE(router_.Query(ID_EDIT_REDO).enabled);

  ASSERT_NO_FATAL_FAILURE(Span(Pixel(28, 15), Pixel(38, 25)));
  const std::vector<std::string> both = PlaneNames();
  ASSERT_EQ(both.size(), 2u);
  const std::vector<CPoint> outline = doc_->GetPlanes()[1]->GetOutline();
  EXPECT_FALSE(router_.Query(ID_EDIT_REDO).enabled) << "the undone delete is still there to redo";
  Command(ID_EDIT_REDO);
  EXPECT_EQ(PlaneNames(), both) << "Redo wiped the new plane";

  // One Undo takes the second plane back, Redo brings it back filled where it was.
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(PlaneNames(), first);
  Command(ID_EDIT_REDO);
  ASSERT_EQ(PlaneNames(), both);
  EXPECT_EQ(doc_->GetPlanes()[1]->GetOutline(), outline);
  EXPECT_FALSE(doc_->GetPlanes()[1]->GetFilledPolygons().empty());
  Command(ID_EDIT_UNDO);
  Command(ID_EDIT_UNDO);
  EXPECT_TRUE(doc_->GetPlanes().empty()) << "the first plane drawn is no step of its own";
}

// Every way of leaving a plane unmade: nothing of it stays in the design, to be saved and found unfilled at the next
// opening ("Delete selected Plane?"), and the design is as it was.
TEST_F(PlaneCommandsGuiTest, APlaneGivenUpWhileBeingAddedLeavesNothing) {
  struct Way {
    const char* name;
    std::function<void()> run;
    unsigned tool;  // the tool afterwards
  };
  const Way ways[] = {
      {"Add Polyline, Escape",
       [this] {
         Command(ID_PLANES_ADD_POLYLINE);
         Click(Pixel(33, 20));
         ASSERT_EQ(doc_->GetPlanes().size(), 1u) << "the click made no square";
         KeyDown(WXK_ESCAPE);
       },
       ID_VIEW_IDLE},
      {"Add Polyline, then Tracks/Add",
       [this] {
         Command(ID_PLANES_ADD_POLYLINE);
         Click(Pixel(33, 20));
         ASSERT_EQ(doc_->GetPlanes().size(), 1u) << "the click made no square";
         Command(ID_TRACKS_ADD);
       },
       ID_TRACKS_ADD},
      {"Add Rectangle, a click without a drag", [this] { Span(Pixel(30, 5), Pixel(30, 5)); },
       ID_PLANES_ADD_RECTANGLE},
      {"Add Circle, a click without a drag",
       [this] {
         Command(ID_PLANES_ADD_CIRCLE);
         Mouse(wxEVT_MOTION, Pixel(30, 5));
         board_->GetView().OnLButtonDown(0, 0, {});
         Mouse(wxEVT_LEFT_UP, Pixel(30, 5));
       },
       ID_PLANES_ADD_CIRCLE},
      {"Add Rectangle, Escape while dragging",
       [this] {
         Command(ID_PLANES_ADD_RECTANGLE);
         Mouse(wxEVT_MOTION, Pixel(28, 2));
         board_->GetView().OnLButtonDown(0, 0, {});
         Mouse(wxEVT_MOTION, Pixel(38, 12));
         KeyDown(WXK_ESCAPE);
         Mouse(wxEVT_LEFT_UP, Pixel(38, 12));
       },
       ID_PLANES_ADD_RECTANGLE},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(Open(path_));
    const bool modified = doc_->IsModified();
    const bool undo = router_.Query(ID_EDIT_UNDO).enabled;
    ASSERT_NO_FATAL_FAILURE(way.run());
    EXPECT_TRUE(RunEventsUntil([] { return !wxTheApp->HasPendingEvents(); }, 2000));
    EXPECT_TRUE(doc_->GetPlanes().empty()) << doc_->GetPlanes().size() << " planes";
    EXPECT_EQ(doc_->GetTool(), way.tool);
    EXPECT_EQ(doc_->IsModified(), modified);
    EXPECT_EQ(router_.Query(ID_EDIT_UNDO).enabled, undo);
    EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
  }
}

// Undo after another tool parked a plane: the commands act on that plane wherever the undo put it, and on none
// when the undo took it away, never on the plane that came to its place.
TEST_F(PlaneCommandsGuiTest, AParkedPlaneIsFollowedThroughUndoAndNeverTakenForAnother) {
  struct Case {
    const char* name;
    std::function<void()> run;  // ends with the plane named `parked` parked, before the undo
    int after;                  // where it is after the undo; -1: gone
  };
  std::string parked;
  const Case cases[] = {
      {"its own add undone",
       [&] {
         ASSERT_NO_FATAL_FAILURE(TwoFreePlanes());
         parked = PlaneNames()[1];
         Command(ID_TRACKS_ADD);
       },
       -1},
      {"the delete of the plane before it undone",
       [&] {
         ASSERT_NO_FATAL_FAILURE(TwoFreePlanes());
         parked = PlaneNames()[1];
         ChooseItem(frame_->m_pPlaneCombo, 0);
         shell_.answers.push_back(IDYES);
         Command(ID_PLANES_DELETE);
         ASSERT_EQ(PlaneNames(), std::vector<std::string>{parked});
         Command(ID_TRACKS_ADD);
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shell_.answers.clear();
    ASSERT_NO_FATAL_FAILURE(Open(path_));
    ASSERT_NO_FATAL_FAILURE(c.run());
    ASSERT_TRUE(doc_->IsTool(ID_TRACKS_ADD));
    ASSERT_NE(doc_->TargetPlane(), nullptr);
    ASSERT_EQ(doc_->TargetPlane()->GetName(), parked);
    Command(ID_EDIT_UNDO);
    shell_.messages.clear();
    EXPECT_EQ(doc_->GetTargetPlane(), c.after);
    EXPECT_EQ(router_.Query(ID_PLANES_DELETE).enabled, c.after >= 0);
    EXPECT_EQ(router_.Query(ID_PLANES_PROPERTIES).enabled, c.after >= 0);
    const std::vector<std::string> names = PlaneNames();
    shell_.answers.push_back(IDNO);
    Command(ID_PLANES_DELETE);
    if (c.after >= 0) {
      ASSERT_EQ(shell_.messages.size(), 1u);
      EXPECT_EQ(shell_.messages[0].text, "Delete Plane \"" + parked + "\"?");
    } else {
      EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
    }
    EXPECT_EQ(PlaneNames(), names);
  }
}

// The small test design, 99.22 by 78.38 mm, with its plane "Plane Nr 3" of net GND on layer 1 over (14.88, 14.88) to
// (69.45, 59.53) mm.
std::string PlanesDesign() { return std::string(KYRAX_TEST_DATA_DIR) + "/pcb/planes_repeated.PCB"; }

bool Covers(const CPour& plane, CPoint p) {
  bool inside = false;
  for (const auto& poly : plane.GetFilledPolygons()) inside ^= CPlaneBuild::IsPointInPolygon(poly, p.x, p.y);
  return inside;
}

// A rectangle drawn with its top left corner on a plane of another net has its seed on that plane's copper: the fill
// fails, and says so, naming the plane; the plane stays, and fills once its seed is moved into free area.
TEST_F(PlaneCommandsGuiTest, ARectangleWhoseSeedLiesOnAnotherPlaneSaysWhichAndFillsFromAFreeSeed) {
  ASSERT_NO_FATAL_FAILURE(Open(PlanesDesign()));
  ASSERT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
  ASSERT_EQ(PlaneNames(), (std::vector<std::string>{"Plane Nr 3", "Bottom Pour"}));
  const CPour& gnd = *doc_->GetPlanes()[0];
  ASSERT_TRUE(Covers(gnd, CPoint(51 * kMm, 51 * kMm)));

  // The board is 78.38 mm high. The seed lies 1 mm inside the band's corner, as near (51, 51) mm as pixels go.
  ASSERT_NO_FATAL_FAILURE(Span(Pixel(50, 50), Pixel(95, 77)));
  ASSERT_EQ(doc_->GetPlanes().size(), 3u);
  const CPour& plane = *doc_->GetPlanes()[2];
  EXPECT_NEAR(plane.GetSeed().x, 51 * kMm, 20000);
  EXPECT_NEAR(plane.GetSeed().y, 51 * kMm, 20000);
  EXPECT_TRUE(plane.GetFilledPolygons().empty());
  ASSERT_EQ(shell_.messages.size(), 1u);
  const std::string reason =
      "The seed point lies on the copper of the plane \"Plane Nr 3\" (Layer: 1; Net: GND), or nearer to it than the "
      "clearance: there is no free area to fill from there. Move the seed point with Planes/Move Seedpoint.";
  EXPECT_EQ(shell_.messages[0].text,
            "Error. Fill Plane Failure.\n\n\"" + plane.GetName() + "\" (Layer: 1; Net: none)\n\n" + reason);

  shell_.messages.clear();
  Command(ID_PLANES_MOVE_SEEDPOINT);
  ASSERT_TRUE(doc_->IsTool(kToolMoveSeed));
  Click(Pixel(85, 72));
  EXPECT_TRUE(shell_.messages.empty()) << shell_.messages.front().text;
  EXPECT_NEAR(plane.GetSeed().x, 85 * kMm, 20000);
  EXPECT_NEAR(plane.GetSeed().y, 72 * kMm, 20000);
  EXPECT_EQ(plane.GetErrorCount(), 0);
  EXPECT_TRUE(Covers(plane, CPoint(85 * kMm, 72 * kMm)));
  EXPECT_TRUE(Covers(plane, CPoint(52 * kMm, 75 * kMm)));
  ASSERT_TRUE(Covers(gnd, CPoint(60 * kMm, 55 * kMm)));
  EXPECT_FALSE(Covers(plane, CPoint(60 * kMm, 55 * kMm))) << "the fill runs over the plane of GND";
  EXPECT_FALSE(plane.GetHatchLines().empty());
}

// A plane that cannot be filled when its design opens is offered for deletion by its name, layer and net. OK deletes
// it as any edit does: the design is marked changed, Undo brings the plane back, and closing asks to save.
TEST_F(PlaneCommandsGuiTest, APlaneDeletedAtOpeningIsNamedMarksTheDesignAndIsUndone) {
  const std::string path = (temp_.Path() / "Unfillable.PCB").string();
  {
    CKyraxDoc d(env_);
    ASSERT_TRUE(d.OnOpenDocument(PathName::FromDesktop(PlanesDesign())));
    auto plane = std::make_unique<CPour>(-1, 1, 51 * kMm, 51 * kMm, CPour::kFillSolid, 30100, 60000, 45000);
    const int l = 50 * kMm, t = 50 * kMm, r = 95 * kMm, b = 77 * kMm;
    plane->Outline() = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}};
    plane->SetName("Over GND");
    d.GetPlanes().push_back(std::move(plane));
    ASSERT_TRUE(d.OnSaveDocument(PathName::FromDesktop(path)));
  }
  const std::string question = "Delete selected Plane?\n\n\"Over GND\" (Layer: 1; Net: none)";
  for (const bool deleted : {false, true}) {
    SCOPED_TRACE(deleted ? "OK" : "Cancel");
    shell_.messages.clear();
    shell_.answers = {IDOK, deleted ? IDOK : IDCANCEL};
    ASSERT_NO_FATAL_FAILURE(OpenDesign(path));
    ASSERT_EQ(shell_.messages.size(), 2u);
    EXPECT_EQ(shell_.messages[0].text.rfind("Error. Fill Plane Failure.\n\n\"Over GND\"", 0), 0u)
        << shell_.messages[0].text;
    EXPECT_EQ(shell_.messages[1].text, question);
    EXPECT_EQ(PlaneNames().size(), deleted ? 2u : 3u);
    EXPECT_EQ(doc_->IsModified(), deleted);
    EXPECT_EQ(window_->GetTitle().EndsWith("*"), deleted) << window_->GetTitle();
    EXPECT_EQ(router_.Query(ID_EDIT_UNDO).enabled, deleted);
    if (!deleted) {
      window_->Close(true);
      ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000));
      continue;
    }
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(PlaneNames(), (std::vector<std::string>{"Plane Nr 3", "Bottom Pour", "Over GND"}));
    Command(ID_EDIT_REDO);
    EXPECT_EQ(PlaneNames(), (std::vector<std::string>{"Plane Nr 3", "Bottom Pour"}));

    shell_.messages.clear();
    shell_.answers = {IDNO};
    window_->Close();
    ASSERT_TRUE(RunEventsUntil([this] { return frame_->GetDesignWindows().empty(); }, 5000)) << "the close was refused";
    ASSERT_EQ(shell_.messages.size(), 1u);
    EXPECT_EQ(shell_.messages[0].text.rfind("Save changes to", 0), 0u) << shell_.messages[0].text;
  }
}

}  // namespace plane_commands_gui_test
