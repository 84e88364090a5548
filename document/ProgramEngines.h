#pragma once
// The engines the program gives each design document: the pattern autorouter, working on the
// document through its RouterDocument side.
#include <memory>

#include "document/DocHost.h"

class ProgramEngines : public DocEngines {
 public:
  std::unique_ptr<DocRouter> MakeRouter(CKyraxDoc& doc) override;
  // The pin-swap tool comes with the tool itself; without it the document has none.
  std::unique_ptr<PinSwapTool> MakePinSwap(CKyraxDoc& doc) override;
};
