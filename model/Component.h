#pragma once
// A placed component: a footprint of the design's "Cache" library put at a placement point with a
// rotation and an optional mirror onto the bottom side, with its texts, the net of each pad and a
// flag word of edit locks, selection and origin marks. The component list (model/ComponentArray.h)
// does the editing; the component keeps its data, stores itself and draws its outline and pads.
//
// Stored with the class tag "CComponent", schema 0: int32 x, y, uint32 rotation word, uint32 flags,
// int32 shape index, uint16 group, uint16 cluster, three text points (int32 x, y), three int32 text
// angles, the pad nets as a 16-bit value array, the texts and the spare strings as string arrays.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Placement.h"
#include "platform/Archive.h"
#include "platform/Types.h"

class CShape;
class ComponentServices;
class DrawContext;

class CComponent : public ArchiveObject {
 public:
  // --- Flag word. A set lock bit forbids the operation. ---
  static constexpr uint32_t kFlagShowRatsnest = 0x20;
  static constexpr uint32_t kLockSelect = 0x40;
  static constexpr uint32_t kFlagSelected = 0x80;
  static constexpr uint32_t kLockDelete = 0x100;
  static constexpr uint32_t kLockMove = 0x200;
  static constexpr uint32_t kLockRotate = 0x400;
  static constexpr uint32_t kLockMirror = 0x800;
  static constexpr uint32_t kLockMoveText = 0x1000;
  static constexpr uint32_t kLockReplaceShape = 0x2000;
  static constexpr uint32_t kLockPads = 0x4000;
  static constexpr uint32_t kLockGroup = 0x8000;
  static constexpr uint32_t kLockCluster = 0x10000;
  static constexpr uint32_t kLockReference = 0x20000;
  static constexpr uint32_t kLockType = 0x40000;
  static constexpr uint32_t kLockPartFields = 0x80000;
  // The thirteen edit locks a copy loses.
  static constexpr uint32_t kAllLocks = kLockSelect | kLockDelete | kLockMove | kLockRotate | kLockMirror |
                                        kLockMoveText | kLockReplaceShape | kLockPads | kLockGroup | kLockCluster |
                                        kLockReference | kLockType | kLockPartFields;
  static constexpr uint32_t kFlagShapeModified = 0x400000;
  static constexpr uint32_t kFlagFromTemplate = 0x800000;
  static constexpr uint32_t kFlagFromPlace = 0x1000000;
  static constexpr uint32_t kFlagFromNetlist = 0x4000000;
  static constexpr uint32_t kFlagOppositeText = 0x8000000;
  static constexpr uint32_t kFlagOppositeSilk = 0x10000000;

  // --- Rotation word: bits 0-19 the angle 0..359999, bit 20 mirrored (bottom side) ---
  static constexpr uint32_t kRotationMask = 0xFFFFF;
  static constexpr uint32_t kMirrorBit = 0x100000;
  static constexpr int kFullTurn = 360000;

  // Text kinds: reference, type, shape name.
  static constexpr int kTextKinds = 3;

  CComponent() { Reset(); }
  // A component of a netlist: texts, position, rotation (normalised), mirror and shape.
  CComponent(const std::string& reference, const std::string& type, int shapeIndex, int x, int y, int rotation,
             uint8_t mirror);
  CComponent(const CComponent&) = default;
  CComponent& operator=(const CComponent&) = default;
  // Whether copy (deselected) holds what this component holds, its selection aside.
  bool MatchesDeselectedCopy(const CComponent& copy) const;

  // Flags, group and cluster 0; texts "ref" and "type"; position, rotation word, text points and
  // angles 0; shape index -1. Spare strings and pad nets are left as they are.
  void Reset();

  static const ArchiveClass& GetClass();
  const ArchiveClass& GetArchiveClass() const override { return GetClass(); }
  // The selected flag is never written and comes back cleared. Reading leaves the component as it
  // was when the data is broken (ArchiveError); a rotation beyond 359999 is normalised and a text
  // list shorter than reference and type is filled with empty texts.
  void Serialize(Archive& ar) override;

  // --- Texts: 0 reference, 1 type, 2 and up part fields. Outside the list: empty, false. ---
  int GetTextCount() const { return static_cast<int>(m_texts.size()); }
  std::string GetText(int n) const;
  // Replaces an existing entry only.
  bool SetText(int n, const std::string& text);
  void AddText(const std::string& text) { m_texts.push_back(text); }
  const std::vector<std::string>& GetTexts() const { return m_texts; }
  std::string GetReference() const { return GetText(0); }
  void SetReference(const std::string& text) { SetText(0, text); }
  std::string GetType() const { return GetText(1); }
  void SetType(const std::string& text) { SetText(1, text); }
  // Stored and copied with the component; nothing else uses them.
  const std::vector<std::string>& GetSpareStrings() const { return m_spare; }
  std::vector<std::string>& GetSpareStrings() { return m_spare; }

