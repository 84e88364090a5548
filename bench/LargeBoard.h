#pragma once
// The large board of the benchmarks, as dense as a real one: 300 x 250 mm, 4 copper layers, about
// 3000 nets on about 8000 pads, 60,000 track segments and 6300 vias.
//
// Parts of several kinds are placed at 0, 45, 90 degrees and at any angle, a quarter of them on the
// bottom side (mirrored): chip resistors (rectangles), SOT-23 (rectangles), SO-8 (rectangles),
// SO-14 with oval pads off their centre, diodes with round pads off their centre, LEDs with pads
// turned 45 degrees, QFP-32 (rectangles, two sides turned 90 degrees), DIP-14 through-hole (round,
// square pin 1) and 2 x 5 headers with octagon pads. Most ICs have a GND and a VCC pin, many chip
// resistors sit between GND or VCC and a signal, the rest of the pins form signal nets of 2 to 5
// pins, mostly between neighbouring parts, some across the board.
//
// Copper is placed by a small router that checks every piece against what is already there (pads
// and vias as enclosing capsules, so it errs on the safe side): a surface pin fans out with a stub
// at any angle to a via, the connections run on the inner layers 3 and 4 (straight, with one or
// two bends anywhere, else a maze path on a 0.25 mm grid pulled straight wherever it can, so at
// any angle; or over a via to the other inner layer) in pieces of at most 0.92 mm, short ones also
// directly on the outer layer of their pins. A connection that finds no room stays a ratsnest line,
// as on a board still being routed. GND is a plane on both outer layers (Board::planes; the caller
// makes the planes, so a bench that does not need the fill leaves them out), joined to its pads by
// thermal reliefs and stitched by vias. The design-rule test finds nothing on it.
//
// The board in progress (Make with inProgress) is the same board part-way through routing: two in
// five of the longer track runs (four points and more) are cut open, which leaves both pieces
// ending nowhere. In most cuts a via that goes nowhere ends the first piece or starts the second
// (the via, then the track from it, as routing by hand records them), on one of the last points of
// the piece where it has room; in some the first piece runs on into the copper of another net
// nearby (a track, via or pad of that net, or a pin of no net, on the same layer).
//
// Everything follows from fixed seeds: each run builds the same board.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/Placement.h"
#include "model/LayerArray.h"
#include "model/Pad.h"
#include "model/PadStackArray.h"
#include "nets/NetArray.h"

namespace large_board {

constexpr int kMm = 100000;
constexpr int kBoardWidth = 300 * kMm;
constexpr int kBoardHeight = 250 * kMm;
constexpr int kClearance = 20000;  // every net's minimum space (the default 0.2 mm)
constexpr int kSignalWidth = 20000;
constexpr int kPowerWidth = 40000;
constexpr int kViaDiameter = 60000;
constexpr int kPiece = 92000;  // longest track segment

// A pad of a footprint, in the footprint's own coordinates.
struct PadDef {
  int x = 0;
  int y = 0;
  int padStack = 0;
  int angle = 0;  // thousandths of a degree, added to the part's rotation
};

struct Footprint {
  std::string name;
  std::vector<PadDef> pads;
};

// A placed part: its footprint turned by angle (0 <= angle < 360000), mirrored onto the bottom.
struct Part {
  int footprint = 0;
  CPoint pos;
  int angle = 0;
  bool mirrored = false;
  std::string reference;
};

// A pin as the component list registers it: the part's placement applied to the footprint pad,
// the part's rotation plus the pad's angle.
struct Pin {
  int component = 0;
  int pad = 0;
  int x = 0;
  int y = 0;
  int padStack = 0;
  int rotation = 0;
  bool mirrored = false;
  int net = 0;
};

// A full-board plane of the net on the layer.
struct Plane {
  int layer = 0;
  int net = 0;
  std::string netName;
};

struct Board {
  std::vector<Footprint> footprints;
  std::vector<Part> parts;
  std::vector<Pin> pins;  // part by part, each part's pads in footprint order
  std::vector<Plane> planes;
  int gnd = 0;
  int vcc = 0;
  int connections = 0;  // pin to pin connections asked for
  int routed = 0;       // of which routed
  int segments = 0;
  int vias = 0;
  // The board in progress only.
  int cutRuns = 0;           // track runs cut open
  int danglingVias = 0;      // vias put at the open end of a cut run
  int intoOtherNets = 0;     // cut runs led on into another net's copper
};

struct Counts {
  int points = 0;
  int pins = 0;
  int routed = 0;
  int64_t pairs = 0;  // net pairs whose boxes meet within the clearance
};

namespace detail {

struct Vec {
  double x = 0;
  double y = 0;
};

inline double SegmentPointDist2(Vec a, Vec b, Vec p) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
  return ex * ex + ey * ey;
}

inline double Cross(Vec o, Vec a, Vec b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Distance between two segments (0 when they cross).
inline double SegmentDist(Vec a1, Vec a2, Vec b1, Vec b2) {
  const double d1 = Cross(a1, a2, b1), d2 = Cross(a1, a2, b2), d3 = Cross(b1, b2, a1), d4 = Cross(b1, b2, a2);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0;
  const double m = std::min(std::min(SegmentPointDist2(a1, a2, b1), SegmentPointDist2(a1, a2, b2)),
                            std::min(SegmentPointDist2(b1, b2, a1), SegmentPointDist2(b1, b2, a2)));
  return std::sqrt(m);
}

// Copper as a capsule (a segment with a radius) on a set of layers (bit 0 = layer 1).
struct Capsule {
  Vec a;
  Vec b;
  double r = 0;
  int net = 0;
  unsigned layers = 0;
};

// The copper placed so far, in buckets of 2 mm. Every capsule is filed under its box grown by its
// radius and the largest gap ever asked for, so a query needs to look only under its own box.
class Space {
 public:
  static constexpr int kCell = 200000;
  static constexpr double kHalo = 130000;

  Space() : m_cols(kBoardWidth / kCell + 1), m_rows(kBoardHeight / kCell + 1), m_cells(static_cast<size_t>(m_cols) * m_rows) {}

  void Add(const Capsule& c) {
    const int id = static_cast<int>(m_items.size());
    m_items.push_back(c);
    m_stamp.push_back(0);
    ForCells(c, c.r + kHalo, [&](std::vector<int>& cell) {
      cell.push_back(id);
      return true;
    });
  }

  // Whether c keeps the gap to every capsule of another net on a common layer.
  bool Free(const Capsule& c, double gap) {
    ++m_query;
    return ForCells(c, c.r, [&](std::vector<int>& cell) {
      for (int id : cell) {
        if (m_stamp[static_cast<size_t>(id)] == m_query) continue;
        m_stamp[static_cast<size_t>(id)] = m_query;
        const Capsule& o = m_items[static_cast<size_t>(id)];
        if (o.net == c.net || (o.layers & c.layers) == 0) continue;
        if (SegmentDist(c.a, c.b, o.a, o.b) < c.r + o.r + gap) return false;
      }
      return true;
    });
  }

 private:
  template <class F>
  bool ForCells(const Capsule& c, double grow, F&& f) {
    const auto cell = [](double v, int limit) { return std::clamp(static_cast<int>(std::floor(v / kCell)), 0, limit - 1); };
    const int x0 = cell(std::min(c.a.x, c.b.x) - grow, m_cols), x1 = cell(std::max(c.a.x, c.b.x) + grow, m_cols);
    const int y0 = cell(std::min(c.a.y, c.b.y) - grow, m_rows), y1 = cell(std::max(c.a.y, c.b.y) + grow, m_rows);
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        if (!f(m_cells[static_cast<size_t>(y) * m_cols + x])) return false;
      }
    }
    return true;
  }

