// The shape-edit document: set up from the library's current shape, written back on close.
#include "document/ShapeEdit.h"

#include <cmath>
#include <utility>

#include "core/CommandIds.h"
#include "core/GridArr.h"
#include "core/Units.h"
#include "document/KyraxDoc.h"
#include "model/DrawRecArray.h"
#include "model/PadStackArray.h"
#include "model/ShapeLib.h"
#include "nets/Net.h"
#include "nets/NetArray.h"

namespace {

constexpr unsigned kSelPointsAndPads = 0x30000201;
constexpr int kSilkTop = 21;
constexpr int kTopCopper = 1;
constexpr int kDrillLayer = 26;
constexpr int kMargin = InchToUnits(0.1);      // board beyond the shape's box
constexpr int kEmptyMargin = MmToUnits(2.5);   // board beyond an empty shape's outline
constexpr int kOutlineWidth = MmToUnits(0.2);  // an empty shape's outline pen when the library has none
constexpr int kEllipseStepDegrees = 10;

// The lines' pen for a new outline: the current one, made to exist.
int OutlinePen(CDrawRecArray& lines) {
  const int pen = std::max(lines.GetCurPen(), 1);
  while (lines.GetPenCount() <= pen) {
    if (lines.AddPenWidth(kOutlineWidth + static_cast<uint32_t>(lines.GetPenCount())) < 0) return 0;
  }
  return pen;
}

void AddOutline(CDrawRecArray& lines, bool ellipse, CPoint centre, int width, int height) {
  const int pen = OutlinePen(lines);
  const int left = centre.x - (width >> 1), top = centre.y - (height >> 1);
  const int right = left + width, bottom = top + height;
  if (!ellipse) {
    lines.StartPolyline(left, top, right, top, kSilkTop, pen, 0);
    lines.AddPoint(right, bottom, kSilkTop, pen, 0);
    lines.AddPoint(left, bottom, kSilkTop, pen, 0);
    lines.AddPoint(left, top, kSilkTop, pen, 0);
    return;
  }
  constexpr double kDegree = 3.14159265359 / 180.0;
  const double rx = width / 2.0, ry = height / 2.0;
  lines.StartPolyline(centre.x + static_cast<int>(rx), centre.y,
                      centre.x + static_cast<int>(std::cos(kEllipseStepDegrees * kDegree) * rx),
                      centre.y + static_cast<int>(std::sin(kEllipseStepDegrees * kDegree) * ry), kSilkTop, pen, 0);
  for (int a = 2 * kEllipseStepDegrees; a <= 360; a += kEllipseStepDegrees) {
    lines.AddPoint(centre.x + static_cast<int>(std::cos(a * kDegree) * rx),
                   centre.y + static_cast<int>(std::sin(a * kDegree) * ry), kSilkTop, pen, 0);
  }
}

}  // namespace

LibraryShapeEdit::LibraryShapeEdit(const ShapeEditRequest& request, std::function<void(unsigned)> sendToFrame)
    : request_(request), sendToFrame_(std::move(sendToFrame)) {}

