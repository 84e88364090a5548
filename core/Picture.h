#pragma once
// A picture loaded from an image file and drawn stretched into a rectangle. The toolkit decodes
// the file (PictureDecoder, installed by the application); drawing is ours.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Types.h"

class DrawContext;

// Decoded pixels, rows from the top: the colour in the low 24 bits (0x00BBGGRR), the opacity
// (0 transparent .. 255 opaque) in the high byte.
struct PictureBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // Nothing when the bytes are not a picture of a format it reads.
  virtual std::optional<PictureBitmap> Decode(const uint8_t* data, size_t size) = 0;

  static PictureDecoder* Get();  // null until the application installs one
  static void Install(PictureDecoder* decoder);  // not owned
};

class CPicture {
 public:
  // Files larger than this are not pictures the program shows.
  static constexpr size_t kMaxFileSize = 64u << 20;

  CPicture() = default;
  // Replaces any held picture; false (and nothing held) when the file is missing, empty,
  // unreadable or not a picture.
  bool LoadFromFile(const std::string& path);
  bool LoadFromBuffer(const uint8_t* data, size_t size);
  // Draws the whole picture stretched into rect; false without a dc or a picture.
  bool DrawPicture(DrawContext* dc, const CRect& rect) const;
  bool HasPicture() const { return picture_ != nullptr; }

 private:
  std::unique_ptr<PictureBitmap> picture_;
};
