#pragma once
// The engines the program gives each design document: the pattern autorouter, working on the
// document through its RouterDocument side.
#include <functional>
#include <memory>

#include "document/DocHost.h"

class ProgramEngines : public DocEngines {
 public:
  std::unique_ptr<DocRouter> MakeRouter(CKyraxDoc& doc) override;
  // The pin-swap tool belongs to the tools above the document, which hand in its maker; without
  // one the document has none.
  std::unique_ptr<PinSwapTool> MakePinSwap(CKyraxDoc& doc) override;
  std::function<std::unique_ptr<PinSwapTool>(CKyraxDoc&)> pinSwapMaker;
};
