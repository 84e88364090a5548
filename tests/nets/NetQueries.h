#pragma once
// Small read-outs of nets that several net tests compare against.
#include <vector>

#include "nets/Net.h"
#include "nets/NetArray.h"

// Indexes of the selected points of a net.
inline std::vector<int> SelectedOf(const CNet& net) {
  std::vector<int> out;
  for (int i = 0; i < net.GetPointCount(); ++i) {
    if (net.IsPointSelected(i)) out.push_back(i);
  }
  return out;
}

// The net that holds a component pad as a pin, or -1.
inline int NetOfPin(const CNetArray& nets, int component, int pad) {
  for (int n = 0; n < nets.GetSize(); ++n) {
    if (nets.GetNet(n)->FindPin(component, pad) >= 0) return n;
  }
  return -1;
}
