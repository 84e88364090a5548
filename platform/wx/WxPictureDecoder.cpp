/*
 * Decodes a picture held in memory into a bitmap with one packed 32-bit value per pixel. The
 * constructor registers the handlers for the listed formats, and Decode then tries them in the
 * listed order.
 */
#include "platform/wx/WxPictureDecoder.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

// The first handler in this order that recognises and loads the bytes wins.
constexpr wxBitmapType kTypes[] = {wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_GIF,
                                   wxBITMAP_TYPE_ICO};

}  // namespace

WxPictureDecoder::WxPictureDecoder() {
  // The lookup first keeps a second decoder from adding the same handler again.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF)) wxImage::AddHandler(new wxGIFHandler);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_ICO)) wxImage::AddHandler(new wxICOHandler);
}

std::optional<PictureBitmap> WxPictureDecoder::Decode(const uint8_t* data, size_t size) {
  if (!data || size == 0) return std::nullopt;
  wxLogNull quiet;  // a file that is not a picture is an answer, not an error to pop up
  wxMemoryInputStream stream(data, size);
  wxImage image;
  for (wxBitmapType type : kTypes) {
    wxImageHandler* handler = wxImage::FindHandler(type);
    if (!handler || !handler->CanRead(stream)) continue;
    // The load starts again from the first byte, wherever CanRead left the stream.
    stream.SeekI(0);
    if (image.LoadFile(stream, type) && image.IsOk()) break;
    // A failed load is dropped, and the stream is rewound for the next handler.
    image = wxImage();
    stream.SeekI(0);
  }
  if (!image.IsOk() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return std::nullopt;

  PictureBitmap bmp;
  bmp.width = image.GetWidth();
  bmp.height = image.GetHeight();
  bmp.pixels.resize(static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.height));
  const unsigned char* rgb = image.GetData();
  const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
  const bool masked = image.HasMask();
  const unsigned char mr = image.GetMaskRed(), mg = image.GetMaskGreen(), mb = image.GetMaskBlue();
  for (size_t i = 0; i < bmp.pixels.size(); ++i) {
    const unsigned char r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    uint32_t a = alpha ? alpha[i] : 255;
    // A pixel in the mask colour becomes fully transparent, whatever its alpha.
    if (masked && r == mr && g == mg && b == mb) a = 0;
    // Red goes in the lowest byte and alpha in the highest: r=0x12, g=0x34, b=0x56, a=255 gives
    // 0xFF563412.
    bmp.pixels[i] = r | g << 8 | b << 16 | a << 24;
  }
  return bmp;
}
