// The graphic line tools driven by scripted clicks, moves, keys and dialogs through the board
// view, with the resulting drawing checked.
#include "edit/LineTool.h"

#include <gtest/gtest.h>

#include <deque>

#include "core/CommandIds.h"
#include "core/Units.h"
#include "edit/InputRectangle.h"
#include "platform/Shell.h"
#include "document/DocFixture.h"
#include "io/OutputArray.h"
#include "model/DrawRecArray.h"
#include "view/KyraxView.h"
#include "view/QuietViewHost.h"

#include "edit/EditDialogs.h"

namespace line_tool_test {

class QuietHost : public QuietViewHost {
 public:
  // Each answer edits the filled "Create Rectangle" data, then ends the dialog.
  std::deque<std::function<int(InputRectangleData&)>> shapeAnswers;
  std::vector<InputRectangleData> shapesSeen;
  // "Create Rectangle" is one of the edit dialogs; this one answers from the queue above.
  class ShapeDialogs : public EditDialogs {
   public:
    explicit ShapeDialogs(QuietHost& host) : host_(host) {}
    int InputRectangle(InputRectangleData& data) override {
      host_.shapesSeen.push_back(data);
      if (host_.shapeAnswers.empty()) return IDCANCEL;
      auto answer = host_.shapeAnswers.front();
      host_.shapeAnswers.pop_front();
      return answer(data);
    }

   private:
    QuietHost& host_;
  };
  ShapeDialogs dialogs{*this};
  EditDialogs* GetEditDialogs() override { return &dialogs; }
  std::vector<std::string> reports;
  std::vector<unsigned> commands;
  void Report(const std::string& m) override { reports.push_back(m); }
  void SendCommand(unsigned id) override { commands.push_back(id); }
};

class ScriptedLineDialogs : public LineToolDialogs {
 public:
  std::deque<std::function<bool(CoilDialogData&)>> coilAnswers;
  std::vector<CoilDialogData> coilsSeen;
  bool RunCoilDialog(CoilDialogData& data) override {
    coilsSeen.push_back(data);
    if (coilAnswers.empty()) return false;
    auto answer = coilAnswers.front();
    coilAnswers.pop_front();
    return answer(data);
  }
};

constexpr int kMm = 100000;

class LineToolTest : public DocTestBase {
 protected:
  void SetUp() override {
    doc = MakeDoc();
    view = std::make_unique<CKyraxView>(*doc, host);
    view->SetToolHandler(ToolFamily::kLines, std::make_unique<LineTool>(&dialogs));
    ASSERT_NE(doc->m_pDisplaySets->GetCurRecord(), nullptr);
    doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 21;
    doc->m_nUnits = 1;  // mm
  }
  CDrawRecArray& Lines() { return *doc->m_pLines; }
  void Choose(unsigned tool) { view->SetMode(tool); }
  // The mouse at a board point: the raw point and the snapped cursor.
  void MoveTo(int x, int y) {
    doc->m_ptPrevCursor = doc->m_ptCursor;
    doc->m_ptCursor = doc->m_ptMouseRaw = CPoint(x, y);
    view->GetToolHandler(ToolFamily::kLines)->OnMouseMove(*view, {});
  }
  void ClickAt(int x, int y) {
    if (doc->m_ptCursor != CPoint(x, y)) MoveTo(x, y);
    view->OnLButtonDown(0, 0, {});
    view->OnLButtonUp(0, 0, {});
  }
  std::vector<CPoint> Points() {
    std::vector<CPoint> p;
    for (int i = 0; i < Lines().GetSize(); ++i) p.push_back(Lines().GetPoint(i));
    return p;
  }
  std::vector<int> Pens() {
    std::vector<int> p;
    for (int i = 0; i < Lines().GetSize(); ++i) p.push_back(Lines().GetPen(i));
    return p;
  }

