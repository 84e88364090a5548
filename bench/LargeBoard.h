#pragma once
// The large board of the benchmarks, as dense as a real one: 980 components of 8 surface pins on a
// 265 x 300 mm board with 4 copper layers. Pin 0 of each component is on one of 48 supply rails
// that reach across the board, pin 7 on VCC, each with a stub to a via; pins 1 to 3 start about
// 2900 signal nets that end on a bottom pin of a component up to a few columns and rows away.
// A signal leaves its pin on layer 1, runs in a lane of the channel above its component (layer 2
// or 4), along a vertical lane on layer 3 between two components and in a lane of the channel
// below the target, with vias at every change. Lanes are handed out so that the copper keeps the
// clearance (the design-rule test finds nothing); a net that finds no free lanes keeps only its
// pins, as on a board still being routed (about 40 % of the signals are routed). About 160,000
// pairs of nets have boxes that meet within the clearance, as on a real board of that size.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/LayerArray.h"
#include "model/PadStackArray.h"
#include "nets/NetArray.h"

namespace large_board {

constexpr int kMm = 100000;
constexpr int kCols = 35;
constexpr int kRows = 28;
constexpr int kLanesPerChannel = 6;
constexpr int kLanePitch = 85000;  // via to via: 0.6 mm copper + 0.2 mm space
constexpr int kRails = 48;
constexpr int kColumnLanes = 2;  // vertical lanes in the gap between two components

struct Pin {
  int component = 0;
  int pad = 0;
  int x = 0;
  int y = 0;
  int padStack = 0;
  int net = 0;
};

struct Counts {
  int points = 0;
  int pins = 0;
  int routed = 0;
  int64_t pairs = 0;  // net pairs whose boxes meet within the clearance
};

inline CPoint Centre(int comp) { return CPoint(10 * kMm + (comp % kCols) * 7 * kMm, 10 * kMm + (comp / kCols) * 10 * kMm); }

inline CPoint PinPos(int comp, int pad) {
  const CPoint c = Centre(comp);
  return CPoint(c.x + (pad % 4) * 127000 - 190500, c.y + (pad < 4 ? -150000 : 150000));
}

// Free stretches of one lane: the taken intervals, unordered.
class Lane {
 public:
  bool Free(int a, int b) const {
    for (const auto& [l, r] : m_taken) {
      if (a <= r && l <= b) return false;
    }
    return true;
  }
  void Take(int a, int b) { m_taken.emplace_back(a, b); }

 private:
  std::vector<std::pair<int, int>> m_taken;
};

// The component a signal pin leads to: columns or rows mirrored in blocks, so that every target pin
// is used once.
inline int Mirror(int i, int count, int block) {
  const int start = i / block * block;
  const int size = std::min(block, count - start);
  return start + size - 1 - (i - start);
}

class Builder {
 public:
  Builder(CPadStackArray& padStacks, CNetArray& nets) : m_nets(nets) {
    m_smd = padStacks.AddPadStack("SMD", PAD_RECTANGLE, -30000, -75000, 30000, 75000, 0, 1, CPadStack::kUsageShape,
                                  CPadStack::kTypeBitsSmt);
    m_via = padStacks.AddPadStack("VIA", PAD_ROUND, -30000, -30000, 30000, 30000, 30000, 0, CPadStack::kUsageVia,
                                  CPadStack::kTypeBitsTht);
    m_channels.assign(static_cast<size_t>(kRows + 1) * kLanesPerChannel * 2, Lane());
    m_columns.assign(static_cast<size_t>(kCols) * kColumnLanes, Lane());
  }

