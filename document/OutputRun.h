#pragma once
// What the output-job run and the assembly exports ask of the program around the document: the
// job list, printing and the corner for the placement list. The board view implements it with
// its dialogs; tests script it. The run reports back what it wrote in an OutputRunSummary.
#include <string>
#include <vector>

class OutputRunHost {
 public:
  virtual ~OutputRunHost() = default;
  // The pick-one list (dialog 160) with its caption, items, help command and the preselected
  // index in `index`; true on OK with the chosen index in `index` (-1: none selected).
  virtual bool ChooseFromList(const std::string& caption, const std::vector<std::string>& items, unsigned helpId,
                              int& index) = 0;
  // The framework's File/Print (command 57608) for the current job.
  virtual void PrintCurrentJob() = 0;
  // The Offset for Assembly List dialog (226): true on OK with corner 0 top left, 1 top right,
  // 2 bottom left, 3 bottom right.
  virtual bool ChooseAssemblyCorner(int& corner) = 0;
  // Where a run tells how far it got (record i of n and its name); a status line will do.
  virtual void ShowProgress(int /*record*/, int /*count*/, const std::string& /*name*/) {}
  // Asked before each plane refill and each record: true when the user cancelled the whole run,
  // which then stops there. A Cancel pressed in a writer's own progress dialog stops it as well.
  virtual bool IsRunCancelled() { return false; }
  // While the run fills planes and writes files, the design's windows are held undrawn: the progress
  // window lets the program's events through at every step, and the board would be drawn anew each
  // time for nothing. Released (and drawn once) before printing and before the run's report.
  virtual void HoldViews(bool /*hold*/) {}
};

// What one run did.
struct OutputRunSummary {
  std::string job;
  bool printed = false;                     // handed to printing
  bool cancelled = false;                   // stopped by the user before its end
  std::vector<std::string> written;         // paths of the files written
  std::vector<std::string> failed;          // one message naming the path per failed file
  std::vector<std::string> unfilledPlanes;  // planes left out because they have no fill
  std::vector<std::string> copperLeftOut;   // names of enabled layers with copper no record writes

  bool HasAnything() const {
    return !written.empty() || !failed.empty() || !unfilledPlanes.empty() || !copperLeftOut.empty();
  }
  // The message the run ends with: files written, files that failed, planes not filled, copper
  // layers left out.
  std::string Text() const;
};
