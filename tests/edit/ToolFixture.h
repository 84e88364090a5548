/*
 * Tools are driven against a real document with scripted UI around it. ToolTest's constructor
 * builds the document, a pad stack, the "R" shape in the cache library and a second library with
 * "DIP2". It points ScriptedDialogs at that library set and gives those dialogs to a
 * ScriptedToolView. Every scripted override either records what it was asked, in public vectors
 * and counters, or answers from public fields. A test therefore sets the answers first, then sends
 * events, then reads back what was recorded. Each dialog that returns bool answers false (Cancel)
 * unless its flag or queue was set beforehand.
 */
#pragma once
// A design document with a scripted board view and scripted dialogs for driving the tools by
// event sequences: a two-pad shape "R" in the design's library, a library set holding "DIP2",
// and helpers that place components and read back what the view was asked.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Units.h"
#include "document/DocFixture.h"
#include "edit/EditDialogs.h"
#include "edit/ToolView.h"
#include "model/ComponentArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "model/ShapeLibArray.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace tooltest {

// Board units per millimetre in these tests: 20 * kMm is 2,000,000 units.
constexpr int kMm = 100000;

// Dialog answers queued by the test; each dialog records what it was shown.
class ScriptedDialogs : public EditDialogs {
 public:
  // Stays null until the ToolTest constructor points it at the fixture's own library set.
  CShapeLibArray* libs = nullptr;
  CShapeLibArray* GetShapeLibraries() override { return libs; }

  std::deque<ShapeChoice> shapeAnswers;  // empty: Cancel
  // The call is counted and choice.replace recorded before the queue is checked, so cancelled
  // dialogs also show up in shapeDialogs and shapeAsksReplace. On OK the queued answer replaces
  // the whole choice.
  bool ChooseShape(CKyraxDoc&, ShapeChoice& choice) override {
    ++shapeDialogs;
    shapeAsksReplace.push_back(choice.replace);
    if (shapeAnswers.empty()) return false;
    choice = shapeAnswers.front();
    shapeAnswers.pop_front();
    return true;
  }
  int shapeDialogs = 0;
  std::vector<bool> shapeAsksReplace;  // the mode of each "Get Shape"

  bool propertiesOk = false;
  std::vector<int> propertiesOf;
  // Records the component number on each call; the document is not touched, only propertiesOk is
  // returned.
  bool ComponentProperties(CKyraxDoc&, int n) override {
    propertiesOf.push_back(n);
    return propertiesOk;
  }

  bool positionOk = false;
  int64_t posDx = 0, posDy = 0;
  // dx and dy are written even when the answer is Cancel, so a caller that reads them anyway sees
  // posDx and posDy.
  bool ComponentSetPosition(CKyraxDoc&, int, int64_t& dx, int64_t& dy) override {
    dx = posDx;
    dy = posDy;
    return positionOk;
  }

  // Rotation: what was shown, and the answer (no value: Cancel).
  std::vector<RotationRequest> rotationShown;
  bool rotationOk = false;
  std::string rotationDegrees;
  bool rotationAbsolute = false;
  // The request is recorded as shown before the answer is applied; on OK only degrees and absolute
  // change.
  bool Rotation(RotationRequest& r) override {
    rotationShown.push_back(r);
    if (!rotationOk) return false;
    r.degrees = rotationDegrees;
    r.absolute = rotationAbsolute;
    return true;
  }

  std::vector<PadCircleRequest> circleShown;
  bool circleOk = false;
  PadCircleRequest circleAnswer;
  // On OK the whole request is replaced by circleAnswer, not only the fields a test filled.
  bool PadCircularArray(PadCircleRequest& r) override {
    circleShown.push_back(r);
    if (!circleOk) return false;
    r = circleAnswer;
    return true;
  }

