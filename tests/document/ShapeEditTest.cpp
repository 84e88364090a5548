// The shape-edit document: set up from a library shape (or an empty one) and written back into
// the library when it closes.
#include "DocFixture.h"
#include "ShapeOutline.h"
#include "core/Units.h"
#include "document/ShapeEdit.h"
#include "model/DrawRecArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"
#include "platform/Archive.h"
#include "platform/RasterDC.h"
#include "platform/RasterSurface.h"

namespace shape_edit_test {

class ShapeEditTest : public DocTestBase {
 protected:
  ShapeEditTest() {
    lib.GetPens() = {0, MmToUnits(0.2), MmToUnits(0.3)};
    pad = lib.GetPadStacks().AddPadStack("CIR D=1.60 H=0.80", 1, CPadStackArray::RectFromMm(-0.8, -0.8, 0.8, 0.8),
                                         MmToUnits(0.8), 0, CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  }

  // A 10 mm x 5 mm outline on the top silkscreen with two pins, centred on its origin.
  int AddShape(const std::string& name) {
    const int s = lib.AddShape(name).value();
    const int x0 = MmToUnits(-5), y0 = MmToUnits(-2.5), x1 = MmToUnits(5), y1 = MmToUnits(2.5);
    CShape& shape = *lib.GetShape(s);
    AddOutlinePolyline(shape, {CPoint(x0, y0), CPoint(x1, y0), CPoint(x1, y1), CPoint(x0, y1), CPoint(x0, y0)});
    shape.AddPad(MmToUnits(-2.54), 0, pad, 0);
    shape.AddPad(MmToUnits(2.54), 0, pad, 90000);
    lib.UpdateShapeRect(s);
    return s;
  }

  std::unique_ptr<CKyraxDoc> StartEdit(ShapeEditRequest request) {
    request.library = &lib;
    session = std::make_unique<LibraryShapeEdit>(request, [this](unsigned id) { sent.push_back(id); });
    frame.shapeEditRequest = session.get();
    auto doc = MakeDoc();
    EXPECT_TRUE(doc->OnNewDocument());
    EXPECT_FALSE(session->IsPending());
    return doc;
  }

  CShapeLib lib{"Lib"};
  int pad = -1;
  std::unique_ptr<LibraryShapeEdit> session;
  std::vector<unsigned> sent;
};

// The library's and the shape's names are design text: the editing window's name is the same name as the desktop
// writes it, an umlaut and all, beside a library folder whose name holds one too.
TEST_F(ShapeEditTest, TheEditorIsNamedAfterTheShapeAsTheDesktopWritesNames) {
  const int s = AddShape(
      "R\xFC"
      "0805");
  lib.SetCurrentShape(s);
  ShapeEditRequest request;
  request.libraryFolder = "/libs/M\xC3\xBCller";
  auto doc = StartEdit(request);
  EXPECT_EQ(doc->GetPathName().Bytes(),
            "/libs/M\xC3\xBCller/SHAPES - Lib - R\xC3\xBC"
            "0805");
  EXPECT_EQ(doc->GetDesignFileName().Bytes(),
            "SHAPES - Lib - R\xC3\xBC"
            "0805");
}

TEST_F(ShapeEditTest, AShapeGetsASmallBoardAroundItAndTheLineTool) {
  const int s = AddShape("DIP2");
  lib.SetCurrentShape(s);
  const CRect box = lib.GetShapeRect(s);
  ShapeEditRequest request;
  request.libraryFolder = "/libs";
  auto doc = StartEdit(request);

  EXPECT_TRUE(doc->m_bShapeEdit);
  EXPECT_EQ(doc->m_nPadComboMode, 2);
  EXPECT_EQ(doc->GetDefaultMenu(), CKyraxDoc::kShapeEditMenu);
  EXPECT_EQ(doc->GetPathName().Bytes(), "/libs/SHAPES - Lib - DIP2");
  EXPECT_EQ(doc->m_nSelFilter, 0x30000201u);
  EXPECT_EQ(doc->GetBoardWidth(), box.Width() + InchToUnits(0.1));
  EXPECT_EQ(doc->GetBoardHeight(), box.Height() + InchToUnits(0.1));
  // The shape's box starts 0.05 inch from the corner; the grid origin is the shape's origin.
  const CPoint offset(InchToUnits(0.05) - box.left, InchToUnits(0.05) - box.top);
  EXPECT_EQ(doc->GetGridOrigin(), offset);
  EXPECT_EQ(doc->m_pLines->GetPoint(0), CPoint(MmToUnits(-5) + offset.x, MmToUnits(-2.5) + offset.y));
  EXPECT_EQ(doc->m_pLines->GetLayer(0), 21);
  const CNet& net0 = *doc->m_pNets->GetNet(0);
  ASSERT_EQ(net0.GetPointCount(), 2);
  EXPECT_EQ(net0.GetPointPos(1), CPoint(MmToUnits(2.54) + offset.x, offset.y));
  EXPECT_EQ(net0.GetPointPadStack(1), pad);
  EXPECT_EQ(net0.GetPointRotation(1), 90000);
  EXPECT_EQ(doc->GetTool(), static_cast<unsigned>(ID_LINES_EDIT));
  EXPECT_EQ(doc->GetCurLayer(), 21);
  EXPECT_EQ(doc->m_nUnits, 1);
  double x = 0, y = 0;
  doc->m_pGrids->GetSnapStep(0, &x, &y);
  EXPECT_EQ(x, MmToUnitsD(0.1));
  EXPECT_EQ(sent, std::vector<unsigned>{ID_VIEW_LEFT_PANE});
  EXPECT_FALSE(doc->IsModified());
}

// The shape's pins lie in one row: the picture of its window has every pad, not only their numbers.
TEST_F(ShapeEditTest, PadsInOneRowAreInThePictureOfTheShapesWindow) {
  lib.SetCurrentShape(AddShape("DIP2"));
  auto doc = StartEdit(ShapeEditRequest{});
  doc->m_nClientWidth = 400;
  doc->m_nClientHeight = 300;
  doc->ZoomAll();
  RasterSurface surface(doc->m_nClientWidth, doc->m_nClientHeight, 0);
  RasterDC dc(surface);
  doc->Draw(dc);
  const CNet& net0 = *doc->m_pNets->GetNet(0);
  ASSERT_EQ(net0.GetPointCount(), 2);
  for (int i = 0; i < net0.GetPointCount(); ++i) {
    const CPoint at = doc->BoardToPixel(net0.GetPointPos(i));
    // Beside the hole, within the copper ring.
    const CPoint ring(at.x + MmToUnits(0.6) / doc->m_nZoom, at.y);
    EXPECT_EQ(surface.Pixel(ring.x, ring.y), doc->GetLayerColor(0, 1)) << "pad " << i;
  }
}

TEST_F(ShapeEditTest, AnEmptyShapeStartsWithItsOutlineAndThePadTool) {
  struct Case {
    int outline;
    int units;
  };
  for (Case c : {Case{0, 1}, Case{1, 0}}) {
    const int s = lib.AddShape(c.outline ? "EMPTY_E" : "EMPTY_R").value();
    lib.SetCurrentShape(s);
    sent.clear();
    ShapeEditRequest request;
    request.outline = c.outline;
    request.units = c.units;
    request.width = MmToUnits(10);
    request.height = MmToUnits(6);
    auto doc = StartEdit(request);

    EXPECT_EQ(doc->GetBoardWidth(), MmToUnits(12.5));
    EXPECT_EQ(doc->GetBoardHeight(), MmToUnits(8.5));
    const CPoint origin(MmToUnits(5) + MmToUnits(1.25), MmToUnits(3) + MmToUnits(1.25));
    EXPECT_EQ(doc->GetGridOrigin(), origin);
    EXPECT_EQ(doc->GetTool(), static_cast<unsigned>(ID_PADS_ADD_MANUALLY));
    EXPECT_EQ(doc->GetCurLayer(), 1);
    EXPECT_EQ(sent, (std::vector<unsigned>{ID_VIEW_LEFT_PANE, ID_SETTINGS_COMPONENT_PAD}));
    double x = 0, y = 0;
    doc->m_pGrids->GetSnapStep(0, &x, &y);
    EXPECT_EQ(x, c.units == 1 ? MmToUnitsD(0.1) : InchToUnitsD(0.01));
    // The outline on the top silkscreen spans W x H about the grid origin.
    const CDrawRecArray& lines = *doc->m_pLines;
    ASSERT_GE(lines.GetSize(), 5);
    int left = INT32_MAX, right = INT32_MIN, top = INT32_MAX, bottom = INT32_MIN;
    for (int i = 0; i < lines.GetSize(); ++i) {
      EXPECT_EQ(lines.GetLayer(i), 21);
      left = std::min(left, lines.GetPoint(i).x);
      right = std::max(right, lines.GetPoint(i).x);
      top = std::min(top, lines.GetPoint(i).y);
      bottom = std::max(bottom, lines.GetPoint(i).y);
    }
    EXPECT_NEAR(right - left, MmToUnits(10), 2) << c.outline;
    EXPECT_NEAR(bottom - top, MmToUnits(6), 2) << c.outline;
    EXPECT_NEAR((left + right) / 2, origin.x, 2) << c.outline;
    EXPECT_EQ(lines.GetSize() == 5, c.outline == 0);
  }
}

TEST_F(ShapeEditTest, ClosingWritesTheShapeBackWithCopperPensFromTheLibrary) {
  const int s = AddShape("DIP2");
  lib.SetCurrentShape(s);
  const CShape original = *lib.GetShape(s);
  auto doc = StartEdit({});

  // A copper track drawn with a width the library has no pen for.
  CNet& net0 = *doc->m_pNets->GetNet(0);
  const int pen = net0.FindOrAddPen(MmToUnits(0.45));
  net0.AddTrackPoint(MmToUnits(1), MmToUnits(1), 1, 0);
  net0.AddTrackPoint(MmToUnits(3), MmToUnits(1), 1, pen);
  doc->SetModified();
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_TRUE(shell.messages.empty());
  doc->OnCloseDocument();

  EXPECT_EQ(frame.shapeEditEnded, 1);
  const CShape& back = *lib.GetShape(s);
  EXPECT_EQ(back.GetName(), "DIP2");
  ASSERT_EQ(back.GetPinCount(), 2);
  ASSERT_EQ(back.GetLineCount(), original.GetLineCount() + 2);
  const CLineRec& drawn = back.GetOutline().back();
  EXPECT_EQ(drawn.GetLayer(), 1);
  ASSERT_GT(drawn.GetPen(), 0);
  EXPECT_EQ(lib.GetPenWidth(drawn.GetPen()), static_cast<uint32_t>(MmToUnits(0.45)));
  EXPECT_EQ(back.GetOutline()[back.GetLineCount() - 2].GetPen(), 0);
  // The shape's own geometry came back where it was, the pins relative to the outline.
  EXPECT_EQ(back.GetPadPos(1).x - back.GetOutline()[0].x, original.GetPadPos(1).x - original.GetOutline()[0].x);
  EXPECT_EQ(back.GetPadAngle(1), 90000);
}

// The close writes the shape into the library copy only when there is something to give back: a change
// since the last Save, or the first outline of an empty shape. An unchanged shape leaves the whole copy,
// pens and padstacks included, byte for byte as it was.
TEST_F(ShapeEditTest, OnlyAChangedOrNewShapeIsWrittenBack) {
  struct Case {
    const char* name;
    bool empty;
    bool change;
    bool written;
  };
  for (const Case& c : {Case{"unchanged", false, false, false}, Case{"changed", false, true, true},
                        Case{"new and empty", true, false, true}}) {
    SCOPED_TRACE(c.name);
    const int s = c.empty ? lib.AddShape(c.name).value() : AddShape(c.name);
    lib.SetCurrentShape(s);
    auto image = [this] {
      Archive ar = Archive::ForStoring();
      lib.Serialize(ar);
      return ar.TakeBytes();
    };
    const std::vector<uint8_t> before = image();
    auto doc = StartEdit({});
    if (c.change) {
      doc->m_pLines->StartPolyline(0, 0, MmToUnits(1), MmToUnits(1), 21, 1, 1);
      doc->SetModified();
    }
    doc->OnCloseDocument();
    EXPECT_EQ(frame.shapeEditEnded, 1);
    frame.shapeEditEnded = 0;
    EXPECT_EQ(session->WroteBack(), c.written);
    EXPECT_EQ(image() != before, c.written);
  }
}

// View switches while a shape is edited change nothing of the shape: closing writes nothing back.
TEST_F(ShapeEditTest, AViewSwitchIsNoChangeOfTheShape) {
  struct Case {
    const char* what;
    void (*flip)(CKyraxDoc&);
  };
  for (const Case c : {Case{"45 degrees", [](CKyraxDoc& d) { d.m_bPenstyle45 = !d.m_bPenstyle45; }},
                       Case{"transparent", [](CKyraxDoc& d) { d.OnToggleTransparentColors(); }},
                       Case{"filter", [](CKyraxDoc& d) { d.ToggleSelFilter(0x1000); }}}) {
    SCOPED_TRACE(c.what);
    lib.SetCurrentShape(AddShape(c.what));
    Archive a = Archive::ForStoring();
    lib.Serialize(a);
    const std::vector<uint8_t> before = a.TakeBytes();
    auto doc = StartEdit({});
    doc->RunAsUndoStep([&] { c.flip(*doc); });
    doc->SettleUndo();
    EXPECT_FALSE(doc->IsModified());
    doc->OnCloseDocument();
    EXPECT_FALSE(session->WroteBack());
    Archive b = Archive::ForStoring();
    lib.Serialize(b);
    EXPECT_TRUE(b.TakeBytes() == before) << "the library changed";
  }
}

TEST_F(ShapeEditTest, ALibraryWithoutThatShapeGivesNoDocument) {
  lib.SetCurrentShape(-1);
  ShapeEditRequest request;
  request.library = &lib;
  LibraryShapeEdit edit(request, {});
  frame.shapeEditRequest = &edit;
  EXPECT_FALSE(MakeDoc()->OnNewDocument());
}

}  // namespace shape_edit_test