  std::vector<Pin> Build() {
    std::vector<Pin> pins;
    // Pin 0 of each component is on one of the supply rails, each of which reaches across the
    // whole board, as split planes and buses do; pin 7 is on VCC.
    std::vector<int> rails;
    for (int r = 0; r < kRails; ++r) rails.push_back(m_nets.AddNet("P" + std::to_string(r)));
    const int vcc = m_nets.AddNet("VCC");
    const int count = kCols * kRows;
    std::vector<int> signal(static_cast<size_t>(count) * 8, 0);
    for (int comp = 0; comp < count; ++comp) {
      for (int pad = 1; pad <= 3; ++pad) signal[static_cast<size_t>(comp) * 8 + pad] = m_nets.AddNet("S" + std::to_string(comp) + "_" + std::to_string(pad));
    }
    std::vector<std::pair<int, int>> ends;  // per signal net: source comp/pad, then target comp/pad
    for (int comp = 0; comp < count; ++comp) {
      const int col = comp % kCols, row = comp / kCols;
      for (int pad = 1; pad <= 3; ++pad) {
        // Each pad mirrors in blocks of its own shape: long rows, tall columns, both.
        static constexpr int kColBlock[4] = {0, 2, 4, 3};
        static constexpr int kRowBlock[4] = {0, 1, 1, 2};
        const int target = Mirror(row, kRows, kRowBlock[pad]) * kCols + Mirror(col, kCols, kColBlock[pad]);
        signal[static_cast<size_t>(target) * 8 + 7 - pad] = signal[static_cast<size_t>(comp) * 8 + pad];
        ends.emplace_back(comp, pad);
        ends.emplace_back(target, 7 - pad);
      }
    }
    for (int comp = 0; comp < count; ++comp) {
      for (int pad = 0; pad < 8; ++pad) {
        const int net = pad == 0 ? rails[comp % kRails] : pad == 7 ? vcc : signal[static_cast<size_t>(comp) * 8 + pad];
        const CPoint p = PinPos(comp, pad);
        pins.push_back(Pin{comp, pad, p.x, p.y, m_smd, net});
      }
    }
    // The supplies: a stub away from the component to a via, first, as the signals avoid them.
    for (const Pin& p : pins) {
      if (p.pad != 0 && p.pad != 7) continue;
      CNet& net = *m_nets.GetNet(p.net);
      // The via sits on the channel's lane nearest the pin, so that it blocks that lane only.
      const int y = p.pad == 0 ? ChannelLaneY(p.component / kCols, kLanesPerChannel - 1) : ChannelLaneY(p.component / kCols + 1, 0);
      net.AddTrack(p.x, p.y, p.x, y, 1, 1);
      net.AddVia(p.x, y, m_via, 0, false);
      Obstacle(p.x, y);
      Stub(p.component / kCols + (p.pad == 0 ? 0 : 1), p.x).Take(std::min(p.y, y) - 70000, std::max(p.y, y) + 70000);
    }
    for (size_t e = 0; e < ends.size(); e += 2) Route(ends[e], ends[e + 1], signal);
    return pins;
  }

  int Routed() const { return m_routed; }

 private:
  static int ChannelLaneY(int channel, int lane) { return (channel - 1) * 10 * kMm + 10 * kMm + 290000 + lane * kLanePitch; }
  Lane& ChannelLane(int channel, int lane, int layer) {
    return m_channels[(static_cast<size_t>(channel) * kLanesPerChannel + lane) * 2 + (layer == 4 ? 1 : 0)];
  }
  static int ColumnLaneX(int col, int lane) {
    static constexpr int kOffsets[kColumnLanes] = {290000, 390000};
    return 10 * kMm + col * 7 * kMm + kOffsets[lane];
  }

  // The layer 1 stubs from pins at x into the channel.
  Lane& Stub(int channel, int x) { return m_stubs[{channel, x}]; }

  // A supply via in a channel: no lane may pass close by on either layer.
  void Obstacle(int x, int y) {
    for (int ch = 0; ch <= kRows; ++ch) {
      for (int lane = 0; lane < kLanesPerChannel; ++lane) {
        if (std::abs(ChannelLaneY(ch, lane) - y) >= kLanePitch) continue;
        for (int layer : {2, 4}) ChannelLane(ch, lane, layer).Take(x - 70000, x + 70000);
      }
    }
  }

  // Whether a run from a to b on the lane (vias at both ends) fits, and takes it when asked.
  bool Run(int channel, int lane, int layer, int a, int b, bool take) {
    const int lo = std::min(a, b) - 70000, hi = std::max(a, b) + 70000;
    Lane& own = ChannelLane(channel, lane, layer);
    Lane& other = ChannelLane(channel, lane, layer == 2 ? 4 : 2);
    if (!take) return own.Free(lo, hi) && other.Free(a - 70000, a + 70000) && other.Free(b - 70000, b + 70000);
    own.Take(lo, hi);
    other.Take(a - 70000, a + 70000);
    other.Take(b - 70000, b + 70000);
    return true;
  }

  // Straight copper from a to b in pieces of at most 2 mm.
  static void Straight(CNet& net, CPoint a, CPoint b, int layer, bool start) {
    const int64_t length = std::max(std::llabs(static_cast<int64_t>(b.x) - a.x), std::llabs(static_cast<int64_t>(b.y) - a.y));
    const int pieces = static_cast<int>(std::max<int64_t>(1, (length + 2 * kMm - 1) / (2 * kMm)));
    if (start) net.AddTrackPoint(a.x, a.y, layer, 0);
    for (int k = 1; k <= pieces; ++k) {
      net.AddTrackPoint(a.x + static_cast<int>((static_cast<int64_t>(b.x) - a.x) * k / pieces),
                        a.y + static_cast<int>((static_cast<int64_t>(b.y) - a.y) * k / pieces), layer, 1);
    }
  }

