/*
 * Resizes and offsets a pad's rect around its centre, and converts the pad to and from its 28-byte
 * image. Extent and offset arithmetic runs in 64 bits and is clamped to int32. SetKind and the
 * size setters keep both sides equal for the square kinds.
 */
#include "model/Pad.h"

#include <algorithm>

#include "core/Units.h"
#include "platform/ByteOrder.h"

namespace {

constexpr int kMinSquareSide = 30000;  // 0.3 mm

// A new size about the old centre, as the size setters place it.
void PlaceAbout(int32_t& lo, int32_t& hi, int size) {
  // The centre is taken in 64 bits, and the size arrives even, so the new rect spans exactly size:
  // lo -10, hi 30 and size 8 give centre 10 and 6..14.
  const int64_t centre = (static_cast<int64_t>(lo) + hi) / 2;
  lo = ClampToInt32(centre - size / 2);
  hi = ClampToInt32(centre + size / 2);
}

int EvenSize(int v) {
  // Clearing bit 0 keeps the halves in PlaceAbout whole: 7 gives 6, while 1 or any non-positive
  // value ends at 2.
  v &= ~1;
  return v <= 0 ? 2 : v;
}

void PlaceAtOffset(int32_t& lo, int32_t& hi, int o) {
  // GetOffset returns minus (lo + hi), which is twice shift here: o 40 with width 100 gives
  // -70..30, and -(-70 + 30) is 40.
  const int64_t half = (static_cast<int64_t>(hi) - lo) >> 1;
  const int64_t shift = o >> 1;
  lo = ClampToInt32(-half - shift);
  hi = ClampToInt32(half - shift);
}

}  // namespace

int CPad::GetWidth() const { return ClampToInt32(static_cast<int64_t>(m_rect.right) - m_rect.left); }
int CPad::GetHeight() const { return ClampToInt32(static_cast<int64_t>(m_rect.bottom) - m_rect.top); }
int CPad::GetOffsetX() const { return ClampToInt32(-(static_cast<int64_t>(m_rect.left) + m_rect.right)); }
int CPad::GetOffsetY() const { return ClampToInt32(-(static_cast<int64_t>(m_rect.top) + m_rect.bottom)); }

void CPad::SetShape(int kind, int left, int top, int right, int bottom) {
  m_kind = static_cast<uint8_t>(kind);
  m_rect = CRect(left, top, right, bottom);
}

void CPad::SetKind(int kind) {
  m_kind = static_cast<uint8_t>(kind);
  if (!IsSquareKind(kind)) return;
  const int w = std::max(GetWidth(), kMinSquareSide);
  // The rect is re-centred on the origin, dropping any offset: a width of 20000 becomes 30000 and
  // the rect ±15000.
  m_rect = CRect(-(w / 2), -(w / 2), w / 2, w / 2);
}

void CPad::ResizeX(int w) { PlaceAbout(m_rect.left, m_rect.right, EvenSize(w)); }
void CPad::ResizeY(int h) { PlaceAbout(m_rect.top, m_rect.bottom, EvenSize(h)); }

void CPad::SetWidth(int w) {
  ResizeX(w);
  if (IsSquareKind(m_kind)) ResizeY(w);
}

void CPad::SetHeight(int h) {
  ResizeY(h);
  if (IsSquareKind(m_kind)) ResizeX(h);
}

void CPad::SetOffsetX(int o) { PlaceAtOffset(m_rect.left, m_rect.right, o); }
void CPad::SetOffsetY(int o) { PlaceAtOffset(m_rect.top, m_rect.bottom, o); }

void CPad::ClearShape() {
  m_kind = PAD_UNDEFINED;
  m_rect = CRect();
}

void CPad::Empty() {
  ClearShape();
  m_angle = 0;
}

void CPad::ReadImage(const uint8_t* image) {
  std::copy(image, image + 4, m_reserved0.begin());
  m_angle = GetI32LE(image + 4);
  m_kind = image[8];
  std::copy(image + 9, image + 12, m_reserved9.begin());
  m_rect = CRect(GetI32LE(image + 12), GetI32LE(image + 16), GetI32LE(image + 20), GetI32LE(image + 24));
}

void CPad::WriteImage(uint8_t* image) const {
  std::copy(m_reserved0.begin(), m_reserved0.end(), image);
  PutI32LE(image + 4, m_angle);
  image[8] = m_kind;
  std::copy(m_reserved9.begin(), m_reserved9.end(), image + 9);
  PutI32LE(image + 12, m_rect.left);
  PutI32LE(image + 16, m_rect.top);
  PutI32LE(image + 20, m_rect.right);
  PutI32LE(image + 24, m_rect.bottom);
}
