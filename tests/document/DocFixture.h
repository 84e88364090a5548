#pragma once
// A design document wired to scripted surroundings: a main frame that records what it is asked,
// a scripted shell and printers, the program's stroke font, and a fresh folder per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "document/KyraxDoc.h"
#include "io/PrinterQuery.h"
#include "model/KyraxFont.h"
#include "platform/Shell.h"

class ScriptedFrame : public DocFrame {
 public:
  bool bottomChoice = false;
  bool leftChoice = false;
  std::vector<bool> leftPaneShown;
  std::vector<bool> bottomPaneShown;
  bool hasActiveChild = true;
  int hidePanesCalls = 0;
  std::vector<const CKyraxDoc*> toolbarRebuilds;
  std::vector<std::string> recentFiles;
  std::vector<int> netComboSelections;
  // Each refill of the net combo box: the names and the selected index.
  std::vector<std::pair<std::vector<std::string>, int>> netComboFills;
  // Add Net dialog: the proposals seen; the answer given (empty: Cancel).
  std::vector<std::string> addNetProposals;
  std::string addNetAnswer;
  ShapeEditSession* shapeEditRequest = nullptr;
  int shapeEditEnded = 0;

  bool GetBottomPaneChoice() const override { return bottomChoice; }
  bool GetLeftPaneChoice() const override { return leftChoice; }
  void ShowLeftPane(bool show) override { leftPaneShown.push_back(show); }
  bool ShowBottomPane(bool show) override {
    if (!hasActiveChild) return false;
    bottomPaneShown.push_back(show);
    return true;
  }
  void HideDesignPanes() override { ++hidePanesCalls; }
  void RebuildContextToolbar(const CKyraxDoc* doc) override { toolbarRebuilds.push_back(doc); }
  void AddToRecentFiles(const PathName& path) override { recentFiles.push_back(path.Bytes()); }
  void SelectNetInCombo(int net) override { netComboSelections.push_back(net); }
  void FillNetCombo(const std::vector<std::string>& names, int current) override {
    netComboFills.emplace_back(names, current);
  }
  bool RunAddNetDialog(std::string& name) override {
    addNetProposals.push_back(name);
    if (addNetAnswer.empty()) return false;
    name = addNetAnswer;
    return true;
  }
  ShapeEditSession* GetShapeEditRequest() override { return shapeEditRequest; }
  void ShapeEditEnded() override { ++shapeEditEnded; }

  // The documents whose own window was asked to show or hide a pane.
  std::vector<const CKyraxDoc*> paneDocs;
  bool ShowLeftPaneOf(const CKyraxDoc& doc, bool show) override {
    paneDocs.push_back(&doc);
    return DocFrame::ShowLeftPaneOf(doc, show);
  }
  bool ShowBottomPaneOf(const CKyraxDoc& doc, bool show) override {
    paneDocs.push_back(&doc);
    return DocFrame::ShowBottomPaneOf(doc, show);
  }
  // Combo boxes of the current layout and the last fill of each: entries and selection.
  std::vector<ComboKind> combos;
  std::map<ComboKind, std::pair<std::vector<ComboEntry>, int>> comboFills;
  bool HasCombo(ComboKind combo) const override {
    return std::find(combos.begin(), combos.end(), combo) != combos.end();
  }
  void FillCombo(ComboKind combo, const std::vector<ComboEntry>& entries, int selected) override {
    comboFills[combo] = {entries, selected};
  }
};

class DocTestBase : public ::testing::Test {
 protected:
  DocTestBase() : shellScope(shell) {
    printers.printers = {"Office"};
    printers.defaultPrinter = "Office";
    env.frame = &frame;
    env.printers = &printers;
    env.fontPath = DefaultFontPath();
  }

  std::unique_ptr<CKyraxDoc> MakeDoc() { return std::make_unique<CKyraxDoc>(env); }

  // An empty folder of its own for each test.
  std::filesystem::path TestDir() {
    if (dir.empty()) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      dir = std::filesystem::path(KYRAX_TEST_OUT_DIR) / "document" /
            (std::string(info->test_suite_name()) + "." + info->name());
      std::filesystem::remove_all(dir);
      std::filesystem::create_directories(dir);
    }
    return dir;
  }

  static std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
  }
  // The texts of the messages shown so far.
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : shell.messages) texts.push_back(m.text);
    return texts;
  }

  ScriptedShell shell;
  ShellScope shellScope;
  ScriptedPrinterQuery printers;
  ScriptedFrame frame;
  DocEnvironment env;
  std::filesystem::path dir;
};
