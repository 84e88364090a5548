#pragma once
// The board view's one mapping between board units and screen pixels: screen point = (board point
// + scroll offset) / zoom, zoom being a whole number of units per pixel, division truncating toward
// zero. Every drawing routine and hit test converts through it, so the mapping and its answer for
// an unusable zoom live here alone.
#include <cstdint>

#include "core/Units.h"
#include "platform/Types.h"

class ScreenMap {
 public:
  constexpr ScreenMap() = default;
  // A zoom below 1 would trap or turn the picture inside out; it is raised to 1 here, once.
  constexpr ScreenMap(CPoint scroll, int zoom) : scroll_(scroll), zoom_(zoom < 1 ? 1 : zoom) {}

  // The mapping of anything that answers GetScrollOffset() and GetZoom(): the document, a view.
  template <class View>
  static ScreenMap Of(const View& view) {
    return ScreenMap(view.GetScrollOffset(), view.GetZoom());
  }

  constexpr CPoint Scroll() const { return scroll_; }
  constexpr int Zoom() const { return zoom_; }

  // Board to screen, kept in the int range. Taking int64_t lets callers pass a coordinate plus an
  // offset without overflow.
  constexpr int X(int64_t x) const { return ClampToInt32((x + scroll_.x) / zoom_); }
  constexpr int Y(int64_t y) const { return ClampToInt32((y + scroll_.y) / zoom_); }
  constexpr CPoint ToScreen(CPoint p) const { return CPoint(X(p.x), Y(p.y)); }
  // A board length (pen width, radius) in pixels.
  constexpr int Length(int64_t units) const { return ClampToInt32(units / zoom_); }

  // Screen to board: the board point at the pixel's own corner. ToScreen(ToBoard(s)) == s for
  // every pixel whose board point lies in the int range.
  constexpr int BoardX(int64_t sx) const { return ClampToInt32(sx * zoom_ - scroll_.x); }
  constexpr int BoardY(int64_t sy) const { return ClampToInt32(sy * zoom_ - scroll_.y); }
  constexpr CPoint ToBoard(CPoint s) const { return CPoint(BoardX(s.x), BoardY(s.y)); }

  friend constexpr bool operator==(const ScreenMap&, const ScreenMap&) = default;

 private:
  CPoint scroll_;
  int zoom_ = 1;
};