  bool rectArrayOk = false;
  std::function<void(CKyraxDoc&)> rectArrayAction;
  // The action runs on OK and on Cancel alike, before the answer is returned, so a test can change
  // the document as the real dialog would.
  bool PadRectangularArray(CKyraxDoc& doc) override {
    if (rectArrayAction) rectArrayAction(doc);
    return rectArrayOk;
  }

  std::vector<PositionRequest> positionShown;
  bool inputOk = false;
  int64_t inputX = 0, inputY = 0;
  // On OK only x and y are written; the rest of the request stays as the tool filled it.
  bool InputPosition(PositionRequest& r) override {
    positionShown.push_back(r);
    if (!inputOk) return false;
    r.x = inputX;
    r.y = inputY;
    return true;
  }

  bool layerOk = false;
  int layerAnswer = 0;
  // On Cancel the caller's layer is left unchanged.
  bool DefaultLayer(CKyraxDoc&, int& layer) override {
    if (!layerOk) return false;
    layer = layerAnswer;
    return true;
  }

  bool centerOk = false;
  CenterTextRequest centerAnswer;
  bool CenterAllText(CenterTextRequest& r) override {
    if (!centerOk) return false;
    r = centerAnswer;
    return true;
  }

  bool textOptionsOk = false;
  int textOptionsHeight = 0;  // with OK, every kind of part text takes this height, as the dialog stores it
  // With OK, kinds 0 to 2 take textOptionsHeight; a height of zero or less still answers OK but
  // changes no height.
  bool ComponentTextOptions(CKyraxDoc& doc) override {
    if (!textOptionsOk) return false;
    if (textOptionsHeight > 0)
      for (int kind = 0; kind < 3; ++kind) doc.GetComponentArray().SetTextHeight(kind, textOptionsHeight);
    return true;
  }
  int selectPadCalls = 0;
  void SelectComponentPad(CKyraxDoc&) override { ++selectPadCalls; }
  bool circularMoveOk = false;
  bool MoveComponentsCircular(CKyraxDoc&) override { return circularMoveOk; }

  ShapeBrowserEnd browserEnd = ShapeBrowserEnd::kCancel;
  int browserRuns = 0;
  // Counts each run and answers browserEnd, which is kCancel unless a test changes it.
  ShapeBrowserEnd EditShapeLibrary(CKyraxDoc&) override {
    ++browserRuns;
    return browserEnd;
  }
};

// items starts with one 0 entry, so position 0 exists before any append; at() throws
// std::out_of_range for a position past the end.
class ScriptedMenu : public ToolMenu {
 public:
  std::vector<unsigned> items{0};
  void ModifyItem(int position, unsigned id) override { items.at(static_cast<size_t>(position)) = id; }
  void AppendItem(unsigned id) override { items.push_back(id); }
};

class ScriptedToolView : public ToolView {
 public:
  // The document and the dialogs are held by reference and pointer; both must outlive the view.
  ScriptedToolView(CKyraxDoc& doc, EditDialogs* dialogs) : doc_(doc), dialogs_(dialogs) {}
  CKyraxDoc& GetDocument() override { return doc_; }
  void Redraw(bool rebuild) override { redraws.push_back(rebuild); }
  void MoveMouseToCursor() override { ++pointerMoves; }
  // Records the id and then sets the document's tool, so the mode change really takes effect as
  // well as being visible in modes.
  void SetMode(unsigned id) override {
    modes.push_back(id);
    doc_.SetTool(id);
  }
  void UpdateStatusBar() override {}
  // A single slot: a second save overwrites the first.
  void SaveCursorPos() override { saved_ = doc_.m_ptCursor; }
  void RestoreCursorPos() override { doc_.m_ptCursor = saved_; }
  void AutoPan(bool) override {}
  void Report(const std::string& message) override { reports.push_back(message); }
  void SendCommand(unsigned id) override { commands.push_back(id); }
  EditDialogs* GetEditDialogs() override { return dialogs_; }
  int GetReplaceShape() const override { return replaceShape; }

