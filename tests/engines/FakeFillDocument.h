/*
 * Stands in for the document the plane fill works on. It hands the fill the nets, the padstacks
 * kept in netDoc, the planes, texts and font as public members. It keeps what the fill reports
 * back (cleared message lines, status text, tool, redraws) so tests can read it after a run.
 */
#pragma once
// A design for plane fill tests: nets, padstacks, planes, texts and a font as plain members; it
// records what the fill tells the document.
#include <memory>
#include <string>
#include <vector>

#include "engines/fill/PlaneFillDocument.h"
#include "model/KyraxFont.h"
#include "model/Pour.h"
#include "model/TextArray.h"
#include "nets/NetArray.h"
#include "tests/nets/FakeNetListDocument.h"

class FakeFillDocument : public IPlaneFillDocument {
 public:
  // nets is pointed at netDoc before any net is added; netDoc is declared first, so it already
  // exists here.
  FakeFillDocument() { nets.SetDocument(&netDoc); }

  CNetArray& GetNetList() override { return nets; }
  const CPadStackArray& GetPadStacks() const override { return netDoc.padStacks; }
  std::vector<std::unique_ptr<CPour>>& GetPlanes() override { return planes; }
  const CTextArray* GetTexts() const override { return &texts; }
  const CKyraxFont* GetFont() const override { return &font; }
  int GetNetGroupMinSpace(int group) const override {
    // Groups outside 0..255 read as 0 instead of indexing past groupSpace; for example, group 300
    // gives 0.
    return group >= 0 && group < static_cast<int>(groupSpace.size()) ? groupSpace[static_cast<size_t>(group)] : 0;
  }
  void ClearMessageLines() override { ++messageLinesCleared; }
  // Only the latest text is kept, so a test sees the last status line.
  void SetStatusPaneText(const std::string& text) override { statusPane = text; }
  void SetTool(unsigned t) override { tool = t; }
  void RedrawAllViews() override { ++redraws; }

  CPadStackArray& PadStacks() { return netDoc.padStacks; }

  FakeNetListDocument netDoc;
  CNetArray nets;
  std::vector<std::unique_ptr<CPour>> planes;
  CTextArray texts;
  CKyraxFont font;
  // One minimum space per net group, all 0 until a test sets one.
  std::vector<int> groupSpace = std::vector<int>(256, 0);
  int messageLinesCleared = 0;
  std::string statusPane;
  unsigned tool = 0;
  int redraws = 0;
};
