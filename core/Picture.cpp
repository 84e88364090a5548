#include "core/Picture.h"

#include <fstream>

#include "platform/DrawContext.h"

namespace {

PictureDecoder* g_decoder = nullptr;

// A painted area beyond this is not a picture on any screen or page.
constexpr int64_t kMaxPaintedPixels = int64_t{1} << 26;

}  // namespace

PictureDecoder* PictureDecoder::Get() { return g_decoder; }
void PictureDecoder::Install(PictureDecoder* decoder) { g_decoder = decoder; }

bool CPicture::LoadFromBuffer(const uint8_t* data, size_t size) {
  picture_.reset();
  if (!data || size == 0 || !PictureDecoder::Get()) return false;
  std::optional<PictureBitmap> bitmap = PictureDecoder::Get()->Decode(data, size);
  if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
      bitmap->pixels.size() != static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height))
    return false;
  picture_ = std::make_unique<PictureBitmap>(std::move(*bitmap));
  return true;
}

bool CPicture::LoadFromFile(const std::string& path) {
  picture_.reset();
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff length = in.tellg();
  if (length <= 0 || static_cast<uint64_t>(length) > kMaxFileSize) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), length);
  const size_t got = static_cast<size_t>(in.gcount());
  if (got == 0) return false;
  return LoadFromBuffer(bytes.data(), got);
}

bool CPicture::DrawPicture(DrawContext* dc, const CRect& rect) const {
  if (!dc || !picture_ || rect.IsRectEmpty()) return false;
  const PictureBitmap& pic = *picture_;
  // Only the part of the rectangle inside the clip box is painted.
  CRect area = rect;
  const CRect clip = dc->GetClipBox();
  if (!clip.IsRectEmpty() && !area.IntersectRect(rect, clip)) return true;
  if (static_cast<int64_t>(area.Width()) * area.Height() > kMaxPaintedPixels) return false;

  const int64_t w = rect.Width(), h = rect.Height();
  for (int y = area.top; y < area.bottom; ++y) {
    const int64_t sy = (y - static_cast<int64_t>(rect.top)) * pic.height / h;
    const uint32_t* row = pic.pixels.data() + sy * pic.width;
    for (int x = area.left; x < area.right; ++x) {
      const uint32_t p = row[(x - static_cast<int64_t>(rect.left)) * pic.width / w];
      if ((p >> 24) >= 128) dc->SetPixel(x, y, p & 0xFFFFFFu);
    }
  }
  return true;
}
