#pragma once
// The design's three snap grids (default, block for component tools, text for text tools), the
// guide points that catch the cursor on the current net's pins, and their drawing.
#include <cstdint>
#include <vector>

#include "core/ScreenMap.h"
#include "platform/Types.h"

class Archive;
class DrawContext;

// What drawing the guide crosses needs of the board view.
class IGridView {
 public:
  virtual ~IGridView() = default;
  // The view's window itself, not the back buffer the board is rendered into; null when the
  // view has no window to draw on.
  virtual DrawContext* GetWindowDC() = 0;
  virtual CPoint GetScrollOffset() const = 0;  // the document's, in units
  virtual int GetZoom() const = 0;             // units per pixel
};

// Where the guide points come from: the document's current net.
class IGridGuideSource {
 public:
  virtual ~IGridGuideSource() = default;
  // Board positions of the current net's pins, in pin order.
  virtual std::vector<CPoint> GetCurNetPinPositions() const = 0;
};

// One grid; steps in units as doubles so that inch steps stay exact.
class CGrid {
 public:
  double displayStepX = 1.0;
  double displayStepY = 1.0;
  double snapStepX = 1.0;
  double snapStepY = 1.0;
  int displayMode = 0;  // 0 invisible, 1 dots, 2 lines
  int snap = 0;         // 1 when positions snap to this grid

  bool operator==(const CGrid&) const = default;
};

class CGridArr {
 public:
  static constexpr int kGridCount = 3;
  // Versions of the design file whose grid forms differ.
  // Steps are kept well inside the int range so that snapping never overflows (10 m).
  static constexpr double kMaxStep = 1e9;

  CGridArr();

  void SetDefaults();
  // Stores the current form whatever the version; reads the form of the given file version.
  void Serialize(Archive& ar, int version);
  // The three grids and both colours; not the flags, not the guide points.
  void Copy(const CGridArr& other);

  void GetDisplayStep(int i, double* x, double* y) const;
  void SetDisplayStep(int i, double x, double y);
  void GetSnapStep(int i, double* x, double* y) const;
  void SetSnapStep(int i, double x, double y);
  void GetCurSnapStep(double* x, double* y);

  int GetDisplayMode(int i) const;
  void SetDisplayMode(int i, int mode);
  int GetCurDisplayMode() const { return Cur().displayMode; }
  bool IsCurVisible() const { return GetCurDisplayMode() > 0; }
  void CycleCurDisplayMode();

  bool GetSnap(int i) const;
  void SetSnap(int i, bool on);
  bool GetCurSnap() const { return Cur().snap != 0; }
  void SetCurSnap(bool on) { SetSnap(GetCurGrid(), on); }

  int GetCurGrid() const { return flags_ & 0xF; }
  void SetCurGrid(int i);
  int GetGuideFactor() const { return (flags_ >> 4) & 0xF; }
  void SetGuideFactor(int n);
  bool GetShowGuides() const { return (flags_ & kShowGuides) != 0; }
  void SetShowGuides(bool on);
  bool GetCurLinkedXY() const;
  void SetCurLinkedXY(bool on);

  // Grid i (0..2) as stored; an index outside answers the first.
  const CGrid& GetGrid(int i) const { return grids_[i >= 0 && i < kGridCount ? i : 0]; }
  void SetGrid(int i, const CGrid& grid) {
    if (i >= 0 && i < kGridCount) grids_[i] = grid;
  }

  COLORREF GetColor1() const { return color1_; }
  void SetColor1(COLORREF c) { color1_ = c; }
  COLORREF GetColor2() const { return color2_; }
  void SetColor2(COLORREF c) { color2_ = c; }
  int32_t GetFlags() const { return flags_; }
  // The whole word: current grid, guides, linked steps. A current grid past the three is the first.
  void SetFlags(int32_t flags) { flags_ = (flags & 0xF) < kGridCount ? flags : flags & ~0xF; }

  void ClearGuides() { guides_.clear(); }
  int SetGuidesFromNet(const IGridGuideSource& doc);
  const std::vector<CPoint>& GetGuides() const { return guides_; }

  CPoint SnapPoint(int x, int y, int originX, int originY);
  // Through the view's mapping, the grid anchored at gridOrigin (units); of client only right and
  // bottom count (the width and height in pixels).
  void Draw(DrawContext& dc, const ScreenMap& map, CPoint gridOrigin, const CRect& client);
  void DrawGuides(IGridView& view) const;

 private:
  static constexpr int32_t kShowGuides = 1 << 8;
  static constexpr int kLinkedShift = 9;

  const CGrid& Cur() const { return grids_[CurIndex()]; }
  CGrid& Cur() { return grids_[CurIndex()]; }
  int CurIndex() const { return GetCurGrid() < kGridCount ? GetCurGrid() : 0; }
  int GuideArm() const;
  void DrawDots(DrawContext& dc, double sx, double sy, int originX, int originY, int width, int height,
                int zoom) const;
  void DrawLines(DrawContext& dc, double sx, double sy, int originX, int originY, int width, int height,
                 int zoom);

  CGrid grids_[kGridCount];
  int32_t flags_ = 0;
  COLORREF color1_ = RGB(255, 255, 255);
  COLORREF color2_ = RGB(128, 128, 128);
  std::vector<CPoint> guides_;
};
