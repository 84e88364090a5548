// Place Track on a new design, at the deepest zoom the view allows beside the zoom of the whole
// board: one action (a mouse move that drags the rubber band, or a click that adds a corner) from
// the event to the finished frame. Nothing the view draws may grow with the zoom.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/CommandIds.h"
#include "dialogs/NewDesign.h"
#include "document/KyraxDoc.h"
#include "platform/RasterSurface.h"
#include "platform/Shell.h"
#include "tests/view/QuietViewHost.h"
#include "view/KyraxView.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 900;
const CRect kAll(0, 0, kWidth, kHeight);

class FocusedHost : public QuietViewHost {
 public:
  FocusedHost() { focused = true; }
};

// "New PCB Design" with its first values: a 100 x 80 mm board, no template, no netlist.
class NewDesignAnswer : public NewDesignDialog {
 public:
  bool Run(CKyraxDoc& doc) override {
    const std::string folder = std::filesystem::temp_directory_path().string();
    CNewProjectDlg dlg(doc);
    dlg.OnInitDialog(folder, "", folder);
    dlg.m_name = PathName::FromDesktop("BENCH");
    dlg.OnKillFocusName();
    dlg.m_sizeFromTemplate = 0;
    dlg.m_units = 1;
    dlg.m_sizeX = "100";
    dlg.m_sizeY = "80";
    NewDesignUi ui;
    ui.askYesNo = [](const std::string&) { return true; };
    ui.askOkCancel = [](const std::string&) { return true; };
    ui.report = [](const std::string&) {};
    ui.loadNetlist = [](CKyraxDoc&, const std::string&) { return false; };
    return dlg.OnOK(ui);
  }
};

struct TrackBoard {
  explicit TrackBoard(bool deepest) : scope(shell) {
    env.newDesignDialog = &answer;
    doc = std::make_unique<CKyraxDoc>(env);
    doc->OnNewDocument();
    view = std::make_unique<CKyraxView>(*doc, host);
    view->OnSize(kWidth, kHeight, kWidth, kHeight);
    doc->ZoomBoard();
    if (deepest) {
      // Zoomed in on the middle of the board until the zoom stops shrinking.
      doc->m_ptCursor = CPoint(doc->GetBoardWidth() / 2, doc->GetBoardHeight() / 2);
      for (int zoom = -1; zoom != doc->m_nZoom;) {
        zoom = doc->m_nZoom;
        view->OnMouseWheel(120);
      }
    }
    view->Paint(frame, kAll);
    view->SetMode(ID_TRACKS_ADD);
    view->OnMouseMove(kWidth / 2, kHeight / 2, {});
    view->OnLButtonDown(kWidth / 2, kHeight / 2, {});
    view->OnLButtonUp(kWidth / 2, kHeight / 2, {});
    view->Paint(frame, kAll);
  }

  ScriptedShell shell;
  ShellScope scope;
  NewDesignAnswer answer;
  DocEnvironment env;
  FocusedHost host;
  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<CKyraxView> view;
  RasterSurface frame;
};

// Moves of the pointer with the track's rubber band, each painted.
void BM_PlaceTrackMove(benchmark::State& state) {
  TrackBoard b(state.range(0) != 0);
  int step = 0;
  for (auto _ : state) {
    const int x = kWidth / 2 + 40 + (step % 16) * 20;
    const int y = kHeight / 2 + 30 + (step % 7) * 20;
    ++step;
    b.view->OnMouseMove(x, y, {});
    b.view->Paint(b.frame, kAll);
    benchmark::DoNotOptimize(b.frame.Data());
  }
  state.SetLabel(state.range(0) ? "deepest zoom " + std::to_string(b.doc->m_nZoom) : "whole board");
}
BENCHMARK(BM_PlaceTrackMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Clicks that add a corner to the track, each painted.
void BM_PlaceTrackCorner(benchmark::State& state) {
  TrackBoard b(state.range(0) != 0);
  int step = 0;
  for (auto _ : state) {
    const int x = step % 2 == 0 ? kWidth / 2 + 200 : kWidth / 2;
    const int y = kHeight / 2 + ((step / 2) % 8) * 10;
    ++step;
    b.view->OnMouseMove(x, y, {});
    b.view->OnLButtonDown(x, y, {});
    b.view->OnLButtonUp(x, y, {});
    b.view->Paint(b.frame, kAll);
    benchmark::DoNotOptimize(b.frame.Data());
  }
  state.SetLabel(state.range(0) ? "deepest zoom " + std::to_string(b.doc->m_nZoom) : "whole board");
}
BENCHMARK(BM_PlaceTrackCorner)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
