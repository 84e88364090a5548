#pragma once
// Small drawings for the graphic-line tests, written as lists of vertices, and a compact text of a
// drawing to compare against: "M1,2" a move, "D3:4,5" a segment with pen 3 to (4, 5), "N6,7" a
// vertex without pen, "*" selected, "@22" a layer other than 21.
#include <random>
#include <string>
#include <vector>

#include "model/DocServices.h"
#include "model/DrawRecArray.h"
#include "platform/Text.h"

namespace drawrec_test {

constexpr int kSilk = 21;

inline CDrawRec Vtx(int x, int y, int pen, int layer = kSilk, bool selected = false) {
  CDrawRec r;
  if (pen < 0) {
    r.attr = CDrawRec::kNoPen;
  } else {
    r.SetPen(pen);
    r.SetLayer(layer);
  }
  r.x = x;
  r.y = y;
  r.SetSelected(selected);
  return r;
}
inline CDrawRec M(int x, int y, int layer = kSilk) { return Vtx(x, y, 0, layer); }
inline CDrawRec D(int x, int y, int pen = 1, int layer = kSilk) { return Vtx(x, y, pen, layer); }
inline CDrawRec N(int x, int y) { return Vtx(x, y, -1); }
inline CDrawRec Sel(CDrawRec r) {
  r.SetSelected(true);
  return r;
}

inline CDrawRecArray Make(const std::vector<CDrawRec>& recs) {
  CDrawRecArray a;
  for (const CDrawRec& r : recs) a.AddRecord(r);
  return a;
}

inline std::string Text(const CDrawRec& r) {
  std::string s;
  if (!r.HasPen()) {
    s = StrFormat("N%d,%d", r.x, r.y);
  } else if (r.GetPen() == 0) {
    s = StrFormat("M%d,%d", r.x, r.y);
  } else {
    s = StrFormat("D%d:%d,%d", r.GetPen(), r.x, r.y);
  }
  if (r.IsSelected()) s += "*";
  if (r.HasPen() && r.GetLayer() != kSilk) s += StrFormat("@%d", r.GetLayer());
  return s;
}

inline std::string Text(const std::vector<CDrawRec>& recs) {
  std::string s;
  for (const CDrawRec& r : recs) {
    if (!s.empty()) s += ' ';
    s += Text(r);
  }
  return s;
}

inline std::string Text(const CDrawRecArray& a) { return Text(a.GetRecords()); }

// Drawings full of repeated and straight points, moves, vertices without pen, copper vertices
// and selections; one in `selectOneIn` vertices is selected.
inline std::vector<CDrawRec> RandomDrawing(std::mt19937& rng, int size, int selectOneIn = 4) {
  std::uniform_int_distribution<int> coord(0, 3), kind(0, 9), layerPick(0, 9), pick(1, selectOneIn);
  const int layers[] = {21, 21, 21, 22, 27, 30, 17, 0, 5, 16};
  std::vector<CDrawRec> v;
  for (int i = 0; i < size; ++i) {
    const int k = kind(rng);
    const int pen = k == 0 ? -1 : k <= 2 ? 0 : k <= 7 ? 1 : 2;
    CDrawRec r = Vtx(coord(rng) * 1000, coord(rng) * 1000, pen, layers[layerPick(rng)], pick(rng) == 1);
    r.block = static_cast<uint16_t>(i);
    v.push_back(r);
  }
  return v;
}

// The vertex list as the clean-up and delete rules were first written, one vertex at a time: a
// removal deselects the vertex and keeps the current vertex in range. The bulk operations are
// checked against walks built on it.
struct LiteralDrawing {
  std::vector<CDrawRec> r;
  int cur = 0;
  int selB = 0;

  int Last() const { return static_cast<int>(r.size()) - 1; }
  int Pen(int n) const { return r[static_cast<size_t>(n)].GetPen(); }
  int RunStart(int n) const {
    if (n > Last()) n = Last();
    if (n < 1) return 0;
    while (n > 0 && Pen(n) > 0) --n;
    return n;
  }
  int RunEnd(int n) const {
    if (r.empty()) return -1;
    if (n >= Last()) return n;
    while (n + 1 <= Last() && Pen(n + 1) > 0) ++n;
    return n;
  }
  void Clamp() {
    if (cur > Last()) cur = Last();
    if (cur < 0) cur = 0;
  }
  void Remove(int n) {
    if (r[static_cast<size_t>(n)].IsSelected()) --selB;
    r.erase(r.begin() + n);
    Clamp();
  }
};

// Zoom, scroll offset and a colour per (set, layer) that tells both apart.
class FakeLineDoc : public LineDrawServices {
 public:
  int zoom = 10;
  CPoint scroll{100, 200};
  int GetZoom() const override { return zoom; }
  CPoint GetScrollOffset() const override { return scroll; }
  COLORREF GetLayerColor(int set, int layer) const override { return RGB(set == 0 ? 10 : 200, layer, 0); }
};

}  // namespace drawrec_test
