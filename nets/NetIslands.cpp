// The copper islands of one net: pins joined by overlapping pads, vias and track runs share a
// sub-net number. The copper-touch engine grows each pin not yet reached, in pin order.
#include <vector>

#include "nets/CopperTouch.h"
#include "nets/Net.h"

int CNet::NumberIslands(const INetDocument* doc) {
  // Without a document nothing has pads and no layer is on: every pin is an island of its own.
  CCopperTouch touch(doc, 1);
  touch.SetCopper(m_pins, {}, m_points, m_pens);
  int island = 0;
  for (int i = 0; i < GetPinCount(); ++i) {
    if (touch.GetPinMark(i) == 0) touch.Grow(i, ++island);
  }
  // The stored numbers wrap past 15 bits (pins) and 16 bits (points); the marks do not.
  for (int i = 0; i < GetPinCount(); ++i) SetPinSubNet(i, touch.GetPinMark(i));
  for (int k = 0; k < GetPointCount(); ++k) SetPointSubNet(k, touch.GetPointMark(k));
  return island;
}
