// The first click and the first command after a fresh open of the large board (bench/LargeBoard.h), as the user
// gives them to the real main frame: the design opened from its file into a design window, drawn, and the idle work
// after the open done, with the memory the open freed given back to the system. Then, timed alone:
// - click: the via tool's click on the board (motion, press, release through the board view's window), with the
//   undo step it takes and the settle that tells whether it changed anything;
// - command: a part picked up with Components/Move (untimed) holds its step; a switch from the menu (View/Pin Info/
//   Sub-net Mark) given meanwhile goes through the router, joins the held step and is told by what it changed.
// The timing covers the events' handlers, not the repaint they ask for, which the next turn of the loop does.
// Target: within 15 ms each. "faults" counts the pages touched for the first time during the timed part.
// Run under a display: xvfb-run -a build/bench/kyrax_gui_bench --benchmark_filter=AfterOpen
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/filehistory.h>

#include <filesystem>
#include <functional>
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

namespace held_edit_gui_bench {

namespace fs = std::filesystem;

long PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

// Each iteration opens the design afresh; prepare() readies the first act after the open (an empty text: ready),
// act() alone is timed, and done() tells whether it did what it is measured for. The page faults it met are counted.
void TimeFirstActAfterOpen(benchmark::State& state, const std::function<std::string(bench_gui::LargeBoardFrame&)>& prepare,
                           const std::function<void(bench_gui::LargeBoardFrame&)>& act, const std::function<std::string(bench_gui::LargeBoardFrame&)>& done) {
  bench_gui::LargeBoardFrame session(wxSize(1200, 900), "held");
  if (!session.Saved()) {
    state.SkipWithError("the design could not be written");
    return;
  }
  long faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!session.Open()) {
      state.SkipWithError("the design could not be opened");
      break;
    }
    if (const std::string why = prepare(session); !why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    const long before = PageFaults();
    state.ResumeTiming();
    act(session);
    state.PauseTiming();
    faults += PageFaults() - before;
    const std::string why = done(session);
    session.Close();
    if (!why.empty()) {
      state.SkipWithError(why.c_str());
      break;
    }
    state.ResumeTiming();
  }
  if (state.iterations() > 0) state.counters["faults"] = static_cast<double>(faults) / static_cast<double>(state.iterations());
}

void BM_FirstClickAfterOpenThroughTheView(benchmark::State& state) {
  CPoint at;
  uint64_t steps = 0;
  TimeFirstActAfterOpen(
      state,
      [&](bench_gui::LargeBoardFrame& session) {
        session.Router().Send(ID_TRACKS_ADD_REMOVE_VIA);
        // Where the core's click bench places its via: off the copper, by the board's lower edge.
        at = session.Pixel(CPoint(large_board::kMm * 10, large_board::kMm * 5));
        session.Mouse(wxEVT_MOTION, at);
        steps = session.Doc().UndoStepsTaken();
        return std::string();
      },
      [&](bench_gui::LargeBoardFrame& session) {
        session.Mouse(wxEVT_LEFT_DOWN, at);
        session.Mouse(wxEVT_LEFT_UP, at);
      },
      [&](bench_gui::LargeBoardFrame& session) {
        const CKyraxDoc& doc = session.Doc();
        return doc.UndoStepsTaken() != steps && doc.GetUndoCount() == 1 ? std::string() : "the click placed no via";
      });
}
BENCHMARK(BM_FirstClickAfterOpenThroughTheView)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_FirstCommandDuringAHeldEditAfterOpenThroughTheFrame(benchmark::State& state) {
  TimeFirstActAfterOpen(
      state,
      [](bench_gui::LargeBoardFrame& session) {
        CKyraxDoc& doc = session.Doc();
        // The first part picked up: it follows the pointer, its step held.
        session.Router().Send(ID_COMP_MOVE_ROTATE);
        session.Click(session.Pixel(doc.m_pComponents->GetComponent(0)->GetPosition()));
        session.Mouse(wxEVT_MOTION, session.Pixel(CPoint(large_board::kMm * 150, large_board::kMm * 120)));
        return doc.HoldsAnEditStep() ? std::string() : "no edit held";
      },
      [](bench_gui::LargeBoardFrame& session) { session.Command(ID_VIEW_PIN_INFO_SUBNET_MARK); },
      [](bench_gui::LargeBoardFrame& session) {
        const CKyraxDoc& doc = session.Doc();
        return doc.HoldsAnEditStep() && doc.HeldEditWasJoined() ? std::string() : "the command did not join the held edit";
      });
}
BENCHMARK(BM_FirstCommandDuringAHeldEditAfterOpenThroughTheFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace held_edit_gui_bench
