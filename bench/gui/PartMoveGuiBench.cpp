// A part moved with Components/Move as the user moves it: the large board (bench/LargeBoard.h) opened into a design
// window of a frame the size of the screen (1280x1024, 2560x1600), a part picked up, and then, timed alone, one
// pointer motion after another through the board view's window, each until its picture is on the screen (the
// repaint done and the display server through with it). What a motion costs should follow the part that moves, not
// the size of the screen: "painted" counts the pixels each motion's repaint covers.
// Run under a display at least as large: xvfb-run -a -s "-screen 0 2560x1600x24" build/bench/kyrax_gui_bench
//   --benchmark_filter=PartFollowsThePointer
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/filehistory.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/LargeBoardDoc.h"
#include "bench/gui/LargeBoardFrame.h"
#include "bench/gui/GuiBenchEvents.h"
#include "core/CommandIds.h"
#include "document/KyraxDoc.h"
#include "model/Component.h"
#include "model/ComponentArray.h"
#include "platform/PathName.h"
#include "platform/Profile.h"
#include "platform/Shell.h"
#include "ui/BoardViewWindow.h"
#include "ui/DesignWindow.h"
#include "ui/MainFrame.h"
#include "ui/WxIds.h"
#include "view/CommandRouter.h"
#include "view/KyraxView.h"

namespace part_move_gui_bench {

namespace fs = std::filesystem;

// The frame at the given size, the large board open in it with a part following the pointer.
class MoveSession {
 public:
  explicit MoveSession(wxSize size) : frame_(size, "move") {}

  // The design opened and drawn, a part picked up with Components/Move and brought to the board's middle; the
  // reason when it could not be.
  std::string PickUpAPart() {
    if (!frame_.Saved()) return "the design could not be written";
    if (!frame_.Open()) return "the design could not be opened";
    doc_ = &frame_.Doc();
    board_ = &frame_.Board();
    // The whole board in the view, as the user sees it on a screen of this size.
    const int rebuilds = board_->GetView().GetRebuildCount();
    frame_.Router().Send(ID_VIEW_ZOOM_PCB);
    if (!RunEventsUntil([&] { return board_->GetView().GetRebuildCount() > rebuilds && !wxTheApp->HasPendingEvents(); },
                        60000, 5)) {
      return "the board was not fitted to the view";
    }
    // Bound last, so called first: the paint begins here.
    board_->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
      if (paintBegan_ == Clock::time_point()) paintBegan_ = Clock::now();
      const wxRect box = board_->GetUpdateRegion().GetBox();
      painted_ += static_cast<long>(box.width) * box.height;
      ++paints_;
      event.Skip();
    });
    frame_.Router().Send(ID_COMP_MOVE_ROTATE);
    frame_.Click(doc_->BoardToPixel(doc_->m_pComponents->GetComponent(0)->GetPosition()));
    at_ = doc_->BoardToPixel(CPoint(large_board::kBoardWidth / 2, large_board::kBoardHeight / 2));
    const long before = paints_;
    frame_.Mouse(wxEVT_MOTION, at_);
    if (!Drawn(before)) return "the picked part was not drawn";
    if (!doc_->HoldsAnEditStep()) return "no part follows the pointer";
    const wxSize client = board_->GetClientSize();
    view_ = static_cast<double>(client.x) * client.y;
    return std::string();
  }

  // One step of the pointer, to the right and back, and its picture on the screen: the seconds the motion's handler
  // took and those from the start of its repaint to the display server done with it. The wait between the two is
  // GTK's frame clock keeping to the screen's rate, the same for any picture, and left out.
  double Step() {
    at_.x += (steps_++ % 2 == 0) ? 8 : -8;
    const long before = paints_;
    paintBegan_ = Clock::time_point();
    const Clock::time_point start = Clock::now();
    frame_.Mouse(wxEVT_MOTION, at_);
    const Clock::time_point handled = Clock::now();
    if (!Drawn(before)) return -1;
    const Clock::time_point shown = Clock::now();
    const Clock::duration waited = paintBegan_ > handled ? paintBegan_ - handled : Clock::duration();
    return std::chrono::duration<double>(shown - start - waited).count();
  }

  long Painted() const { return painted_; }
  long Paints() const { return paints_; }
  double ViewPixels() const { return view_; }

 private:
  // The repaint the motion asked for, done now, and the display server waited for (wx's Update waits for the server
  // before it paints).
  bool Drawn(long before) {
    if (!RunEventsUntil([&] { return paints_ > before; }, 10000, 1)) return false;
    board_->Update();
    return true;
  }

  bench_gui::LargeBoardFrame frame_;
  CKyraxDoc* doc_ = nullptr;
  CBoardViewWindow* board_ = nullptr;
  using Clock = std::chrono::steady_clock;
  Clock::time_point paintBegan_;
  CPoint at_;
  int steps_ = 0;
  long painted_ = 0;
  long paints_ = 0;
  double view_ = 0;
};

void BM_PartFollowsThePointer(benchmark::State& state) {
  const wxSize size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const wxSize screen = wxGetDisplaySize();
  if (screen.x < size.x || screen.y < size.y) {
    state.SkipWithError("the screen is smaller than the frame (run under -screen 0 2560x1600x24)");
    return;
  }
  MoveSession session(size);
  if (const std::string why = session.PickUpAPart(); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  const long paintedBefore = session.Painted();
  const long paintsBefore = session.Paints();
  for (auto _ : state) {
    const double seconds = session.Step();
    if (seconds < 0) {
      state.SkipWithError("a motion was not painted");
      break;
    }
    state.SetIterationTime(seconds);
  }
  const long paints = session.Paints() - paintsBefore;
  if (paints > 0) state.counters["painted"] = static_cast<double>(session.Painted() - paintedBefore) / paints;
  state.counters["view"] = session.ViewPixels();
}
BENCHMARK(BM_PartFollowsThePointer)
    ->Args({1280, 1024})
    ->Args({2560, 1600})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(200);

}  // namespace part_move_gui_bench