  int m_cols;
  int m_rows;
  std::vector<std::vector<int>> m_cells;
  std::vector<Capsule> m_items;
  std::vector<uint32_t> m_stamp;
  uint32_t m_query = 0;

 public:
  // The point nearest to p on the centre line of copper of another net (or a pin of no net) on one
  // of the layers, within `within` of p; false when there is none.
  bool NearestOtherNet(Vec p, unsigned layers, int net, double within, Vec& at) {
    ++m_query;
    double best = within * within;
    bool found = false;
    const Capsule probe{p, p, within, net, layers};
    ForCells(probe, within, [&](std::vector<int>& cell) {
      for (int id : cell) {
        if (m_stamp[static_cast<size_t>(id)] == m_query) continue;
        m_stamp[static_cast<size_t>(id)] = m_query;
        const Capsule& o = m_items[static_cast<size_t>(id)];
        if (o.net == net || (o.layers & layers) == 0) continue;
        const double dx = o.b.x - o.a.x, dy = o.b.y - o.a.y;
        const double len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(((p.x - o.a.x) * dx + (p.y - o.a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        const Vec q{o.a.x + t * dx, o.a.y + t * dy};
        const double d2 = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        if (d2 < best) {
          best = d2;
          at = q;
          found = true;
        }
      }
      return true;
    });
    return found;
  }
};

constexpr double kGap = kClearance + 2000;  // a little more than the rule, for rounding
constexpr double kPlaceGap = 120000;         // between the pads of two parts: room for stubs and vias
constexpr unsigned kAllLayers = 15;

inline Vec ToVec(CPoint p) { return Vec{static_cast<double>(p.x), static_cast<double>(p.y)}; }

// The inner layers as a grid of 0.25 mm for the maze search: each cell knows which net's copper
// comes too close to a track centred there (none, one, or several). A path found on it is checked
// exactly before it is used.
class Maze {
 public:
  static constexpr int kPitch = 25000;
  static constexpr int kNone = INT32_MIN;
  static constexpr int kMany = INT32_MIN + 1;
  static constexpr double kReach = kSignalWidth / 2.0 + kGap + kPitch * 0.7072;

  Maze() : m_cols(kBoardWidth / kPitch + 1), m_rows(kBoardHeight / kPitch + 1) {
    for (auto& l : m_cells) l.assign(static_cast<size_t>(m_cols) * m_rows, kNone);
  }

  void Add(const Capsule& c) {
    for (int l = 0; l < 2; ++l) {
      if ((c.layers & (4u << l)) == 0) continue;
      const double reach = c.r + kReach;
      const int x0 = std::max(0, static_cast<int>(std::floor((std::min(c.a.x, c.b.x) - reach) / kPitch)));
      const int x1 = std::min(m_cols - 1, static_cast<int>(std::ceil((std::max(c.a.x, c.b.x) + reach) / kPitch)));
      const int y0 = std::max(0, static_cast<int>(std::floor((std::min(c.a.y, c.b.y) - reach) / kPitch)));
      const int y1 = std::min(m_rows - 1, static_cast<int>(std::ceil((std::max(c.a.y, c.b.y) + reach) / kPitch)));
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          if (SegmentPointDist2(c.a, c.b, Vec{double(x) * kPitch, double(y) * kPitch}) >= reach * reach) continue;
          int& v = m_cells[l][static_cast<size_t>(y) * m_cols + x];
          v = v == kNone ? c.net : v == c.net ? v : kMany;
        }
      }
    }
  }

  // Corner points of a shortest octilinear path of open cells from near a to near b on layer 3 or
  // 4, a and b included; empty when there is none within the search window.
  std::vector<CPoint> Find(CPoint a, CPoint b, int layer, int net) {
    const std::vector<int>& cells = m_cells[layer - 3];
    const int margin = 40;  // 10 mm
    const int wx0 = std::max(0, std::min(a.x, b.x) / kPitch - margin), wy0 = std::max(0, std::min(a.y, b.y) / kPitch - margin);
    const int wx1 = std::min(m_cols - 1, std::max(a.x, b.x) / kPitch + margin), wy1 = std::min(m_rows - 1, std::max(a.y, b.y) / kPitch + margin);
    const int w = wx1 - wx0 + 1, h = wy1 - wy0 + 1;
    m_cost.assign(static_cast<size_t>(w) * h, 1e30f);
    m_from.assign(static_cast<size_t>(w) * h, -1);
    m_goal.assign(static_cast<size_t>(w) * h, 0);
    const auto open = [&](int x, int y) {
      const int v = cells[static_cast<size_t>(y) * m_cols + x];
      return v == kNone || v == net;
    };
    const auto near = [&](CPoint p, auto&& f) {
      const int cx = static_cast<int>(std::lround(double(p.x) / kPitch)), cy = static_cast<int>(std::lround(double(p.y) / kPitch));
      for (int y = cy - 3; y <= cy + 3; ++y) {
        for (int x = cx - 3; x <= cx + 3; ++x) {
          if (x < wx0 || x > wx1 || y < wy0 || y > wy1 || !open(x, y)) continue;
          f(x, y, std::hypot(double(x) * kPitch - p.x, double(y) * kPitch - p.y) / kPitch);
        }
      }
    };
    const auto octile = [&](int x, int y) {
      const double dx = std::abs(double(x) * kPitch - b.x) / kPitch, dy = std::abs(double(y) * kPitch - b.y) / kPitch;
      return static_cast<float>(std::max(dx, dy) + 0.4142 * std::min(dx, dy));
    };
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    near(a, [&](int x, int y, double d) {
      const size_t i = static_cast<size_t>(y - wy0) * w + (x - wx0);
      m_cost[i] = static_cast<float>(d);
      queue.emplace(static_cast<float>(d) + octile(x, y), static_cast<int>(i));
    });
    near(b, [&](int x, int y, double) { m_goal[static_cast<size_t>(y - wy0) * w + (x - wx0)] = 1; });
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int kDy[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    int found = -1;
    while (!queue.empty()) {
      const auto [f, i] = queue.top();
      queue.pop();
      const int x = i % w + wx0, y = i / w + wy0;
      if (f > m_cost[static_cast<size_t>(i)] + octile(x, y) + 1e-3f) continue;
      if (m_goal[static_cast<size_t>(i)]) {
        found = i;
        break;
      }
      for (int k = 0; k < 8; ++k) {
        const int nx = x + kDx[k], ny = y + kDy[k];
        if (nx < wx0 || nx > wx1 || ny < wy0 || ny > wy1 || !open(nx, ny)) continue;
        const size_t j = static_cast<size_t>(ny - wy0) * w + (nx - wx0);
        const float c = m_cost[static_cast<size_t>(i)] + (k < 4 ? 1.0f : 1.4142f);
        if (c >= m_cost[j]) continue;
        m_cost[j] = c;
        m_from[j] = i;
        queue.emplace(c + octile(nx, ny), static_cast<int>(j));
      }
    }
    if (found < 0) return {};
    std::vector<CPoint> cellsOnPath;
    for (int i = found; i >= 0; i = m_from[static_cast<size_t>(i)]) {
      cellsOnPath.emplace_back((i % w + wx0) * kPitch, (i / w + wy0) * kPitch);
    }
    std::reverse(cellsOnPath.begin(), cellsOnPath.end());
    std::vector<CPoint> path{a};
    for (size_t k = 0; k < cellsOnPath.size(); ++k) {
      // Corners only.
      if (k > 0 && k + 1 < cellsOnPath.size()) {
        const CPoint p = cellsOnPath[k - 1], q = cellsOnPath[k], r = cellsOnPath[k + 1];
        if (q.x - p.x == r.x - q.x && q.y - p.y == r.y - q.y) continue;
      }
      path.push_back(cellsOnPath[k]);
    }
    path.push_back(b);
    return path;
  }

 private:
  int m_cols;
  int m_rows;
  std::vector<int> m_cells[2];
  std::vector<float> m_cost;
  std::vector<int> m_from;
  std::vector<uint8_t> m_goal;
};


class Generator {
 public:
  Generator(CPadStackArray& padStacks, CNetArray& nets, Board& board) : m_padStacks(padStacks), m_nets(nets), m_board(board) {}

  void Run() {
    MakeFootprints();
    Place();
    AssignNets();
    Route();
  }

  // Cuts the routed board open as described at the top, with a seed of its own, so the finished
  // board stays as it is.
  void Unfinish() {
    std::mt19937 rng{20261213};
    for (int n = 1; n < m_nets.GetSize(); ++n) {
      if (n == m_board.gnd) continue;
      CNet& net = *m_nets.GetNet(n);
      const std::vector<NetRec> old = net.GetPoints();
      net.RemoveAll();
      size_t k = 0;
      while (k < old.size()) {
        if (old[k].IsPadPoint()) {
          net.AppendPointRec(old[k++]);
          continue;
        }
        size_t last = k;
        while (last + 1 < old.size() && old[last + 1].IsTrackPoint() && old[last + 1].GetPen() >= 1) ++last;
        // Fan-out stubs (two points) stay; a third of the longer runs are cut.
        if (last - k < 3 || rng() % 100 >= 40) {
          for (; k <= last; ++k) net.AppendPointRec(old[k]);
          continue;
        }
        // The first piece keeps k..i, the second j..last; the points between go. A via that goes
        // nowhere sits on the first of the last few points of a piece where it has room.
        size_t i = k + 1 + rng() % (last - k - 2);
        size_t j = std::min(last - 1, i + 1 + rng() % 4);
        ++m_board.cutRuns;
        const unsigned kind = rng() % 100;
        const int layer = old[i].GetLayer();
        const auto viaFree = [&](const NetRec& at) {
          const Capsule via{Vec{double(at.x), double(at.y)}, Vec{double(at.x), double(at.y)}, kViaDiameter / 2.0, n, kAllLayers};
          if (!m_space.Free(via, kGap)) return false;
          Put(via);
          return true;
        };
        bool endVia = false, startVia = false;
        if (kind < 45) {
          for (size_t m = i; m > k && m + 16 > i && !endVia; --m) {
            if (viaFree(old[m])) i = m, endVia = true;
          }
        } else if (kind < 85) {
          for (size_t m = j; m < last && m < j + 16 && !startVia; ++m) {
            if (viaFree(old[m])) j = m, startVia = true;
          }
        }
        for (size_t m = k; m <= i; ++m) net.AppendPointRec(old[m]);
        Vec into;
        if (endVia) {
          // The first piece ends on a via that goes nowhere.
          net.AddVia(old[i].x, old[i].y, m_via, 0, false);
          ++m_board.danglingVias;
        } else if (startVia) {
          // The second piece starts from a via that goes nowhere on its other side.
          net.AddVia(old[j].x, old[j].y, m_via, 0, false);
          ++m_board.danglingVias;
          for (size_t m = j + 1; m <= last; ++m) net.AppendPointRec(old[m]);
          k = last + 1;
          continue;
        } else if (kind >= 85 &&
                   m_space.NearestOtherNet(Vec{double(old[i].x), double(old[i].y)}, 1u << (layer - 1), n, 200000, into)) {
          // The first piece runs on into another net's copper.
          NetRec end = old[i];
          end.x = static_cast<int>(std::lround(into.x));
          end.y = static_cast<int>(std::lround(into.y));
          net.AppendPointRec(end);
          ++m_board.intoOtherNets;
        }
        NetRec start = old[j];
        start.SetPenField(0);
        net.AppendPointRec(start);
        for (size_t m = j + 1; m <= last; ++m) net.AppendPointRec(old[m]);
        k = last + 1;
      }
    }
  }

 private:
  enum Kind { kChip, kSot, kSo8, kSo14, kDiode, kLed, kQfp, kDip, kHeader, kKinds };

  // --- Footprints ---
  int Smd(const std::string& name, int kind, int l, int t, int r, int b) {
    return m_padStacks.AddPadStack(name, kind, l, t, r, b, 0, 1, CPadStack::kUsageShape, CPadStack::kTypeBitsSmt);
  }
  int Tht(const std::string& name, int kind, int half, int hole) {
    return m_padStacks.AddPadStack(name, kind, -half, -half, half, half, hole, 0, CPadStack::kUsageShape, CPadStack::kTypeBitsTht);
  }

  void MakeFootprints() {
    m_via = m_padStacks.AddPadStack("VIA", PAD_ROUND, -kViaDiameter / 2, -kViaDiameter / 2, kViaDiameter / 2, kViaDiameter / 2,
                                    20000, 0, CPadStack::kUsageVia, CPadStack::kTypeBitsTht);
    const int chip = Smd("CHIP", PAD_RECTANGLE, -40000, -45000, 40000, 45000);
    const int sot = Smd("SOT", PAD_RECTANGLE, -30000, -35000, 30000, 35000);
    const int so = Smd("SO", PAD_RECTANGLE, -30000, -75000, 30000, 75000);
    const int oval = Smd("OVALOFF", PAD_OVAL, -30000, -40000, 30000, 120000);  // reaches outward of its pin
    const int round = Smd("ROUNDOFF", PAD_ROUND, -45000, -15000, 45000, 75000);
    const int led = Smd("LED", PAD_OCTAGON_W, -35000, -60000, 35000, 60000);
    const int qfp = Smd("QFP", PAD_RECTANGLE, -22500, -75000, 22500, 75000);
    const int dip = Tht("DIP", PAD_ROUND, 80000, 80000);
    const int dip1 = Tht("DIP1", PAD_SQUARE, 80000, 80000);
    const int hdr = Tht("HDR", PAD_OCTAGON, 85000, 100000);

    m_fp.assign(kKinds, 0);
    auto add = [&](Kind k, const std::string& name, std::vector<PadDef> pads) {
      m_fp[k] = static_cast<int>(m_board.footprints.size());
      m_board.footprints.push_back(Footprint{name, std::move(pads)});
    };
    add(kChip, "R0603", {{-75000, 0, chip, 0}, {75000, 0, chip, 0}});
    add(kSot, "SOT23", {{-95000, 100000, sot, 0}, {95000, 100000, sot, 0}, {0, -100000, sot, 0}});
    std::vector<PadDef> so8, so14, qfp32, dip14, hdr10;
    for (int i = 0; i < 4; ++i) so8.push_back({-190500 + i * 127000, 270000, so, 0});
    for (int i = 0; i < 4; ++i) so8.push_back({190500 - i * 127000, -270000, so, 0});
    add(kSo8, "SO8", so8);
    for (int i = 0; i < 7; ++i) so14.push_back({-381000 + i * 127000, 240000, oval, 0});
    for (int i = 0; i < 7; ++i) so14.push_back({381000 - i * 127000, -240000, oval, 180000});
    add(kSo14, "SO14", so14);
    add(kDiode, "SOD", {{0, 100000, round, 0}, {0, -100000, round, 180000}});
    add(kLed, "LED4", {{-90000, -90000, led, 45000}, {90000, -90000, led, 315000}, {90000, 90000, led, 45000}, {-90000, 90000, led, 315000}});
    for (int side = 0; side < 4; ++side) {
      for (int i = 0; i < 8; ++i) {
        const int along = -280000 + i * 80000, across = 440000;
        const int x[4] = {along, across, -along, -across};
        const int y[4] = {across, -along, -across, along};
        qfp32.push_back({x[side], y[side], qfp, side % 2 ? 90000 : 0});
      }
    }
    add(kQfp, "QFP32", qfp32);
    for (int i = 0; i < 7; ++i) dip14.push_back({-381000, -762000 + i * 254000, i == 0 ? dip1 : dip, 0});
    for (int i = 0; i < 7; ++i) dip14.push_back({381000, 762000 - i * 254000, dip, 0});
    add(kDip, "DIP14", dip14);
    for (int i = 0; i < 10; ++i) hdr10.push_back({(i % 2) * 254000 - 127000, (i / 2) * 254000 - 508000, hdr, 0});
    add(kHeader, "HDR2X5", hdr10);
  }

  // --- Geometry of pads ---
  // The capsule that encloses the pad of a pin (slot 1's shape; through-hole pads on every layer).
  Capsule PadCapsule(const Pin& p, int net) const {
    const CPadStack& ps = *m_padStacks.GetPadStack(p.padStack);
    const CPad& pad = ps.GetSlot(1);
    const CRect& r = pad.GetRect();
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const bool curved = pad.GetShapeKind() == PAD_ROUND || pad.GetShapeKind() == PAD_OVAL;
    const int s = std::min(w, h);
    const double radius = curved ? s / 2.0 : s / 2.0 * 1.4143;
    CPoint a = w >= h ? CPoint(cx - (w - h) / 2, cy) : CPoint(cx, cy - (h - w) / 2);
    CPoint b = w >= h ? CPoint(cx + (w - h) / 2, cy) : CPoint(cx, cy + (h - w) / 2);
    // A round pad off its pin reaches to the pin too: some code reads it about the pin.
    if (w == h && (cx != 0 || cy != 0)) a = CPoint(0, 0);
    const Placement place{CPoint(p.x, p.y), p.rotation, p.mirrored};
    Capsule c{ToVec(place.Apply(a)), ToVec(place.Apply(b)), radius + 1000, net, PinLayers(p)};
    return c;
  }
  unsigned PinLayers(const Pin& p) const {
    const CPadStack& ps = *m_padStacks.GetPadStack(p.padStack);
    if (ps.GetHoleSize() > 0) return kAllLayers;
    return p.mirrored ? 2u : 1u;
  }
  double PadReach(const Pin& p) const {
    const CRect& r = m_padStacks.GetPadStack(p.padStack)->GetSlot(1).GetRect();
    return std::max({std::abs(r.left), std::abs(r.right), std::abs(r.top), std::abs(r.bottom)}) * 1.4143;
  }

  // --- Placement ---
  std::vector<Pin> PinsOf(int fp, CPoint pos, int angle, bool mirrored, int component) const {
    std::vector<Pin> out;
    const Footprint& f = m_board.footprints[static_cast<size_t>(fp)];
    const Placement place{pos, angle, mirrored};
    for (size_t i = 0; i < f.pads.size(); ++i) {
      const PadDef& d = f.pads[i];
      const CPoint at = place.Apply(CPoint(d.x, d.y));
      out.push_back(Pin{component, static_cast<int>(i), at.x, at.y, d.padStack, angle + d.angle, mirrored, 0});
    }
    return out;
  }

  int Angle() {
    // 0, 90, 180, 270, 45-steps and any angle, as parts are placed by hand.
    const unsigned k = m_rng() % 10;
    if (k < 5) return static_cast<int>(k % 4) * 90000;
    if (k < 7) return 45000 + static_cast<int>(m_rng() % 4) * 90000;
    return static_cast<int>(m_rng() % 360) * 1000 + static_cast<int>(m_rng() % 1000);
  }

  bool TryPlace(Kind kind, CPoint pos) {
    const int fp = m_fp[kind];
    const bool tht = kind == kDip || kind == kHeader;
    const bool mirrored = !tht && m_rng() % 4 == 0;
    const int angle = Angle();
    const int component = static_cast<int>(m_board.parts.size());
    std::vector<Pin> pins = PinsOf(fp, pos, angle, mirrored, component);
    for (const Pin& p : pins) {
      const double reach = PadReach(p) + 150000;
      if (p.x < reach || p.y < reach || p.x > kBoardWidth - reach || p.y > kBoardHeight - reach) return false;
      // Parts on both sides keep apart too: their stubs and vias need the room.
      Capsule c = PadCapsule(p, -1 - component);
      c.layers = kAllLayers;
      if (!m_space.Free(c, kPlaceGap)) return false;
    }
    static const char* const kPrefix[kKinds] = {"R", "Q", "U", "U", "D", "LED", "U", "U", "J"};
    m_board.parts.push_back(Part{fp, pos, angle, mirrored, kPrefix[kind] + std::to_string(component + 1)});
    for (const Pin& p : pins) {
      Capsule c = PadCapsule(p, -1 - component);
      c.layers = kAllLayers;
      m_space.Add(c);
      m_board.pins.push_back(p);
    }
    m_kinds.push_back(kind);
    return true;
  }

  void Place() {
    // Large parts on a coarse grid, ICs on a 10 mm grid, then chip parts and small parts wherever
    // there is room, until the pad count of the real board is reached.
    for (int y = 25; y < 250; y += 50) {
      for (int x = 25; x < 300; x += 50) {
        const unsigned k = m_rng() % 4;
        TryPlace(k < 2 ? kQfp : k == 2 ? kDip : kHeader, CPoint(x * kMm + static_cast<int>(m_rng() % 400000), y * kMm));
      }
    }
    for (int y = 8; y < 250; y += 10) {
      for (int x = 8; x < 300; x += 10) {
        static constexpr Kind kIcs[] = {kSo8, kSo8, kSo14, kSo14, kSo14, kSot, kLed};
        TryPlace(kIcs[m_rng() % 7], CPoint(x * kMm, y * kMm));
      }
    }
    for (int tries = 0; tries < 400000 && static_cast<int>(m_board.pins.size()) < 8000; ++tries) {
      const CPoint at(static_cast<int>(m_rng() % kBoardWidth), static_cast<int>(m_rng() % kBoardHeight));
      const unsigned k = m_rng() % 10;
      TryPlace(k < 7 ? kChip : k < 9 ? kDiode : kSot, at);
    }
  }

  // --- Nets ---
  void AssignNets() {
    m_board.gnd = m_nets.AddNet("GND");
    m_board.vcc = m_nets.AddNet("VCC");
    m_pinIndex.assign(m_board.parts.size(), 0);
    size_t i = 0;
    for (size_t c = 0; c < m_board.parts.size(); ++c) {
      m_pinIndex[c] = static_cast<int>(i);
      const int n = static_cast<int>(m_board.footprints[static_cast<size_t>(m_board.parts[c].footprint)].pads.size());
      for (int k = 0; k < n; ++k, ++i) m_board.pins[i].net = -1;  // free for a signal
      Pin* p = &m_board.pins[static_cast<size_t>(m_pinIndex[c])];
      switch (m_kinds[c]) {
        case kChip:
          if (m_rng() % 10 < 4) p[m_rng() % 2].net = m_rng() % 3 ? m_board.gnd : m_board.vcc;
          break;
        case kSot: p[2].net = m_board.gnd; break;
        case kSo8: p[3].net = m_board.gnd, p[7].net = m_board.vcc; break;
        case kSo14: p[6].net = m_board.gnd, p[13].net = m_board.vcc; break;
        case kDip: p[6].net = m_board.gnd, p[13].net = m_board.vcc; break;
        case kHeader: p[0].net = m_board.vcc, p[1].net = m_board.gnd, p[9].net = m_board.gnd; break;
        case kQfp:
          for (int s = 0; s < 4; ++s) p[s * 8 + 3].net = m_board.gnd, p[s * 8 + 4].net = m_board.vcc;
          break;
        default: break;
      }
    }
    // Signals: pins in the order of a snake through 10 mm bands, each net taking its pins from
    // the next ones of other parts; one in ten reaches anywhere on the board.
    std::vector<int> order;
    for (size_t k = 0; k < m_board.pins.size(); ++k) {
      if (m_board.pins[k].net < 0) order.push_back(static_cast<int>(k));
    }
    const auto key = [&](int k) {
      const Pin& p = m_board.pins[static_cast<size_t>(k)];
      const int band = p.y / (10 * kMm);
      return std::make_pair(band, band % 2 ? -p.x : p.x);
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    int signal = 0;
    for (size_t k = 0; k < order.size(); ++k) {
      Pin& first = m_board.pins[static_cast<size_t>(order[k])];
      if (first.net >= 0) continue;
      if (m_rng() % 50 == 0) {  // not connected
        first.net = 0;
        continue;
      }
      const unsigned s = m_rng() % 100;
      const int size = s < 86 ? 2 : s < 96 ? 3 : s < 99 ? 4 : 5;
      const int net = m_nets.AddNet("S" + std::to_string(++signal));
      first.net = net;
      std::vector<int> members{order[k]};
      const bool far = m_rng() % 20 == 0;
      for (int m = 1; m < size; ++m) {
        int pick = -1;
        const size_t window = far ? order.size() : 16;
        for (int attempt = 0; attempt < 20 && pick < 0; ++attempt) {
          const size_t j = far ? m_rng() % order.size() : std::min(order.size() - 1, k + 1 + m_rng() % window);
          const Pin& q = m_board.pins[static_cast<size_t>(order[j])];
          if (q.net >= 0 || q.component == first.component) continue;
          pick = order[j];
        }
        if (pick < 0) break;
        m_board.pins[static_cast<size_t>(pick)].net = net;
        members.push_back(pick);
      }
      m_signals.push_back(std::move(members));
    }
  }

  // --- Copper ---
  // The stub from a surface pin to its via: outward from the part's centre first.
  bool FanOut(int pinIndex, int net, int width) {
    if (m_fanVia[static_cast<size_t>(pinIndex)].x >= 0) return true;
    const Pin& p = m_board.pins[static_cast<size_t>(pinIndex)];
    const Part& part = m_board.parts[static_cast<size_t>(p.component)];
    double dx = p.x - part.pos.x, dy = p.y - part.pos.y;
    const double len = std::hypot(dx, dy);
    if (len < 1) dx = 1, dy = 0;
    else dx /= len, dy /= len;
    const unsigned layer = PinLayers(p);
    const double reach = PadReach(p);
    static constexpr double kTurns[] = {0, 0.3, -0.3, 0.6, -0.6, 0.9, -0.9, 1.2, -1.2, 1.6, -1.6, 2.2, -2.2, 3.1};
    for (double extra : {30000.0, 60000.0, 100000.0, 150000.0, 220000.0}) {
      for (double t : kTurns) {
        const double ux = dx * std::cos(t) - dy * std::sin(t), uy = dx * std::sin(t) + dy * std::cos(t);
        const double d = reach + kViaDiameter / 2.0 + extra;
        const CPoint v(static_cast<int>(std::lround(p.x + ux * d)), static_cast<int>(std::lround(p.y + uy * d)));
        if (v.x < kMm || v.y < kMm || v.x > kBoardWidth - kMm || v.y > kBoardHeight - kMm) continue;
        const Capsule via{ToVec(v), ToVec(v), kViaDiameter / 2.0, net, kAllLayers};
        const Capsule stub{Vec{double(p.x), double(p.y)}, ToVec(v), width / 2.0, net, layer};
        if (!m_space.Free(via, kGap) || !m_space.Free(stub, kGap)) continue;
        Put(via);
        Put(stub);
        CNet& n = *m_nets.GetNet(net);
        const int l = layer == 2 ? 2 : 1;
        n.AddTrackPoint(p.x, p.y, l, 0);
        n.AddTrackPoint(v.x, v.y, l, n.FindOrAddPen(width));
        n.AddVia(v.x, v.y, m_via, 0, false);
        ++m_board.segments;
        ++m_board.vias;
        m_fanVia[static_cast<size_t>(pinIndex)] = v;
        return true;
      }
    }
    return false;
  }

  void Put(const Capsule& c) {
    m_space.Add(c);
    m_maze.Add(c);
  }

  // A path through the points on one layer, when it keeps the clearance.
  bool PathFree(const std::vector<CPoint>& path, int layer, int net, int width) {
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const Capsule c{ToVec(path[i]), ToVec(path[i + 1]), width / 2.0, net, 1u << (layer - 1)};
      if (!m_space.Free(c, kGap)) return false;
    }
    return true;
  }
  void AddPath(const std::vector<CPoint>& path, int layer, int net, int width) {
    CNet& n = *m_nets.GetNet(net);
    const int pen = n.FindOrAddPen(width);
    n.AddTrackPoint(path[0].x, path[0].y, layer, 0);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      Put(Capsule{ToVec(path[i]), ToVec(path[i + 1]), width / 2.0, net, 1u << (layer - 1)});
      const CPoint a = path[i], b = path[i + 1];
      const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
      const int pieces = std::max(1, static_cast<int>(std::ceil(length / kPiece)));
      for (int k = 1; k <= pieces; ++k) {
        n.AddTrackPoint(a.x + static_cast<int>((static_cast<int64_t>(b.x) - a.x) * k / pieces),
                        a.y + static_cast<int>((static_cast<int64_t>(b.y) - a.y) * k / pieces), layer, pen);
        ++m_board.segments;
      }
    }
  }

  // Candidate paths from a to b: straight, at 45 degrees then straight, with one bend anywhere.
  std::vector<std::vector<CPoint>> Candidates(CPoint a, CPoint b) {
    std::vector<std::vector<CPoint>> out;
    out.push_back({a, b});
    const int dx = b.x - a.x, dy = b.y - a.y;
    const int d = std::min(std::abs(dx), std::abs(dy));
    const CPoint diag(a.x + (dx < 0 ? -d : d), a.y + (dy < 0 ? -d : d));
    out.push_back({a, diag, b});
    const CPoint diag2(b.x - (dx < 0 ? -d : d), b.y - (dy < 0 ? -d : d));
    out.push_back({a, diag2, b});
    const double len = std::hypot(double(dx), double(dy));
    if (len < 1) return out;
    const auto at = [&](double f, double off) {
      return CPoint(static_cast<int>(a.x + dx * f - dy / len * off), static_cast<int>(a.y + dy * f + dx / len * off));
    };
    for (int k = 1; k <= 8; ++k) {
      for (int sign : {1, -1}) {
        const double off = sign * k * 110000.0 * (1 + (m_rng() % 100) / 200.0);
        out.push_back({a, at(0.3 + (m_rng() % 40) / 100.0, off), b});
      }
    }
    // Two bends: out to one side, along, and back.
    for (int k = 0; k < 24; ++k) {
      const double off = (static_cast<int>(m_rng() % 2001) - 1000) * (200.0 + k * 20);
      const double f1 = (m_rng() % 45) / 100.0, f2 = 0.55 + (m_rng() % 45) / 100.0;
      out.push_back({a, at(f1, off), at(f2, off + (static_cast<int>(m_rng() % 201) - 100) * 500.0), b});
    }
    return out;
  }

  bool Connect(CPoint a, CPoint b, int net, int width, int first, int second) {
    for (int layer : {first, second}) {
      for (const auto& path : Candidates(a, b)) {
        if (PathFree(path, layer, net, width)) {
          AddPath(path, layer, net, width);
          return true;
        }
      }
    }
    // The maze, then its path pulled straight wherever the copper lets it.
    for (int layer : {first, second}) {
      const std::vector<CPoint> corners = m_maze.Find(a, b, layer, net);
      if (corners.empty()) continue;
      std::vector<CPoint> path{corners[0]};
      size_t i = 0;
      while (i + 1 < corners.size()) {
        size_t j = corners.size() - 1;
        while (j > i && !PathFree({corners[i], corners[j]}, layer, net, width)) --j;
        if (j == i) break;
        path.push_back(corners[j]);
        i = j;
      }
      if (i + 1 < corners.size()) continue;
      AddPath(path, layer, net, width);
      return true;
    }
    // Over a via on the way, from one inner layer to the other.
    const double len = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    if (len < 1) return false;
    for (int k = 0; k < 24; ++k) {
      const double off = (static_cast<int>(m_rng() % 2000) - 1000) * (100.0 + 20 * k);
      const double f = 0.25 + (m_rng() % 50) / 100.0;
      const CPoint m(static_cast<int>(a.x + (b.x - a.x) * f - (b.y - a.y) / len * off),
                     static_cast<int>(a.y + (b.y - a.y) * f + (b.x - a.x) / len * off));
      const Capsule via{ToVec(m), ToVec(m), kViaDiameter / 2.0, net, kAllLayers};
      if (m.x < kMm || m.y < kMm || m.x > kBoardWidth - kMm || m.y > kBoardHeight - kMm || !m_space.Free(via, kGap)) continue;
      if (!PathFree({a, m}, first, net, width) || !PathFree({m, b}, second, net, width)) continue;
      AddPath({a, m}, first, net, width);
      Put(via);
      m_nets.GetNet(net)->AddVia(m.x, m.y, m_via, 0, false);
      ++m_board.vias;
      AddPath({m, b}, second, net, width);
      return true;
    }
    return false;
  }

  bool Surface(int pin) const {
    return m_padStacks.GetPadStack(m_board.pins[static_cast<size_t>(pin)].padStack)->GetHoleSize() == 0;
  }

  // One connection between two pins of a net.
  void Link(int pa, int pb, int net, int width) {
    ++m_board.connections;
    const Pin& a = m_board.pins[static_cast<size_t>(pa)];
    const Pin& b = m_board.pins[static_cast<size_t>(pb)];
    const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
    if (length > 120 * kMm) return;
    // Short ones between pins on the same side run on that side.
    if (Surface(pa) && Surface(pb) && a.mirrored == b.mirrored && length < 8 * kMm) {
      const int layer = a.mirrored ? 2 : 1;
      for (const auto& path : Candidates(CPoint(a.x, a.y), CPoint(b.x, b.y))) {
        if (PathFree(path, layer, net, width)) {
          AddPath(path, layer, net, width);
          ++m_board.routed;
          return;
        }
      }
    }
    if (Surface(pa) && !FanOut(pa, net, width)) return;
    if (Surface(pb) && !FanOut(pb, net, width)) return;
    const CPoint from = Surface(pa) ? m_fanVia[static_cast<size_t>(pa)] : CPoint(a.x, a.y);
    const CPoint to = Surface(pb) ? m_fanVia[static_cast<size_t>(pb)] : CPoint(b.x, b.y);
    const bool power = net == m_board.vcc;
    const int first = power ? 4 : 3 + static_cast<int>(m_rng() % 2);
    if (Connect(from, to, net, width, first, first == 3 ? 4 : 3)) {
      ++m_board.routed;
    }
  }

  void Route() {
    m_fanVia.assign(m_board.pins.size(), CPoint(-1, -1));
    // The pads of every pin, now with their nets.
    m_space = Space();
    m_maze = Maze();
    for (const Pin& p : m_board.pins) Put(PadCapsule(p, p.net > 0 ? p.net : -1 - static_cast<int>(&p - m_board.pins.data())));
    // VCC first, as a chain through its pins in the order of the bands; GND pins get a stitching
    // via each where there is room (the planes join the rest).
    std::vector<int> vcc, gnd;
    for (size_t k = 0; k < m_board.pins.size(); ++k) {
      if (m_board.pins[k].net == m_board.vcc) vcc.push_back(static_cast<int>(k));
      if (m_board.pins[k].net == m_board.gnd) gnd.push_back(static_cast<int>(k));
    }
    const auto band = [&](int k) {
      const Pin& p = m_board.pins[static_cast<size_t>(k)];
      const int b = p.y / (20 * kMm);
      return std::make_pair(b, b % 2 ? -p.x : p.x);
    };
    std::stable_sort(vcc.begin(), vcc.end(), [&](int a, int b) { return band(a) < band(b); });
    for (size_t k = 0; k + 1 < vcc.size(); ++k) Link(vcc[k], vcc[k + 1], m_board.vcc, kPowerWidth);
    for (int k : gnd) {
      if (Surface(k) && m_rng() % 10 < 6) FanOut(k, m_board.gnd, kPowerWidth);
    }
    for (const std::vector<int>& members : m_signals) {
      for (size_t k = 0; k + 1 < members.size(); ++k) Link(members[k], members[k + 1], m_board.pins[static_cast<size_t>(members[0])].net, kSignalWidth);
    }
  }

  CPadStackArray& m_padStacks;
  CNetArray& m_nets;
  Board& m_board;
  std::mt19937 m_rng{20240611};
  Space m_space;
  Maze m_maze;
  int m_via = 0;
  std::vector<int> m_fp;
  std::vector<Kind> m_kinds;
  std::vector<int> m_pinIndex;
  std::vector<std::vector<int>> m_signals;
  std::vector<CPoint> m_fanVia;
};

}  // namespace detail

