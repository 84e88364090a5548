#pragma once
// The design-rule test of all nets ("DRC Test All"). Every ordered pair of nets (a, b) is compared
// on the enabled copper layers 1..16: a's pins against b's pins, pad points and tracks, a's pad
// points against b's pad points and tracks, a's tracks against b's tracks; the call with the nets
// swapped covers the other way round. Each place where the two come closer than the pair's
// clearance becomes a record in the net list's error list, in the order found (pairs, then
// layers ascending, then a's pins, pad points and tracks, each against b's objects in list order).
//
// Candidates come from the nets' index grids by box: every object whose copper can come within
// the clearance is looked at, also across a cell border. The progress dialog is shown while the
// test runs (the other windows disabled); its Cancel is not polled.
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
  // Net a against net b, one-sided (see above). TestAll calls it for every ordered pair; outside
  // a run it does nothing.
  void TestNets(int a, int b);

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
  // What the test keeps of a net while it runs, made when first needed.
  struct NetData {
    bool ready = false;
    std::vector<int> pinExtent;         // half-side of the square holding all pads of each pin
    std::vector<int> pointExtent;       // the same for pad points; 0 for track points
    std::vector<uint32_t> pinCopper;    // bit L: the pin has a pad on copper layer L
    std::vector<uint32_t> pointCopper;  // bit L: the pad point has a pad on L; a segment end its layer
  };
  // The objects of net a that can come near net b.
  struct Near {
    std::vector<int> pins;
    std::vector<int> pads;      // pad points
    std::vector<int> segments;  // segment ends
  };

  // The pair's clearance (the larger minimum space, raised across groups).
  int PairClearance(int a, int b) const;
  // Whether the two nets' boxes come within the clearance.
  bool MayMeet(int a, int b, int clearance) const;
  NetData& Data(int net);
  void EnsureGrids(CNet& net);
  // Pad of the owner on copper layer L: its padstack's slot L, or the mirrored slot for a
  // bottom-side owner; null when there is none.
  const CPad* PadOn(const PadOwner& o, int layer) const;
  static PadOwner PinOwner(const CNet& net, int i);
  static PadOwner PointOwner(const CNet& net, int k);
  void SetPadOutline(const PadOwner& o, const CPad& pad);
  bool PadOverlaps(const PadOwner& o, const CPad& pad, int clearance);
  bool SegmentTouches(const CNet& net, int k, int halfWidth);
  static int HalfWidth(const CNet& net, int k);

  // Into m_near, in list order: net a's objects whose copper can come within the clearance of the
  // box (net b's).
  void CollectNear(int a, const CRect& box, int clearance);
  // Net b's candidates for the outline now set, in list order.
  void Candidates(CNet& b, bool pins, int grow, std::vector<int>& pinsOut, std::vector<int>& pointsOut);
  // Net a's pin pinIndex, or pad point when pinIndex is -1 (outline set), against net b's objects
  // on the layer; b's pins only withPins.
  void TestPadAgainst(int a, int b, int layer, const PadOwner& owner, int pinIndex, bool withPins, int clearance);
  // Net a's segment m (outline set, grown by the clearance) against net b's segments on L.
  void TestSegmentAgainst(int a, int b, int layer, int m);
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
  std::vector<int> m_candPins;
  std::vector<int> m_candPoints;
  Near m_near;
  int64_t m_outlineTests = 0;
};