  std::vector<bool> redraws;
  std::vector<unsigned> modes;
  std::vector<std::string> reports;
  std::vector<unsigned> commands;
  int pointerMoves = 0;
  int replaceShape = -1;

 private:
  CKyraxDoc& doc_;
  EditDialogs* dialogs_;
  CPoint saved_;
};

class ToolTest : public DocTestBase {
 protected:
  // The pad stack must exist before AddTwoPadShape, which uses pad. dialogs.libs must be set
  // before the view is made, so the view hands out dialogs that already see the library set.
  ToolTest() {
    doc = MakeDoc();
    doc->SetBoardRect(0, 0, 100 * kMm, 100 * kMm);
    // Every bit set, so no layer's bit is cleared.
    doc->m_nSelectableLayers = 0xFFFFFFFF;
    CShapeLib& lib = *doc->m_pCacheLib;
    // A square pad from -0.8 to +0.8 mm on both axes, 1.6 mm across.
    pad = lib.GetPadStacks().AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8),
                                         MmToUnits(0.8), 0, CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    shape = AddTwoPadShape(lib, "R");
    auto dipLib = std::make_unique<CShapeLib>();
    dipLib->SetName("Std");
    // The pad stacks are copied so that the pad index AddTwoPadShape stores for "DIP2" names the
    // same stack in that library.
    dipLib->GetPadStacks() = lib.GetPadStacks();
    AddTwoPadShape(*dipLib, "DIP2");
    libs.AddLibrary(std::move(dipLib));
    dialogs.libs = &libs;
    view = std::make_unique<ScriptedToolView>(*doc, &dialogs);
  }

  // Pads at (-2 mm, 0) and (+2 mm, 0).
  int AddTwoPadShape(CShapeLib& lib, const std::string& name) {
    const int s = lib.AddShape(name).value();
    lib.AddShapePad(s, -2 * kMm, 0, static_cast<uint16_t>(pad), 0);
    lib.AddShapePad(s, 2 * kMm, 0, static_cast<uint16_t>(pad), 0);
    // Runs after both pads are added, so the shape's rectangle is computed with both pads present.
    lib.UpdateShapeRect(s);
    return s;
  }

  // A component of "R" at (x, y) with its pads on the given nets; its number.
  int Place(const std::string& ref, int x, int y, std::vector<int> nets = {0, 0}) {
    CComponentArray& comps = *doc->m_pComponents;
    comps.SetDocument(doc.get());
    comps.AddNewWithShape(shape);
    const int c = comps.GetSize() - 1;
    comps.SetPos(c, x, y);
    comps.SetText(c, 0, ref);
    // Pins are rebuilt once before the pad nets are set and once after, so the net pin lists end
    // up matching the nets given here.
    comps.RebuildNetPins();
    for (size_t p = 0; p < nets.size(); ++p) comps.SetPadNet(c, static_cast<int>(p), nets[p]);
    comps.RebuildNetPins();
    return c;
  }

  // The mouse at a board point, as the view leaves it before a tool's event.
  void MouseAt(int x, int y) {
    // The previous cursor is saved first, so tools that use the step between cursor positions see
    // this move. Raw mouse and cursor are set equal, with no snapping.
    doc->m_ptPrevCursor = doc->m_ptCursor;
    doc->m_ptMouseRaw = doc->m_ptCursor = CPoint(x, y);
  }

  CComponentArray& Comps() { return *doc->m_pComponents; }
  std::vector<std::string> Refs() {
    std::vector<std::string> r;
    for (int i = 0; i < Comps().GetSize(); ++i) r.push_back(Comps().GetReference(i));
    return r;
  }

  std::unique_ptr<CKyraxDoc> doc;
  CShapeLibArray libs;
  ScriptedDialogs dialogs;
  std::unique_ptr<ScriptedToolView> view;
  // Both indices are filled in by the constructor; until then they are 0.
  int pad = 0;
  int shape = 0;
};

}  // namespace tooltest