  // --- Placement ---
  int GetShapeIndex() const { return m_shapeIndex; }
  void SetShapeIndex(int i) { m_shapeIndex = i; }
  CPoint GetPosition() const { return m_pos; }
  // The placement point only; texts, outline and pins stay.
  void SetPosition(int x, int y) { m_pos = CPoint(x, y); }
  int GetRotation() const { return static_cast<int>(m_rotation & kRotationMask); }
  // Brought into 0..359999; bits 20-31 of the word stay.
  void SetRotation(int angle);
  static int NormalizeAngle(int angle);
  bool IsMirrored() const { return (m_rotation & kMirrorBit) != 0; }
  void SetMirror(bool on) { m_rotation = on ? (m_rotation | kMirrorBit) : (m_rotation & ~kMirrorBit); }
  // Where the footprint's own points land: flipped when mirrored, turned, moved to the position.
  Placement GetPlacement() const { return Placement{m_pos, GetRotation(), IsMirrored()}; }
  uint32_t GetRotationWord() const { return m_rotation; }

  // --- Texts' places, per kind 0..2 (other kinds: (0, 0), 0, ignored) ---
  CPoint GetTextPos(int kind) const;
  void SetTextPos(int kind, CPoint p);
  int GetTextAngle(int kind) const;
  void SetTextAngle(int kind, int angle);

  // --- Outline rectangle in board space; kept by the list, not stored ---
  const CRect& GetRect() const { return m_rect; }
  void SetRect(const CRect& r) { m_rect = r; }

  // --- Flags, group, cluster ---
  uint32_t GetFlags() const { return m_flags; }
  bool TestFlag(uint32_t mask) const { return static_cast<int32_t>(mask & m_flags) > 0; }
  // Returns the new word.
  uint32_t SetFlags(uint32_t mask, bool on);
  bool IsSelected() const { return TestFlag(kFlagSelected); }
  void SetSelected(bool on) { SetFlags(kFlagSelected, on); }
  bool IsShowRatsnest() const { return TestFlag(kFlagShowRatsnest); }
  void SetShowRatsnest(bool on) { SetFlags(kFlagShowRatsnest, on); }
  int GetGroup() const { return m_group; }
  void SetGroup(int group) { m_group = static_cast<uint16_t>(group); }
  int GetCluster() const { return m_cluster; }
  void SetCluster(int cluster) { m_cluster = static_cast<uint16_t>(cluster); }

  // --- Pad nets, one per pin of the shape once the component is in the list ---
  int GetPadNetCount() const { return static_cast<int>(m_padNets.size()); }
  // The stored net index; 0 for a pad outside the list. It may lie past the net list (a damaged
  // file): the list's CComponentArray::GetPadNet maps such a net to 0.
  int GetPadNet(int p) const;
  // False for p outside the list; else stores the net as 16 bits.
  bool SetPadNet(int p, int net);
  const std::vector<uint16_t>& GetPadNets() const { return m_padNets; }
  // New entries 0, extra entries dropped.
  void ResizePadNets(int count);
  // Every entry 0, one per pin.
  void ResetPadNets(int count) { m_padNets.assign(static_cast<size_t>(count < 0 ? 0 : count), 0); }

  // --- Drawing. Screen point = (board point + the document's scroll offset) / zoom. A shape index
  // outside "Cache" draws nothing. ---
  // The outline records of one layer through the library (colour [colorSet][layer]).
  void DrawOutline(DrawContext& dc, ComponentServices& doc, int layer, int colorSet) const;
  // The pads of one layer; filter 0 all, 1 plated only, 2 non-plated only. Pads of the current
  // net are highlighted (all of them with allHighlighted).
  void DrawPads(DrawContext& dc, ComponentServices& doc, int layer, bool allHighlighted, int filter) const;
  // The screen's copper-layer form: a pad without a net gets the unconnected-pad tools.
  void DrawCopperPads(DrawContext& dc, ComponentServices& doc, int layer, bool allHighlighted) const;
  // The pads of a non-copper layer with the pen and brush the caller selected.
  void DrawPadsNonCopper(DrawContext& dc, ComponentServices& doc, int layer) const;
  // The drill holes as circles: hole width x percent / 100, at least minimum.
  void DrawDrillHoles(DrawContext& dc, ComponentServices& doc, int percent, int minimum, int filter) const;

  // Board position of pin p of shape (placement point + turned pin offset, x negated when mirrored),
  // clamped to the int range; the placement point for a pin that does not exist.
  CPoint PadPosition(const CShape* shape, int p) const;

 private:
  enum class PadPens { kPads, kCopper, kAsSelected };
  void DrawPadsOf(DrawContext& dc, ComponentServices& doc, int layer, bool allHighlighted, int filter,
                  PadPens pens, bool quarterTurnRule) const;

  CPoint m_pos;
  std::array<CPoint, kTextKinds> m_textPos{};
  int32_t m_shapeIndex = -1;
  std::array<int32_t, kTextKinds> m_textAngle{};
  std::vector<std::string> m_texts;
  std::vector<uint16_t> m_padNets;
  CRect m_rect;
  std::vector<std::string> m_spare;
  uint16_t m_group = 0;
  uint16_t m_cluster = 0;
  uint32_t m_flags = 0;
  uint32_t m_rotation = 0;
};
