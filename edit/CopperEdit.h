#pragma once
// What the track and pad tools share: the Windows key codes they answer, the layer mask of their
// picks, and the renewal of the current net's connectivity after its copper changed.
#include <cstdint>

#include "document/KyraxDoc.h"
#include "model/LayerArray.h"
#include "nets/NetArray.h"

namespace copper_edit {

constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
constexpr int kKeyEscape = 27;
constexpr int kKeyDelete = 46;
constexpr int kKeyF2 = 113;

// The picks look at the work layer only; no work layer means every layer.
inline int32_t WorkLayerMask(const CKyraxDoc& doc) { return LayerMaskBit(doc.GetCurLayer()); }

// The current net's sub-nets, and its ratsnest while the ratsnest is on; net 0 has neither.
inline void RebuildCurNet(CKyraxDoc& doc) {
  CNetArray& nets = *doc.m_pNets;
  if (nets.GetSize() <= 1 || nets.GetCurNetIndex() == 0) return;
  CNet& net = *nets.GetCurNet();
  net.BuildSubNets(&doc);
  if (doc.IsRatsnestActive()) net.BuildRatsnest(&doc);
}

}  // namespace copper_edit