  void Route(std::pair<int, int> from, std::pair<int, int> to, const std::vector<int>& signal) {
    const CPoint a = PinPos(from.first, from.second), b = PinPos(to.first, to.second);
    const int srcChannel = from.first / kCols, dstChannel = to.first / kCols + 1;
    const int colA = from.first % kCols, colB = to.first % kCols;
    const int lo = std::max(std::min(colA, colB) - 1, 0), hi = std::min(std::max(colA, colB) + 1, kCols - 1);
    // Vertical lanes nearest the middle first, so both channels carry half of the way.
    const int mid = a.x + (b.x - a.x) / 2;
    std::vector<std::pair<int, int>> columns;
    for (int col = lo; col <= hi; ++col) {
      for (int lane = 0; lane < kColumnLanes; ++lane) columns.emplace_back(col, lane);
    }
    std::stable_sort(columns.begin(), columns.end(), [&](const auto& p, const auto& q) {
      return std::abs(ColumnLaneX(p.first, p.second) - mid) < std::abs(ColumnLaneX(q.first, q.second) - mid);
    });
    for (const auto& [col, vlane] : columns) {
      const int xv = ColumnLaneX(col, vlane);
      for (int l1 = 0; l1 < kLanesPerChannel * 2; ++l1) {
        const int lane1 = kLanesPerChannel - 1 - l1 / 2, layer1 = l1 % 2 ? 4 : 2;  // nearest the pins first
        if (!Run(srcChannel, lane1, layer1, a.x, xv, false)) continue;
        const int ya = ChannelLaneY(srcChannel, lane1);
        for (int l2 = 0; l2 < kLanesPerChannel * 2; ++l2) {
          const int lane2 = l2 / 2, layer2 = l2 % 2 ? 4 : 2;
          if (srcChannel == dstChannel && lane2 == lane1) continue;
          if (!Run(dstChannel, lane2, layer2, xv, b.x, false)) continue;
          const int yb = ChannelLaneY(dstChannel, lane2);
          Lane& vertical = m_columns[static_cast<size_t>(col) * kColumnLanes + vlane];
          if (!vertical.Free(std::min(ya, yb) - 70000, std::max(ya, yb) + 70000)) continue;
          Lane& stubA = Stub(srcChannel, a.x);
          Lane& stubB = Stub(dstChannel, b.x);
          if (!stubA.Free(ya - 70000, a.y + 70000) || !stubB.Free(b.y - 70000, yb + 70000)) continue;
          stubA.Take(ya - 70000, a.y + 70000);
          stubB.Take(b.y - 70000, yb + 70000);
          vertical.Take(std::min(ya, yb) - 70000, std::max(ya, yb) + 70000);
          Run(srcChannel, lane1, layer1, a.x, xv, true);
          Run(dstChannel, lane2, layer2, xv, b.x, true);
          CNet& net = *m_nets.GetNet(signal[static_cast<size_t>(from.first) * 8 + from.second]);
          Straight(net, a, CPoint(a.x, ya), 1, true);
          net.AddVia(a.x, ya, m_via, 0, false);
          Straight(net, CPoint(a.x, ya), CPoint(xv, ya), layer1, true);
          net.AddVia(xv, ya, m_via, 0, false);
          Straight(net, CPoint(xv, ya), CPoint(xv, yb), 3, true);
          net.AddVia(xv, yb, m_via, 0, false);
          Straight(net, CPoint(xv, yb), CPoint(b.x, yb), layer2, true);
          net.AddVia(b.x, yb, m_via, 0, false);
          Straight(net, CPoint(b.x, yb), b, 1, true);
          ++m_routed;
          return;
        }
      }
    }
  }

  CNetArray& m_nets;
  int m_smd = 0;
  int m_via = 0;
  std::vector<Lane> m_channels;
  std::vector<Lane> m_columns;
  std::map<std::pair<int, int>, Lane> m_stubs;
  int m_routed = 0;
};

// Sets up the padstacks, layers and board size of the document and the nets' copper; the pins,
// for the caller to place as its document does. The caller then registers the pins in their nets.
template <class Document>
std::vector<Pin> Make(Document& doc, CNetArray& nets, int* routed = nullptr) {
  doc.boardWidth = 265 * kMm;
  doc.boardHeight = 300 * kMm;
  for (int l = 5; l <= 16; ++l) doc.layers.GetLayer(l)->SetEnabled(false);
  Builder builder(doc.padStacks, nets);
  std::vector<Pin> pins = builder.Build();
  if (routed) *routed = builder.Routed();
  return pins;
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
