#pragma once
// The pin-swap tool: exchanges the nets of two pins of one component when the component's type
// lists both as interchangeable in "ProjectInfo.txt" of the design's folder (written by the
// schematic side). The document owns one while the tool is current and asks it to mark the
// swappable pins; the board view passes it the clicks.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "document/DocHost.h"
#include "edit/ToolHandler.h"

class CKyraxDoc;
class ToolView;

class CSwap : public PinSwapTool {
 public:
  static constexpr const char* kInfoFileName = "ProjectInfo.txt";
  static constexpr const char* kNoInfo = "Error: No PinswapInfo for this component!";
  static constexpr const char* kCannotSwap = "Error: This pin can not swap!";
  static constexpr const char* kOtherComponent = "Pin must be on the same component!";
  static constexpr const char* kCannotSwapOther = "Error: This pin can not swap! Please select another pin";
  static constexpr const char* kSamePin = "Error: This pin is the same as the first pin! Please select another pin";
  static constexpr const char* kNeedsSavedDesign =
      "Pin swapping reads ProjectInfo.txt from the design's folder: save the design first.";

  explicit CSwap(CKyraxDoc& doc);

  // A click or the space bar: the first pin (loading the component's list), then the second.
  void OnSpaceBarDown(ToolView& view);
  // The loaded component's swappable pins, the current net's in yellow.
  void Draw(DrawContext& dc) override;
  int GetChosenComponent() const override { return m_nComponent; }

  // Fills the pin list for a component type from the design folder's file; true when the type's
  // list was found complete.
  bool ReadPinSwapInfo(const std::string& type);
  // The file ReadPinSwapInfo reads: "ProjectInfo.txt" in the design's folder.
  std::filesystem::path InfoPath() const;
  // kNoInfo with what was looked for: the file, or the type in a file that is there.
  static std::string NoInfoMessage(const std::filesystem::path& file, bool fileRead, const std::string& type);
  // The same from any stream of the file's lines.
  bool ReadPinSwapInfo(std::istream& in, const std::string& type);
  bool IsSwappable(int pin) const;
  const std::vector<uint16_t>& GetPinList() const { return m_pins; }

 private:
  // Loads component c's list unless it is loaded; false (with the message) when it has none.
  bool LoadComponent(ToolView& view, int c);
  void Swap(ToolView& view);

  CKyraxDoc& m_doc;
  int m_nFirstNet = 0, m_nFirstPin = -1;
  int m_nSecondNet = 0, m_nSecondPin = -1;
  int m_nComponent = -1;
  std::vector<uint16_t> m_pins;
};

// What the program's engines give a document while the pin-swap tool is current.
std::unique_ptr<PinSwapTool> MakePinSwapTool(CKyraxDoc& doc);

// The pin-swap tool as the board view's family of tools: the document's CSwap takes the clicks.
class PinSwapHandler : public ToolHandler {
 public:
  void OnSpaceBarDown(ToolView& view) override;
  // The first pin chosen is let go.
  void EndMode(ToolView& view) override;
};
