#pragma once
// The fixture of the design-rule tests: the net list on a FakeDrcDocument, with message boxes and
// progress windows recorded, and random boards for the comparisons.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "FakeDrcDocument.h"
#include "core/ProgressDlg.h"
#include "nets/NetArray.h"
#include "platform/Shell.h"

constexpr int kMm = 100000;

// The net list on the fake document, with the message boxes and progress windows recorded.
class DrcFixture : public ::testing::Test {
 protected:
  DrcFixture() {
    nets.SetDocument(&doc);
    doc.netList = &nets;
    // Component references U1, U2, ...
    for (int i = 1; i <= 64; ++i) doc.references.push_back("U" + std::to_string(i));
  }

  // A net with that minimum space and group; its index.
  int AddNet(const std::string& name, int minSpace = 20000, int group = 0) {
    const int n = nets.AddNet(name);
    nets.GetNet(n)->SetMinSpace(minSpace);
    nets.GetNet(n)->SetGroup(group);
    return n;
  }
  int AddPin(int net, int component, int pad, int x, int y, int padStack, int rotation = 0, bool mirrored = false) {
    return doc.AddComponentPin({component, pad, x, y, padStack, rotation, mirrored, net});
  }
  void AddTrack(int net, int x1, int y1, int x2, int y2, int layer, int width) {
    CNet& n = *nets.GetNet(net);
    n.AddTrack(x1, y1, x2, y2, layer, n.FindOrAddPen(width));
  }
  void AddPadPoint(int net, int x, int y, int padStack, int rotation = 0, bool mirrored = false) {
    nets.GetNet(net)->AddVia(x, y, padStack, rotation, mirrored);
  }
  void Boxes() { nets.CalcBoundingBoxes(); }

  FakeDrcDocument doc;
  CNetArray nets;
  ScriptedShell shell;
  ShellScope shellScope{shell};
  ScriptedProgressUi progressUi;
  ProgressUiScope progressScope{progressUi};
};

// Random boards for the comparisons: nets of pins, vias, free pads and tracks over a board of a few
// index cells, with every pad kind the outline tests know, rotations, bottom-side pins, net groups
// and a disabled copper layer now and then.
struct RandomBoard {
  // Padstacks: through-hole pads of each kind on layers 1 and 2 (and 3, 4 for some), and surface
  // pads on the top slot only, which bottom-side pins carry to layer 2.
  static std::vector<int> MakePadStacks(CPadStackArray& t) {
    std::vector<int> s;
    int n = 0;
    for (int kind : {PAD_ROUND, PAD_OVAL, PAD_SQUARE, PAD_RECTANGLE, PAD_OCTAGON, PAD_OCTAGON_W}) {
      const bool square = kind == PAD_ROUND || kind == PAD_SQUARE || kind == PAD_OCTAGON;
      const int w = 30000 + 8000 * (n % 3);
      const int h = square ? w : w / 2 + 7000;
      // Off-centre rectangles for some: pads need not be centred on their owner.
      const int dx = kind == PAD_RECTANGLE ? 9000 : 0;
      s.push_back(t.AddPadStack("T" + std::to_string(n), kind, -w + dx, -h, w + dx, h, 0, 0, CPadStack::kUsageGeneral,
                                CPadStack::kTypeBitsTht));
      s.push_back(t.AddPadStack("S" + std::to_string(n), kind, -w, -h, w + dx, h, 0, 1, CPadStack::kUsageShape,
                                CPadStack::kTypeBitsSmt));
      ++n;
    }
    // Inner layers too, and a pad turned by its own angle.
    const int inner = t.AddPadStack("IN", PAD_OCTAGON, -35000, -35000, 35000, 35000, 0, 0, CPadStack::kUsageVia,
                                    CPadStack::kTypeBitsTht);
    for (int l = 3; l <= 4; ++l) t.GetPadStack(inner)->GetSlot(l).SetShape(PAD_ROUND, -25000, -25000, 25000, 25000);
    t.GetPadStack(inner)->GetSlot(1).SetAngle(30000);
    t.UpdateLayerMasksOf(inner);
    s.push_back(inner);
    return s;
  }

  // Fills the fixture's nets. Positions gather around the index cell borders at 20 and 40 mm.
  static void Fill(std::mt19937& rng, FakeDrcDocument& doc, CNetArray& nets, const std::vector<int>& stacks) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto coord = [&]() { return (1 + pick(2)) * 20 * kMm + pick(6 * kMm) - 3 * kMm; };
    doc.boardWidth = 60 * kMm;
    doc.boardHeight = 60 * kMm;
    doc.layers.SetDefaults();
    if (pick(4) == 0) doc.layers.GetLayer(2 + pick(2))->SetEnabled(false);
    doc.groupSpace.fill(0);
    doc.groupSpace[1] = pick(2) ? 90000 : 0;
    doc.groupSpace[2] = 150000;
    const int netCount = 2 + pick(4);
    for (int n = 1; n < netCount; ++n) {
      const int i = nets.AddNet("N" + std::to_string(n));
      nets.GetNet(i)->SetMinSpace(10000 + pick(5) * 10000);
      nets.GetNet(i)->SetGroup(pick(3));
    }
    int component = 0;
    for (int n = 0; n < netCount; ++n) {
      CNet& net = *nets.GetNet(n);
      const int items = 1 + pick(8);
      for (int k = 0; k < items; ++k) {
        const int x = coord(), y = coord();
        const int stack = stacks[static_cast<size_t>(pick(static_cast<int>(stacks.size())))];
        const int rotation = pick(3) == 0 ? pick(8) * 45000 : (pick(2) ? pick(360000) : 0);
        switch (pick(4)) {
          case 0:
            if (n > 0 || pick(2)) {
              doc.AddComponentPin({component, pick(4), x, y, stack, rotation, pick(3) == 0, n});
              ++component;
            }
            break;
          case 1:
            net.AddVia(x, y, stack, rotation, pick(4) == 0);
            break;
          default: {
            // A track of one to three segments on a copper layer 1 to 4.
            const int layer = 1 + pick(4);
            // Widths net 0's table already holds, so no table overflows.
            const int widths[] = {20000, 25000, 30000, 35000, 40000, 50000};
            const int pen = net.FindOrAddPen(widths[pick(6)]);
            net.AddTrackPoint(x, y, layer, 0);
            int px = x, py = y;
            for (int s = 1 + pick(3); s > 0; --s) {
              int nx = px, ny = py;
              while (nx == px && ny == py) {
                nx = px + pick(4 * kMm) - 2 * kMm;
                ny = py + (pick(3) ? pick(4 * kMm) - 2 * kMm : 0);
              }
              net.AddTrackPoint(nx, ny, layer, pen);
              px = nx;
              py = ny;
            }
            break;
          }
        }
      }
    }
    nets.CalcBoundingBoxes();
  }
};