bool LibraryShapeEdit::SetUp(CKyraxDoc& doc) {
  pending_ = false;
  CShapeLib* lib = request_.library;
  const int current = lib ? lib->GetCurrentShape() : -1;
  CShape* shape = lib ? lib->GetShape(current) : nullptr;
  if (!shape) return false;
  const auto send = [this](unsigned id) {
    if (sendToFrame_) sendToFrame_(id);
  };

  doc.m_bShapeEdit = true;
  doc.SetPadComboMode(2);

  // The library's and the shape's names are design text: they become a name here, once.
  const PathName title = PathName::FromDesignText("SHAPES - " + lib->GetName() + " - " + shape->GetName());
  doc.SetPathName(request_.libraryFolder.empty() ? title : PathName::FromDesktop(request_.libraryFolder) / title,
                  false);
  doc.SetTitle();
  doc.m_nSelFilter = kSelPointsAndPads;

  CNet& net = *doc.m_pNets->GetNet(0);
  doc.m_pNets->SetCurNet(0);
  doc.m_pLines->SetPens(lib->GetPens());
  net.SetPenTable(lib->GetPens());
  doc.m_pCacheLib->GetPadStacks() = lib->GetPadStacks();

  for (const CLineRec& rec : shape->GetOutline()) {
    if (CKyraxDoc::IsCopperLayer(rec.GetLayer())) {
      net.AddTrackPoint(rec.x, rec.y, rec.GetLayer(), rec.GetPen());
    } else {
      doc.m_pLines->AddPoint(rec.x, rec.y, rec.GetLayer(), rec.GetPen(), 1);
    }
  }
  for (const CShapePadRec& pin : shape->GetPins()) net.AddVia(pin.x, pin.y, pin.GetPadStackIndex(), pin.angle, false);

  const bool empty = shape->GetOutline().empty() && shape->GetPins().empty();
  startedEmpty_ = empty;
  CPoint offset;
  if (!empty) {
    lib->UpdateShapeRect(current);
    const CRect box = lib->GetShapeRect(current);
    doc.SetBoardRect(0, 0, box.Width() + kMargin, box.Height() + kMargin);
    offset = CPoint(kMargin / 2 - box.left, kMargin / 2 - box.top);
  } else {
    doc.SetBoardRect(0, 0, request_.width + kEmptyMargin, request_.height + kEmptyMargin);
    offset = CPoint((request_.width >> 1) + kEmptyMargin / 2, (request_.height >> 1) + kEmptyMargin / 2);
  }
  doc.m_pLines->MoveAll(offset.x, offset.y);
  doc.m_pNets->Offset(offset.x, offset.y);
  // The points came in one by one, each growing the box to its centre only: pads in one row left
  // it without height, and the view, which draws a net whose box meets the window, drew none.
  doc.m_pNets->CalcBoundingBoxes();
  doc.m_nGridOriginX = offset.x;
  doc.m_nGridOriginY = offset.y;

  CGridArr& grids = *doc.m_pGrids;
  grids.SetCurLinkedXY(true);
  doc.m_nUnits = request_.units;
  const double step = request_.units == 1 ? MmToUnitsD(0.1) : InchToUnitsD(0.01);
  for (int i = 0; i < CGridArr::kGridCount; ++i) {
    grids.SetSnap(i, true);
    grids.SetSnapStep(i, step, step);
    grids.SetDisplayStep(i, 10 * step, 10 * step);
    grids.SetDisplayMode(i, 2);
  }

  send(ID_VIEW_LEFT_PANE);
  doc.ZoomBoard();
  if (!empty) {
    doc.ZoomAll();
    doc.SetCurLayer(kSilkTop);
    doc.SetTool(ID_LINES_EDIT);
  } else {
    doc.SetCurLayer(kSilkTop);
    AddOutline(*doc.m_pLines, request_.outline != 0, offset, request_.width, request_.height);
    doc.ZoomAll();
    doc.SetCurLayer(kTopCopper);
    doc.SetTool(ID_PADS_ADD_MANUALLY);
    send(ID_SETTINGS_COMPONENT_PAD);
  }

  doc.m_pLines->OptimizeDrawing(false);
  doc.m_hMenu = CKyraxDoc::kShapeEditMenu;
  if (doc.IsHolesAlwaysVisible()) doc.SetCurLayer(kDrillLayer);
  doc.MarkSaved();
  return true;
}

bool LibraryShapeEdit::WouldWriteBack(const CKyraxDoc& doc) const {
  // Rebuilding an unchanged shape is not a no-op (pens, centring): a look leaves the library alone.
  return request_.library && (doc.IsModified() || startedEmpty_);
}

void LibraryShapeEdit::WriteBack(CKyraxDoc& doc) {
  wroteBack_ = WouldWriteBack(doc);
  if (wroteBack_) doc.WriteShapeToLibrary(*request_.library);
  if (DocFrame* frame = doc.GetMainFrame()) frame->ShapeEditEnded();
}
