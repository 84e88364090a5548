#pragma once
// The design-rule test of all nets ("DRC Test All"). Every ordered pair of nets (a, b) is compared
// on the enabled copper layers 1..16: a's pins against b's pins, pad points and tracks, a's pad
// points against b's pad points and tracks, a's tracks against b's tracks; the call with the nets
// swapped covers the other way round. Each place where the two come closer than the pair's
// clearance becomes a record in the net list's error list, in the order found (pairs, then
// layers ascending, then a's pins, pad points and tracks, each against b's objects in list order).
//
// Candidates come from one bucket grid of every net's copper, built once per run: each pair of
// objects of two nets whose boxes come within the largest clearance of any pair is listed once,
// and the pairs of nets are then walked in order, each object against its listed neighbours in
// list order. Every test that decides (the net boxes, the objects' boxes, the outlines) is the
// one the per-pair walk makes, so the records and the count of outline tests are the same as when
// every pair of nets searched its own copper. The progress dialog is shown while the test runs
// (the other windows disabled); its Cancel is not polled.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Drc1.h"
#include "core/ProgressDlg.h"
#include "platform/Types.h"

class CNet;
class CNetArray;
class CNetErrorRec;
class CPad;
class CPadStackArray;
class INetDrcDocument;
class INetListDocument;

class CDrcGlobalTest {
 public:
  CDrcGlobalTest() = default;
  CDrcGlobalTest(const CDrcGlobalTest&) = delete;
  CDrcGlobalTest& operator=(const CDrcGlobalTest&) = delete;
  // Destroys the progress window when it is still shown.
  ~CDrcGlobalTest();

  // The whole run over the net list, whose document gives the padstacks, layers and component
  // references. Fewer than 2 nets: message 619 and nothing else. The net boxes must be current.
  void TestAll(CNetArray& nets, INetDrcDocument& drcDoc);
  // Exact outline tests (CDrc1 overlap and touch tests) made since construction.
  int64_t GetOutlineTestCount() const { return m_outlineTests; }

  // Where two meeting segments are reported: of the four distances from an end of one to the
  // other segment, the smallest (the earliest of equals) gives the pair of positions: an end and
  // its nearest point on the other segment. posA lies on segment A (a1..a2), posB on B (b1..b2).
  static void MeetingPositions(CPoint a1, CPoint a2, CPoint b1, CPoint b2, CPoint& posA, CPoint& posB);
  // "Pad %s(%d)": the component's reference and the pin's pad number plus 1.
  static std::string PinText(const INetListDocument* doc, int component, int pad);

 private:
  // A pin or pad point as an owner of pads.
  struct PadOwner {
    int padStack = 0;
    int x = 0;
    int y = 0;
    bool mirrored = false;
    int rotation = 0;
  };
  // What the pair loop reads of every net: its box and what its clearances come from.
  struct NetRules {
    CRect box;
    int minSpace = 0;
    int group = 0;
    int groupSpace = 0;  // the document's clearance of the net's group
  };
  // What the test keeps of a net while it runs.
  struct NetData {
    std::vector<int> pinExtent;         // half-side of the square holding all pads of each pin
    std::vector<int> pointExtent;       // the same for pad points; 0 for track points
    std::vector<uint32_t> pinCopper;    // bit L: the pin has a pad on copper layer L
    std::vector<uint32_t> pointCopper;  // bit L: the pad point has a pad on L; a segment end its layer
  };
  // One copper object of a net: a pin, a pad point or a track segment (named by its end point).
  enum ItemKind : uint8_t { kPin = 0, kPadPoint = 1, kSegment = 2 };
  struct Item {
    CRect box;  // a pad's square of its extent; a segment's box grown by its half-width
    int net = 0;
    int index = 0;
    uint32_t copper = 0;
    ItemKind kind = kPin;
  };
  // Two items of different nets whose boxes come near: indexes into m_items, the lower net's
  // item first.
  struct ItemPair {
    int netLo = 0;
    int netHi = 0;
    int lo = 0;
    int hi = 0;
  };
  // An item of net a and a neighbour of net b, ordered as the walk takes them.
  struct Candidate {
    int a = 0;
    int b = 0;
  };

  // The pair's clearance (the larger minimum space, raised across groups).
  int PairClearance(int a, int b) const;
  // Whether the two nets' boxes come within the clearance.
  bool MayMeet(int a, int b, int clearance) const;
  void MakeData(int net);
  // Pad of the owner on copper layer L: its padstack's slot L, or the mirrored slot for a
  // bottom-side owner; null when there is none.
  const CPad* PadOn(const PadOwner& o, int layer) const;
  static PadOwner PinOwner(const CNet& net, int i);
  static PadOwner PointOwner(const CNet& net, int k);
  void SetPadOutline(const PadOwner& o, const CPad& pad);
  bool PadOverlaps(const PadOwner& o, const CPad& pad, int clearance);
  bool SegmentTouches(const CNet& net, int k, int halfWidth);
  static int HalfWidth(const CNet& net, int k);

  // Every item of every net, then the pairs of them that may meet, sorted by their nets.
  void CollectItems();
  void PairItems(int64_t reach);
  // Net a against net b, one-sided (see the top), over the pairs [first, last) of m_pairs.
  void TestNets(int a, int b, size_t first, size_t last);
  // Net a's pin pinIndex, or pad point when pinIndex is -1 (outline set), against net b's
  // candidates [first, last) of m_cands on the layer; b's pins only withPins.
  void TestPadAgainst(int a, int b, int layer, const PadOwner& owner, int pinIndex, bool withPins, int clearance,
                      size_t first, size_t last);
  // Net a's segment m (outline set, grown by the clearance) against net b's candidates.
  void TestSegmentAgainst(int a, int b, int layer, int m, size_t first, size_t last);
  void Add(CNetErrorRec& rec);

  CNetArray* m_nets = nullptr;
  INetDrcDocument* m_drcDoc = nullptr;
  const INetListDocument* m_doc = nullptr;
  const CPadStackArray* m_padStacks = nullptr;
  CProgressDlg m_progress;
  CDrc1 m_outline;
  uint32_t m_layersOn = 0;  // bit L: copper layer L is enabled
  std::vector<NetRules> m_rules;
  std::vector<NetData> m_data;
  std::vector<Item> m_items;
  std::vector<ItemPair> m_pairs;
  std::vector<Candidate> m_cands;
  int64_t m_outlineTests = 0;
};
