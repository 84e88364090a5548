// Copies made one after another in the shape library browser's window (Components/Edit Shape Library), as the user
// makes them: a row chosen, the Copy button pressed, the window's lists brought up to date.
// - shape copies: a group of `count` shapes, each of 200 shapes in turn copied into the group itself; one copy timed
//   per iteration. Its cost should not grow with the group's size.
// - group copies: one group copied `count` times in a row (the group chosen, Copy), the whole row timed; at 1x to 8x
//   it should grow as the row does.
// Run under a display: xvfb-run -a build/bench/kyrax_gui_bench --benchmark_filter=ThroughTheBrowser
#include <benchmark/benchmark.h>
#include <wx/button.h>
#include <wx/listbox.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/gui/GuiBenchEvents.h"
#include "dialogs/ShapeLibBrowser.h"
#include "document/KyraxDoc.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "platform/Shell.h"
#include "ui/ShapeLibDlgs.h"

namespace shape_browser_gui_bench {

// Copies go to the row the bench names; nothing else is asked.
class CopyHost : public ShapeBrowserHost {
 public:
  int target = 1;
  bool InputName(std::string&) override { return false; }
  bool NewShape(std::string&, const std::function<bool(const std::string&)>&) override { return false; }
  int PickCopyTarget(const std::vector<std::string>&, int) override { return target; }
  bool IsEditingShape() const override { return false; }
  void HoldForEditing(std::unique_ptr<CShapeLib>) override {}
};

std::unique_ptr<CShapeLib> GroupOf(const std::string& name, int shapes) {
  auto lib = std::make_unique<CShapeLib>(name);
  for (int s = 0; s < shapes; ++s) {
    const int i = lib->AddShape("S" + std::to_string(s)).value();
    lib->AddShapePad(i, 0, 0, 0, 0);
    lib->AddShapePad(i, 100000, 0, 0, 0);
    lib->UpdateShapeRect(i);
  }
  return lib;
}

// A row chosen as a click chooses it, and a button pressed.
void Choose(wxListBox* box, int row) {
  box->SetSelection(row);
  wxCommandEvent e(wxEVT_LISTBOX, box->GetId());
  e.SetEventObject(box);
  e.SetInt(row);
  box->GetEventHandler()->ProcessEvent(e);
}
void Press(wxButton* button) {
  wxCommandEvent e(wxEVT_BUTTON, button->GetId());
  e.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(e);
}

// The browser on a library set, shown; the design is an empty one.
class Browser {
 public:
  explicit Browser(std::unique_ptr<CShapeLib> group) {
    Shell::Install(&shell_);
    libs_.AddLibrary(std::move(group));
    libs_.SetGroupPosition(1);
    model_ = std::make_unique<CEditShapeLibDlg>(doc_, libs_, host_);
    model_->m_bEditFlag = true;
    window_ = new WxEditShapeLibDlg(nullptr, *model_);
    window_->Show();
    RunEventsUntil([this] { return window_->IsShownOnScreen() && !wxTheApp->HasPendingEvents(); }, 10000, 5);
  }
  ~Browser() {
    window_->Destroy();
    RunEventsUntil([this] { return !wxTheApp->IsScheduledForDestruction(window_); }, 10000, 5);
    Shell::Install(nullptr);
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  WxEditShapeLibDlg& Window() { return *window_; }
  CShapeLibArray& Libs() { return libs_; }

 private:
  ScriptedShell shell_;
  CKyraxDoc doc_;
  CShapeLibArray libs_;
  CopyHost host_;
  std::unique_ptr<CEditShapeLibDlg> model_;
  WxEditShapeLibDlg* window_ = nullptr;
};

void BM_ShapeCopiesInARowThroughTheBrowser(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Browser browser(GroupOf("A", count));
  WxEditShapeLibDlg& window = browser.Window();
  Choose(window.Groups(), 1);
  int next = 0;
  for (auto _ : state) {
    Choose(window.Shapes(), next++);
    Press(window.Button(CEditShapeLibDlg::kShapeCopy));
  }
  const CShapeLib* group = browser.Libs().GetLibrary(0);
  if (group->GetShapeCount() != count + next || window.Shapes()->GetCount() != static_cast<unsigned>(count + next) ||
      group->GetShapeName(count + next - 1) != "COPY OF S" + std::to_string(next - 1)) {
    state.SkipWithError("a copy was refused or not shown");
  }
}
BENCHMARK(BM_ShapeCopiesInARowThroughTheBrowser)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

void BM_GroupCopiesInARowThroughTheBrowser(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      Browser browser(GroupOf("A", 4));
      WxEditShapeLibDlg& window = browser.Window();
      state.ResumeTiming();
      for (int k = 0; k < count; ++k) {
        Choose(window.Groups(), 1);
        Press(window.Button(CEditShapeLibDlg::kGroupCopy));
      }
      state.PauseTiming();
      if (browser.Libs().GetLibraryCount() != count + 1 ||
          window.Groups()->GetCount() != static_cast<unsigned>(count + 2) ||
          window.Groups()->GetString(static_cast<unsigned>(count + 1)) != "COPY OF A (" + std::to_string(count) + ")") {
        state.SkipWithError("a copy was refused or not shown");
      }
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK(BM_GroupCopiesInARowThroughTheBrowser)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);

}  // namespace shape_browser_gui_bench
