// File/Print to PDF File as the user waits for it: the large board (bench/LargeBoard.h) with its GND planes filled,
// a printer job of two sheets (the copper of all four layers, then the silk screens over the copper), each page
// drawn at 300 pixels per inch and compressed into the file. Beside the time, how long the program went without
// answering meanwhile (gap_ms): the longest stretch between two turns of its event loop, as a GLib timer firing
// every few milliseconds sees them.
// Goal: the window answers several times a second all through the pages, at a few percent of the command's time.
// Run under a display: xvfb-run -a build/bench/kyrax_gui_bench --benchmark_filter=PrintToPdf
#include <benchmark/benchmark.h>
#include <glib.h>
#include <wx/evtloop.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/GapMeter.h"
#include "bench/LargeBoardDoc.h"
#include "document/KyraxDoc.h"
#include "io/Output.h"
#include "io/OutputArray.h"
#include "io/OutputRec.h"
#include "platform/Shell.h"
#include "ui/BoardPrintout.h"
#include "view/PrintCommands.h"

namespace print_gui_bench {

namespace fs = std::filesystem;

// The large board with its planes filled and a printer job of two sheets.
struct PrintedBoard {
  PrintedBoard() : doc(env) {
    large_board::Board board;
    placed = large_board::MakeDocument(doc, board, true);
    doc.RefillAllPlanes();
    auto job = std::make_unique<COutput>();
    job->m_strDevice = "WINDOWS";
    job->m_strName = "Paper";
    job->SetOrientation(2);
    job->SetUseDefaultPrinter(true);
    // The board is larger than the page: half size.
    job->m_dScale = 0.5;
    const std::vector<std::vector<int>> sheets = {{1, 2, 3, 4, 26}, {1, 2, 3, 4, 21, 22, 26}};
    for (const std::vector<int>& layers : sheets) {
      auto rec = std::make_unique<COutputRec>();
      rec->m_aLayers.fill(0);
      for (size_t i = 0; i < layers.size(); ++i) rec->m_aLayers[i] = static_cast<uint8_t>(layers[i]);
      rec->m_nColor = 1;
      job->m_aRecords.push_back(std::move(rec));
    }
    doc.m_pOutputJobs->m_aJobs.push_back(std::move(job));
    doc.m_pOutputJobs->SetCurJob(doc.m_pOutputJobs->GetJobCount() - 1);
  }

  DocEnvironment env;
  CKyraxDoc doc;
  bool placed = false;
};

gboolean Stamp(gpointer data) {
  static_cast<GapMeter*>(data)->Answer();
  return G_SOURCE_CONTINUE;
}

void BM_PrintToPdfOfTheLargeBoard(benchmark::State& state) {
  PrintedBoard board;
  if (!board.placed) {
    state.SkipWithError("the large board could not be made");
    return;
  }
  const fs::path pdf = fs::temp_directory_path() / "kyrax_print_bench.pdf";
  ScriptedShell shell;
  ShellScope scope(shell);
  WindowPrintHost host(nullptr);
  GapMeter meter;
  double gap = 0;
  for (auto _ : state) {
    std::error_code ec;
    fs::remove(pdf, ec);
    shell.fileAnswers.push_back(pdf.string());
    // The command as the menu gives it: from inside the program's event loop.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    meter.Start();
    const guint source = g_timeout_add(2, Stamp, &meter);
    PrintDesignToFile(board.doc, host);
    g_source_remove(source);
    gap = meter.End();
    if (!shell.messages.empty()) state.SkipWithError(shell.messages.front().text.c_str());
  }
  std::error_code ec;
  state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(pdf, ec));
  state.counters["gap_ms"] = gap;
  fs::remove(pdf, ec);
}
BENCHMARK(BM_PrintToPdfOfTheLargeBoard)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)
    ->ReportAggregatesOnly();

}  // namespace print_gui_bench
