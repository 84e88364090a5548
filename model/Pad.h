#pragma once
// The pad shape of one padstack slot: a kind, a rotation and an extent relative to the pad centre.
// Padstacks store their pads as 28-byte images; the two reserved runs of an image are kept as read
// so that a stored padstack comes back byte for byte.
#include <array>
#include <cstdint>

#include "platform/Types.h"

// Pad kinds as the kind byte stores them.
enum PadKind : int {
  PAD_UNDEFINED = 0,  // no shape on this slot
  PAD_ROUND = 1,
  PAD_OVAL = 2,
  PAD_SQUARE = 3,
  PAD_RECTANGLE = 4,
  PAD_OCTAGON = 5,
  PAD_OCTAGON_W = 6,  // octagon of different width and height
  PAD_CONNECTOR = 7,
  PAD_DEVICE = 8,
  PAD_LINE = 9,
};

class CPad {
 public:
  static constexpr int kImageSize = 28;

  // A stand-alone pad: angle 0, kind 0, rect (-1, -1, 1, 1).
  CPad() = default;

  friend bool operator==(const CPad&, const CPad&) = default;

  // Rotation in thousandths of a degree, added to the placement's rotation when drawn.
  int32_t GetAngle() const { return m_angle; }
  void SetAngle(int32_t angle) { m_angle = angle; }
  // The kind byte (0..9 for every pad the program builds; a file may hold other values).
  int GetShapeKind() const { return m_kind; }
  bool HasShape() const { return m_kind != PAD_UNDEFINED; }
  const CRect& GetRect() const { return m_rect; }

  // right - left and bottom - top (clamped to the int range for absurd rects).
  int GetWidth() const;
  int GetHeight() const;
  // Minus twice the centre: the value SetOffsetX / SetOffsetY take back.
  int GetOffsetX() const;
  int GetOffsetY() const;

  // Kind and rect stored unchanged; the angle stays.
  void SetShape(int kind, int left, int top, int right, int bottom);
  void SetShape(int kind, const CRect& rect) { SetShape(kind, rect.left, rect.top, rect.right, rect.bottom); }
  // Round, Square, Octagon and Line become a centred square of the current width, at least 0.3 mm.
  void SetKind(int kind);
  // Even size (2 when not positive) about the old centre; the square kinds keep both sides equal.
  void SetWidth(int w);
  void SetHeight(int h);
  // Places the rect so that GetOffsetX / GetOffsetY give o back (half sizes kept).
  void SetOffsetX(int o);
  void SetOffsetY(int o);
  // Kind 0 and rect (0, 0, 0, 0); the angle stays.
  void ClearShape();
  // Kind 0, angle 0, rect (0, 0, 0, 0).
  void Empty();

  // The 28-byte image: reserved 4, angle, kind, reserved 3, left, top, right, bottom.
  void ReadImage(const uint8_t* image);
  void WriteImage(uint8_t* image) const;

  // Kinds kept square by SetKind, SetWidth and SetHeight.
  static bool IsSquareKind(int kind) {
    return kind == PAD_ROUND || kind == PAD_SQUARE || kind == PAD_OCTAGON || kind == PAD_LINE;
  }

 private:
  void ResizeX(int w);
  void ResizeY(int h);

  int32_t m_angle = 0;
  uint8_t m_kind = PAD_UNDEFINED;
  CRect m_rect{-1, -1, 1, 1};
  // Image bytes 0-3 and 9-11: zero in every pad the program builds, kept as read.
  std::array<uint8_t, 4> m_reserved0{};
  std::array<uint8_t, 3> m_reserved9{};
};

// A pad turns by its owner's rotation and its own angle, as it is drawn; every copper test turns it so.
inline int PadRotation(int ownerRotation, const CPad& pad) {
  return static_cast<int>((static_cast<int64_t>(ownerRotation) + pad.GetAngle()) % 360000);
}
