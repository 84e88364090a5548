#pragma once
// A small design for the copper tools (tracks, pads, vias) driven by scripted events: a 50 mm
// board, work layer 1, a one-pin footprint with a 1.6 mm through pad, a 1 mm via with a 0.6 mm
// drill as the default via and a 1.2 mm general pad, and a view that records what the tools ask.
#include <gtest/gtest.h>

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
#include "nets/NetArray.h"

class ScriptedToolView : public ToolView {
 public:
  explicit ScriptedToolView(CKyraxDoc& doc) : doc_(doc) {}
  CKyraxDoc& GetDocument() override { return doc_; }
  void Redraw(bool rebuild) override { (rebuild ? fullRedraws : partialRedraws)++; }
  void MoveMouseToCursor() override { ++pointerMoves; }
  void SetMode(unsigned id) override {
    modes.push_back(id);
    doc_.SetTool(id);
  }
  void UpdateStatusBar() override {}
  void SaveCursorPos() override { saved_ = doc_.GetCursor(); }
  void RestoreCursorPos() override { doc_.SetCursor(saved_); }
  void AutoPan(bool) override {}
  void Report(const std::string& message) override { reports.push_back(message); }
  void SendCommand(unsigned id) override { commands.push_back(id); }
  EditDialogs* GetEditDialogs() override { return &scripted_; }

  int fullRedraws = 0;
  int partialRedraws = 0;
  int pointerMoves = 0;
  std::vector<unsigned> modes;
  std::vector<unsigned> commands;
  std::vector<std::string> reports;

  std::vector<InputRectangleData> dialogs;
  int dialogAnswer = 2;
  std::unique_ptr<InputRectangleData> answerData;

 private:
  // Create Rectangle: what it was shown, answered as the test says.
  class Dialogs : public EditDialogs {
   public:
    explicit Dialogs(ScriptedToolView& view) : view_(view) {}
    int InputRectangle(InputRectangleData& data) override {
      view_.dialogs.push_back(data);
      if (view_.answerData) data = *view_.answerData;
      return view_.dialogAnswer;
    }

   private:
    ScriptedToolView& view_;
  };

  CKyraxDoc& doc_;
  CPoint saved_;
  Dialogs scripted_{*this};
};

// A context menu recorded as the list of its ids (0 a separator).
class RecordedMenu : public ToolMenu {
 public:
  std::vector<unsigned> items{0};
  void ModifyItem(int position, unsigned id) override { items.at(static_cast<size_t>(position)) = id; }
  void AppendItem(unsigned id) override { items.push_back(id); }
};

class CopperToolTest : public DocTestBase {
 public:
  static constexpr int kMm = 100000;
  // Each track point as (x, y, layer, pen); pad points as (x, y, -padstack, 0).
  struct Pt {
    int x, y, layer, pen;
    friend bool operator==(const Pt&, const Pt&) = default;
  };

 protected:

  CopperToolTest() {
    doc = MakeDoc();
    CShapeLib& lib = *doc->m_pCacheLib;
    CPadStackArray& ps = lib.GetPadStacks();
    pinStack = ps.AddPadStack("C1.6", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8), MmToUnits(0.8), 0,
                              CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
    viaStack = ps.AddPadStack("VIA1", 1, CPadStackArray::RectFromMm(-0.5, -0.5, 0.5, 0.5), MmToUnits(0.6), 0,
                              CPadStack::kUsageVia, CPadStack::kTypeBitsTht);
    padStack = ps.AddPadStack("P1.2", 1, CPadStackArray::RectFromMm(-0.6, -0.6, 0.6, 0.6), MmToUnits(0.5), 0,
                              CPadStack::kUsageGeneral, CPadStack::kTypeBitsTht);
    ps.SetDefaultPadStack(CPadStack::kUsageVia, viaStack);
    ps.SetDefaultPadStack(CPadStack::kUsageGeneral, padStack);
    ps.UpdateLayerMasks();
    shape = lib.AddShape("PAD1").value();
    lib.AddShapePad(shape, 0, 0, static_cast<uint16_t>(pinStack), 0);
    lib.UpdateShapeRect(shape);
    doc->SetBoardRect(0, 0, 50 * kMm, 50 * kMm);
    doc->SetCurLayer(1);
    view = std::make_unique<ScriptedToolView>(*doc);
  }

  CNetArray& Nets() { return *doc->m_pNets; }
  CNet& Net(int n) { return *Nets().GetNet(n); }

  // A one-pad component at (x, y) on `net`; its number.
  int AddComponent(int x, int y, int net) {
    CComponentArray& comps = *doc->m_pComponents;
    comps.AddNewWithShape(shape);
    const int c = comps.GetSize() - 1;
    comps.SetPos(c, x, y);
    comps.SetText(c, 0, "U" + std::to_string(c + 1));
    comps.RebuildNetPins();
    comps.SetPadNet(c, 0, net);
    comps.RebuildNetPins();
    Nets().CalcBoundingBoxes();
    return c;
  }
  // A finished track of `net` along the points, with the net's pen 1.
  void AddTrack(int net, const std::vector<CPoint>& pts, int layer = 1) {
    CNet& n = Net(net);
    for (size_t i = 0; i < pts.size(); ++i) n.AddTrackPoint(pts[i].x, pts[i].y, layer, i == 0 ? 0 : 1);
    n.CalcBoundingBox(doc.get());
  }

  // The mouse moves to (x, y) (the cursor snapped there too).
  void MoveTo(int x, int y) {
    doc->m_ptPrevCursor = doc->m_ptCursor;
    doc->m_ptCursor = CPoint(x, y);
    doc->m_ptMouseRaw = CPoint(x, y);
  }
  void Tool(unsigned id) { doc->SetTool(id); }

  std::vector<Pt> Points(int net) {
    std::vector<Pt> out;
    for (const NetRec& r : Net(net).GetPoints()) {
      if (r.IsPadPoint()) out.push_back({r.x, r.y, -r.GetPadStack(), 0});
      else out.push_back({r.x, r.y, r.GetLayer(), r.GetPen()});
    }
    return out;
  }

  std::unique_ptr<CKyraxDoc> doc;
  std::unique_ptr<ScriptedToolView> view;
  int pinStack = 0, viaStack = 0, padStack = 0, shape = 0;
};

inline void PrintTo(const CopperToolTest::Pt& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ", L" << p.layer << ", pen " << p.pen << ")";
}
