#pragma once
// The engines the program gives each design document: the pattern autorouter, working on the
// document through its RouterDocument side.
#include <functional>
#include <memory>
#include <utility>

#include "document/DocHost.h"

class ProgramEngines : public DocEngines {
 public:
  // The pin-swap tool is built above the document (edit/): the program hands in its maker.
  using PinSwapMaker = std::function<std::unique_ptr<PinSwapTool>(CKyraxDoc&)>;
  explicit ProgramEngines(PinSwapMaker pinSwap = {}) : pinSwap_(std::move(pinSwap)) {}

  std::unique_ptr<DocRouter> MakeRouter(CKyraxDoc& doc) override;
  // The maker's pin-swap tool; none without a maker.
  std::unique_ptr<PinSwapTool> MakePinSwap(CKyraxDoc& doc) override;

 private:
  PinSwapMaker pinSwap_;
};
