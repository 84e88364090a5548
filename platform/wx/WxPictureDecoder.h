#pragma once
// Picture files decoded by wx: BMP, PNG, JPEG, GIF and ICO. Other formats are refused even when
// wx has a handler for them, so the program reads the same files wherever it runs.
#include "core/Picture.h"

class WxPictureDecoder : public PictureDecoder {
 public:
  WxPictureDecoder();  // registers the wx image handlers it needs
  std::optional<PictureBitmap> Decode(const uint8_t* data, size_t size) override;
};
