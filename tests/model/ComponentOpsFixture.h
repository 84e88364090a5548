#pragma once
// A small design for the tests of component selection, transforms, texts and the net-name report:
// the component test document, a net list whose hit tests see the "Cache" padstacks, and helpers
// that place components.
#include <string>
#include <vector>

#include "model/ComponentArray.h"
#include "model/ComponentFixture.h"
#include "nets/FakeNetListDocument.h"
#include "nets/NetArray.h"

namespace compops {

// The component test document with a net list whose hit tests see the "Cache" padstacks.
class OpsDoc : public compfixture::FakeComponentDoc {
 public:
  OpsDoc() { nets.SetDocument(&listDoc); }
  OpsDoc(const OpsDoc&) = delete;
  OpsDoc& operator=(const OpsDoc&) = delete;

  // The net list's own document must see the padstacks the pins point into.
  void SyncPadStacks() { listDoc.padStacks = cache.GetPadStacks(); }

  FakeNetListDocument listDoc;
};

// The design: padstacks, the two-pin shape of the component fixture, nets GND and VCC, and the
// component list bound to the document.
struct Design {
  Design() {
    list.SetDocument(&doc);
    stacks = compfixture::AddStacks(doc.cache);
    shape = compfixture::AddTwoPinShape(doc.cache, stacks);
    gnd = doc.nets.AddNet("GND");
    vcc = doc.nets.AddNet("VCC");
    doc.SyncPadStacks();
  }
  Design(const Design&) = delete;
  Design& operator=(const Design&) = delete;

  // A component of the two-pin shape (or another) at (x, y); its pads on the given nets; the pins
  // are rebuilt. Its number.
  int Place(const std::string& ref, int x, int y, std::vector<int> padNets = {}, int shapeIndex = -1) {
    list.AddNewWithShape(shapeIndex < 0 ? shape : shapeIndex);
    const int n = list.GetSize() - 1;
    list.SetText(n, 0, ref);
    list.SetPos(n, x, y);
    CComponent* c = list.GetComponent(n);
    c->ResizePadNets(list.GetPadCount(n));
    for (size_t p = 0; p < padNets.size(); ++p) c->SetPadNet(static_cast<int>(p), padNets[p]);
    doc.SyncPadStacks();
    list.RebuildNetPins();
    return n;
  }

  // The pin record of component n's pad p in its net, or null.
  const CmpPadRec* Pin(int n, int p) {
    CNet* net = doc.nets.GetNet(list.GetPadNet(n, p));
    if (!net) return nullptr;
    const int i = net->FindPin(n, p);
    return i < 0 ? nullptr : &net->GetPin(i);
  }

  // Components whose selected flag is set: the list's count must always equal it.
  int FlagCount() const {
    int count = 0;
    for (int n = 0; n < list.GetSize(); ++n) count += list.IsSelected(n) ? 1 : 0;
    return count;
  }

  OpsDoc doc;
  CComponentArray list;
  compfixture::Stacks stacks;
  int shape = -1;
  int gnd = -1;
  int vcc = -1;
};

}  // namespace compops