// Sets up the padstacks, layers and board size of the document and the nets with their copper;
// the parts and pins, for the caller to place as its document does (the pins then registered in
// their nets), and the GND planes, for the caller to make when it needs them. With inProgress the
// copper is that of the board still being routed.
template <class Document>
Board Make(Document& doc, CNetArray& nets, bool inProgress = false) {
  doc.boardWidth = kBoardWidth;
  doc.boardHeight = kBoardHeight;
  for (int l = 5; l <= 16; ++l) doc.layers.GetLayer(l)->SetEnabled(false);
  Board board;
  detail::Generator generator(doc.padStacks, nets, board);
  generator.Run();
  if (inProgress) generator.Unfinish();
  for (int layer : {1, 2}) board.planes.push_back(Plane{layer, board.gnd, "GND"});
  return board;
}

// Points, pins and the net pairs whose boxes meet within the larger minimum space of the two (the
// boxes as CalcBoundingBoxes leaves them).
inline Counts Count(const CNetArray& nets) {
  Counts c;
  const int n = nets.GetSize();
  for (int i = 0; i < n; ++i) {
    c.points += nets.GetNet(i)->GetPointCount();
    c.pins += nets.GetNet(i)->GetPinCount();
  }
  for (int i = 0; i < n; ++i) {
    const CNet& a = *nets.GetNet(i);
    const CRect& ra = a.GetBox();
    for (int j = i + 1; j < n; ++j) {
      const CNet& b = *nets.GetNet(j);
      const CRect& rb = b.GetBox();
      const int64_t g = std::max(a.GetMinSpace(), b.GetMinSpace());
      if (ra.left - g <= rb.right && rb.left <= ra.right + g && ra.top - g <= rb.bottom && rb.top <= ra.bottom + g) {
        ++c.pairs;
      }
    }
  }
  return c;
}

}  // namespace large_board