  QuietHost host;
  ScriptedLineDialogs dialogs;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
};

TEST_F(LineToolTest, DrawAPolylineAndEndItWithASecondClick) {
  Choose(ID_LINES_ADD);
  const int pen = Lines().GetCurPen();
  ClickAt(0, 0);
  EXPECT_TRUE(doc->IsEditState(2));
  EXPECT_TRUE(doc->CanUndo());
  MoveTo(10 * kMm, 0);
  ClickAt(10 * kMm, 0);
  MoveTo(10 * kMm, 5 * kMm);
  ClickAt(10 * kMm, 5 * kMm);
  ClickAt(10 * kMm, 5 * kMm);  // unmoved: the polyline ends
  EXPECT_TRUE(doc->IsEditState(1));
  EXPECT_EQ(Points(), (std::vector<CPoint>{{0, 0}, {10 * kMm, 0}, {10 * kMm, 5 * kMm}}));
  EXPECT_EQ(Pens(), (std::vector<int>{0, pen, pen}));
  EXPECT_EQ(Lines().GetSelCount(), 0);
  for (int i = 0; i < Lines().GetSize(); ++i) EXPECT_EQ(Lines().GetLayer(i), 21);
}

TEST_F(LineToolTest, DraggingTheNewVertexBackMergesIt) {
  Choose(ID_LINES_ADD);
  ClickAt(0, 0);
  MoveTo(10 * kMm, 0);
  ClickAt(10 * kMm, 0);
  MoveTo(10 * kMm, 5 * kMm);
  ASSERT_EQ(Lines().GetSize(), 3);
  MoveTo(10 * kMm, 0);  // back onto the previous vertex
  EXPECT_EQ(Lines().GetSize(), 2);
  EXPECT_EQ(Lines().GetCurPoint(), 1);
  EXPECT_TRUE(doc->IsEditState(2));
  // Dragging the first segment's end onto its start leaves nothing: the edit ends.
  MoveTo(0, 0);
  EXPECT_EQ(Lines().GetSize(), 0);
  EXPECT_TRUE(doc->IsEditState(1));
}

TEST_F(LineToolTest, EditExtendsAPolylineBeforeItsStart) {
  Lines().StartPolyline(0, 0, 10 * kMm, 0, 21, 2, 0);
  Lines().AddPoint(10 * kMm, 10 * kMm, 21, 3, 0);
  Choose(ID_LINES_EDIT);
  doc->m_pDisplaySets->GetCurRecord()->m_nWorkLayer = 21;
  ClickAt(0, 0);  // picks the first vertex
  ASSERT_TRUE(doc->IsEditState(2));
  ASSERT_EQ(Lines().GetCurPoint(), 0);
  ClickAt(0, 0);  // it is the polyline's start: extend there
  MoveTo(-5 * kMm, 0);
  EXPECT_EQ(Points(), (std::vector<CPoint>{{-5 * kMm, 0}, {0, 0}, {10 * kMm, 0}, {10 * kMm, 10 * kMm}}));
  // The old first vertex draws with the pen of its former next vertex.
  EXPECT_EQ(Pens(), (std::vector<int>{0, 2, 2, 3}));
}

TEST_F(LineToolTest, ShapesFromTheDialog) {
  struct Case {
    unsigned tool;
    std::string width, height;
    size_t vertices;
    int radius;  // the top vertex's distance from the centre
  } cases[] = {
      {ID_LINES_ADD_CIRCLES, "10", "1", 182, 5 * kMm},  // the height follows the width: 2 degree steps
      {ID_LINES_ADD_ELLIPSES, "0.3", "0.02", 122, 1000},  // rx 15000: 3 degree steps
      {ID_LINES_ADD_RECTANGLES, "4", "2", 5, kMm},
  };
  for (const Case& c : cases) {
    Lines().SelectAll(true);
    Lines().DeleteSelected();
    Choose(c.tool);
    doc->m_ptCursor = CPoint(3 * kMm, 3 * kMm);
    host.shapeAnswers = {[&](InputRectangleData& d) {
      d.x = "0";
      d.y = "0";
      d.width = c.width;
      d.height = c.height;
      return IDOK;
    }};
    view->OnLButtonDown(0, 0, {});
    view->OnLButtonUp(0, 0, {});
    EXPECT_EQ(host.shapesSeen.back().x, FormatLength(1, 3 * kMm)) << c.tool;
    EXPECT_EQ(host.shapesSeen.back().width, FormatLength(1, 10 * kMm));
    ASSERT_EQ(static_cast<size_t>(Lines().GetSize()), c.vertices) << c.tool;
    EXPECT_EQ(Lines().GetSelCount(), 0);
    EXPECT_TRUE(doc->IsEditState(1));
    if (c.tool != ID_LINES_ADD_RECTANGLES) EXPECT_EQ(Lines().GetPoint(0), CPoint(0, c.radius)) << c.tool;
    else EXPECT_EQ(Lines().GetPoint(0), CPoint(-2 * kMm, -kMm));
  }
  EXPECT_EQ(host.shapesSeen[0].caption, "Create Circle");
  EXPECT_TRUE(host.shapesSeen[0].circle);
  EXPECT_EQ(host.shapesSeen[2].caption, "Create Rectangle");
}

TEST_F(LineToolTest, ShapeSpannedWithTheMouseFollowsItUntilPlaced) {
  Choose(ID_LINES_ADD_CIRCLES);
  host.shapeAnswers = {[](InputRectangleData&) { return kInputRectangleWindow; }};
  ClickAt(0, 0);
  ASSERT_TRUE(doc->IsEditState(0x40000080));
  MoveTo(4 * kMm, 10 * kMm);  // a circle's band stays square
  EXPECT_EQ(doc->m_rcBand, CRect(0, 0, 10 * kMm, 10 * kMm));
  ClickAt(4 * kMm, 10 * kMm);
  EXPECT_TRUE(doc->IsEditState(2));
  const int size = Lines().GetSize();
  ASSERT_GT(size, 0);
  ClickAt(30 * kMm, 0);  // placed; a copy follows
  EXPECT_EQ(Lines().GetSize(), 2 * size);
  view->EndMode();  // the copy following the mouse goes
  EXPECT_EQ(Lines().GetSize(), size);
  EXPECT_TRUE(doc->IsEditState(1));
}

TEST_F(LineToolTest, CoilsAndTheirBounds) {
  struct Case {
    std::string windings;
    bool ccw;
    int vertices;  // 0: refused with a message
  } cases[] = {{"10", false, 1802}, {"10", true, 1801}, {"0", false, 0}, {"-3", false, 0},
               {"x", false, 0},     {"1001", false, 0}, {"1000", false, 180002}};
  for (const Case& c : cases) {
    Lines().SelectAll(true);
    Lines().DeleteSelected();
    host.reports.clear();
    Choose(ID_LINES_ADD_COILS);
    dialogs.coilAnswers = {[&](CoilDialogData& d) {
      d.windings = c.windings;
      d.counterClockwise = c.ccw;
      return true;
    }};
    ClickAt(0, 0);
    EXPECT_EQ(Lines().GetSize(), c.vertices) << c.windings;
    EXPECT_EQ(host.reports.empty(), c.vertices > 0) << c.windings;
  }
  EXPECT_EQ(dialogs.coilsSeen[0].inner, FormatLength(1, kMm));
  EXPECT_EQ(dialogs.coilsSeen[0].windings, "10");
}

TEST_F(LineToolTest, ShapesOutsideTheCoordinateRangeAreRefused) {
  Choose(ID_LINES_ADD_RECTANGLES);
  host.shapeAnswers = {[](InputRectangleData& d) {
    d.x = "21474";  // mm: the far edge lies beyond the 32-bit range of units
    d.width = "10";
    d.height = "10";
    return IDOK;
  }};
  ClickAt(0, 0);
  EXPECT_EQ(Lines().GetSize(), 0);
  EXPECT_EQ(host.reports.size(), 1u);

  Choose(ID_LINES_ADD_COILS);
  dialogs.coilAnswers = {[](CoilDialogData& d) {
    d.outer = "300";
    return true;
  }};
  ClickAt(2140000000, 0);
  EXPECT_EQ(Lines().GetSize(), 0);
  EXPECT_EQ(host.reports.size(), 2u);
}

TEST_F(LineToolTest, DeleteWhileDrawingNeverReadsPastTheEnd) {
  Choose(ID_LINES_ADD);
  ClickAt(0, 0);
  MoveTo(kMm, 0);
  ClickAt(kMm, 0);
  MoveTo(kMm, kMm);
  // The current vertex is the last one; deleting it and its predecessors must stay in range.
  for (int i = 0; i < 6 && doc->IsEditState(2); ++i) view->OnKeyDown(0x2E, {});
  EXPECT_TRUE(doc->IsEditState(1));
  EXPECT_EQ(Lines().GetSize(), 0);
}

TEST_F(LineToolTest, SteppingStopsAtTheEnds) {
  Lines().StartPolyline(0, 0, kMm, 0, 21, 1, 0);
  Choose(ID_LINES_EDIT);
  Lines().SetCurPoint(1);
  view->OnChar('+', {});
  EXPECT_EQ(Lines().GetCurPoint(), 1);
  view->OnChar('-', {});
  EXPECT_EQ(Lines().GetCurPoint(), 0);
  EXPECT_EQ(doc->m_ptCursor, CPoint(0, 0));
  EXPECT_EQ(doc->m_strStatus, "0 Layer:21 Pen:0");
  view->OnChar('-', {});
  EXPECT_EQ(Lines().GetCurPoint(), 0);
  // Under Change Line Width the keys step the pen instead.
  Choose(ID_LINES_CHANGE_WIDTH);
  view->OnChar('+', {});
  view->OnChar('-', {});
  EXPECT_EQ(host.commands, (std::vector<unsigned>{32915, 32917}));
}

TEST_F(LineToolTest, ClickToolsOnExistingLines) {
  auto twoLines = [&] {
    Lines().SelectAll(true);
    Lines().DeleteSelected();
    Lines().StartPolyline(0, 0, 10 * kMm, 0, 21, 1, 0);
    Lines().AddPoint(20 * kMm, 0, 21, 1, 0);
    Lines().StartPolyline(0, 10 * kMm, 10 * kMm, 10 * kMm, 21, 1, 0);
  };
  struct Case {
    unsigned tool;
    CPoint at;
    int size;  // after the click
  } cases[] = {
      {ID_LINES_DELETE, {5 * kMm, 0}, 2},             // the whole first polyline
      {ID_LINES_DELETE, {5 * kMm, 5 * kMm}, 5},       // beside every line: nothing
      {ID_LINES_DELETE_SEGMENTS, {15 * kMm, 0}, 4},   // its second segment
      {ID_LINES_DELETE_SEGMENTS, {15 * kMm, 10 * kMm}, 5},
  };
  for (const Case& c : cases) {
    twoLines();
    Choose(c.tool);
    ClickAt(c.at.x, c.at.y);
    EXPECT_EQ(Lines().GetSize(), c.size) << c.tool << " at " << c.at.x << "," << c.at.y;
  }
  // Copy Lines: the copy follows the mouse, a click leaves it and a new one follows; End Mode
  // drops the one still following.
  twoLines();
  Choose(ID_LINES_COPY);
  ClickAt(0, 10 * kMm);
  EXPECT_TRUE(doc->IsEditState(2));
  MoveTo(0, 20 * kMm);
  ClickAt(0, 20 * kMm);
  MoveTo(0, 30 * kMm);
  view->EndMode();
  EXPECT_EQ(Lines().GetSize(), 7);
  EXPECT_EQ(Lines().GetPoint(5), CPoint(0, 20 * kMm));
}

TEST_F(LineToolTest, SwitchingToolsMidEditLeavesNoHalfMadeLine) {
  Choose(ID_LINES_ADD);
  ClickAt(kMm, kMm);  // a polyline of one unmoved segment
  ASSERT_EQ(Lines().GetSize(), 2);
  Lines().SelectAll(false);  // even with nothing selected the step is ended
  view->SetMode(ID_LINES_EDIT);
  EXPECT_EQ(Lines().GetSize(), 0);
  EXPECT_TRUE(doc->IsTool(ID_LINES_EDIT));
  EXPECT_TRUE(doc->IsEditState(1));

  // A band being spanned ends too.
  Choose(ID_LINES_ADD_RECTANGLES);
  host.shapeAnswers = {[](InputRectangleData&) { return kInputRectangleWindow; }};
  ClickAt(0, 0);
  MoveTo(kMm, kMm);
  view->SetMode(ID_VIEW_IDLE);
  EXPECT_FALSE(doc->IsRubberBandOn());
  EXPECT_EQ(Lines().GetSize(), 0);
}

}  // namespace line_tool_test
