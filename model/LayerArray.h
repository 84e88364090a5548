#pragma once
// The design's layer table: 31 layers, index = layer number. Copper is 1..16; 17/18 solder mask
// top/bottom, 19/20 paste, 21/22 silkscreen, 23/24 assembly, 25 drill drawing, 26 drill holes,
// 27..30 drawing layers, 0 the common layer. The table also keeps a copy of the work layer, which
// the document refreshes from the current display set before it draws.
//
// Every operation that takes a layer index answers harmlessly for an index outside the table
// (empty text, false, null, no change).
//
// File form (inside the design body, no tag of its own): int32 work layer, a reserved byte, then an
// object array of CLayer (model/Layer.h). Reading repairs what is harmless (layers past 30, stored
// numbers that differ from their index, a work layer outside 0..30) with one message, and refuses a
// table of fewer than 31 layers with ArchiveError; either failure leaves the table as it was.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/Layer.h"

class Archive;

// Mask bit of layer n (1..32) in a 32-bit layer set is 1 << (n - 1); entry 0 stands for every
// layer. A tool turns the work layer into a mask through it.
inline constexpr std::array<int32_t, 33> LayerBitMask = [] {
  std::array<int32_t, 33> t{};
  t[0] = -1;
  for (int n = 1; n <= 32; ++n) t[n] = static_cast<int32_t>(1u << (n - 1));
  return t;
}();

// The mask bit of a layer; a layer outside the table has none, so no mask selects it.
constexpr int32_t LayerMaskBit(int layer) {
  return layer >= 0 && layer < static_cast<int>(LayerBitMask.size()) ? LayerBitMask[static_cast<size_t>(layer)] : 0;
}

// The layer an object takes on the other board side: top and bottom of copper, solder mask, paste,
// silkscreen and assembly swap; every other layer stays.
inline constexpr std::array<int, 33> LayerMirrorMap = [] {
  std::array<int, 33> t{};
  for (int n = 0; n <= 32; ++n) t[n] = n;
  for (int top : {1, 17, 19, 21, 23}) {
    t[top] = top + 1;
    t[top + 1] = top;
  }
  return t;
}();

// LayerMirrorMap for any number: layers without a table entry stay (they find no pad anyway).
constexpr int MirroredLayer(int layer) {
  return layer >= 0 && layer < static_cast<int>(LayerMirrorMap.size()) ? LayerMirrorMap[static_cast<size_t>(layer)]
                                                                          : layer;
}

class CLayerArray {
 public:
  static constexpr int kLayerCount = 31;
  static constexpr int kMaxLayer = 30;

  CLayerArray() = default;
  CLayerArray(const CLayerArray& other);
  CLayerArray& operator=(const CLayerArray& other);
  CLayerArray(CLayerArray&&) noexcept = default;
  CLayerArray& operator=(CLayerArray&&) noexcept = default;
  ~CLayerArray() = default;

  void Serialize(Archive& ar);

  // 31 default layers, all enabled, none visible, work layer 1.
  void SetDefaults();
  void RemoveAll();

  int GetLayerCount() const { return static_cast<int>(m_layers.size()); }
  // Null for an index outside the table.
  CLayer* GetLayer(int layer);
  const CLayer* GetLayer(int layer) const;

  std::string GetLayerName(int layer) const;
  std::string GetLayerNick(int layer) const;
  bool IsLayerEnabled(int layer) const;
  bool IsLayerVisible(int layer) const;
  void SetLayerVisible(int layer, bool on);

  int GetWorkLayer() const { return m_workLayer; }
  // A byte of the table the file keeps as it found it.
  uint8_t GetReservedFlag() const { return m_reservedFlag; }
  void SetReservedFlag(uint8_t flag) { m_reservedFlag = flag; }
  // Layers outside 0..30 are ignored: the copy must stay usable as a table index.
  void SetWorkLayer(int layer);

  // The layer whose name (nick) equals text once leading blanks of both are removed, letter case
  // counting; 0 when none does, so a failed lookup looks like the common layer.
  int FindLayerByName(std::string_view text) const;
  int FindLayerByNick(std::string_view text) const;

  // Names layer i `text` as given. Refused (false) when another layer has that name compared as
  // the lookups compare, silently, so the caller can put the old text back; and, with a message,
  // when the name is blank or holds ',' or '"', which would break the table's CSV rows.
  bool RenameLayer(int layer, const std::string& text);

 private:
  std::vector<std::unique_ptr<CLayer>> m_layers;
  uint8_t m_reservedFlag = 0;
  int32_t m_workLayer = 1;
};
