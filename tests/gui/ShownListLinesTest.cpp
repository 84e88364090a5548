// A list box kept to a model's lines by changing only the rows that differ: after each change of the lines the box
// shows them all, in order, with the selection asked for, whatever was added, removed or renamed where.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/listbox.h>

#include <string>
#include <vector>

#include "GuiTestUtil.h"
#include "platform/wx/WxListBox.h"

namespace shown_list_lines_test {

// Reads the box back as UTF-8 strings, in display order, for direct comparison with the lines
// given.
std::vector<std::string> Rows(const wxListBox* box) {
  std::vector<std::string> rows;
  for (unsigned i = 0; i < box->GetCount(); ++i) rows.push_back(box->GetString(i).utf8_string());
  return rows;
}

// The stem followed by 0 up to count - 1; Numbered("S", 3) is S0, S1, S2.
std::vector<std::string> Numbered(const std::string& stem, int count) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(stem + std::to_string(i));
  return lines;
}

TEST(ShownListLinesTest, TheBoxShowsEachChangeOfTheLines) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "lines");
  auto* box = new wxListBox(frame, wxID_ANY);
  frame->Show();
  // The converter turns each model line into the text the box shows.
  ShownListLines shown(box, [](const std::string& s) { return wxString::FromUTF8(s); });

  std::vector<std::string> copies = Numbered("S", 50);
  copies.push_back("COPY OF S3");
  std::vector<std::string> renamedInside = copies;
  renamedInside[20] = "R20";
  std::vector<std::string> oneGone = renamedInside;
  oneGone.erase(oneGone.begin() + 7);
  std::vector<std::string> insertedInside = oneGone;
  insertedInside.insert(insertedInside.begin() + 30, {"N1", "N2", "N3"});
  // Repeated rows at both ends check that rows are matched correctly when equal text appears in
  // several places: a B added between them, then taken out again.
  std::vector<std::string> twinsAtTheEdges = {"A", "A", "B", "A", "A"};
  std::vector<std::string> twinsOneMore = {"A", "A", "B", "B", "A", "A"};
  struct Step {
    const char* what;
    std::vector<std::string> lines;
    int sel;
  };
  const Step steps[] = {
      {"first lines", Numbered("S", 50), 3},
      {"a copy added last", copies, 50},
      {"a row renamed in the middle", renamedInside, 20},
      {"a row removed", oneGone, 6},
      {"rows put in the middle", insertedInside, 31},
      {"the same lines, another selection", insertedInside, 0},
      {"other lines throughout", Numbered("T", 40), -1},
      {"lines alike at both ends", twinsAtTheEdges, 2},
      {"a twin in the middle", twinsOneMore, 3},
      {"back again", twinsAtTheEdges, 4},
      {"a selection past the end", Numbered("U", 3), 7},
      {"nothing", {}, 0},
      {"lines again", Numbered("V", 4), 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The same ShownListLines is reused for every step, so each step starts from the rows the
    // previous one left.
    shown.Show(step.lines, step.sel);
    EXPECT_EQ(Rows(box), step.lines);
    // A selection outside the lines, such as 7 for three lines or 0 for none, and -1 all mean
    // nothing selected.
    const int want = step.sel >= 0 && step.sel < static_cast<int>(step.lines.size()) ? step.sel : wxNOT_FOUND;
    EXPECT_EQ(box->GetSelection(), want);
  }
  frame->Destroy();
  // Destroy only schedules deletion; events run until wx has deleted the frame, so it does not
  // outlive the test.
  RunEventsUntil([&] { return !wxTheApp->IsScheduledForDestruction(frame); });
}

}  // namespace shown_list_lines_test
