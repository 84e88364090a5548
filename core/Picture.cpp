#include "core/Picture.h"

#include "platform/DrawContext.h"
#include "platform/InputFile.h"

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
  InputFile in(path);
  if (!in) return false;
  in.seekg(0, std::ios::end);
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
  if (!dc || !picture_) return false;
  const PictureBitmap& pic = *picture_;
  // A rectangle given right to left or bottom to top shows the picture mirrored on that axis, as
  // stretching to a negative extent does; one without width or height shows nothing.
  const bool flipX = rect.right < rect.left;
  const bool flipY = rect.bottom < rect.top;
  CRect dest = rect;
  dest.NormalizeRect();
  if (dest.IsRectEmpty()) return true;
  // Only the part of the rectangle inside the clip box is painted.
  CRect area = dest;
  const CRect clip = dc->GetClipBox();
  if (!clip.IsRectEmpty() && !area.IntersectRect(dest, clip)) return true;
  // Painting pixel by pixel, an area this large would hold the program for minutes.
  const int64_t areaWidth = static_cast<int64_t>(area.right) - area.left;
  const int64_t areaHeight = static_cast<int64_t>(area.bottom) - area.top;
  if (areaWidth > kMaxPaintedPixels || areaHeight > kMaxPaintedPixels || areaWidth * areaHeight > kMaxPaintedPixels)
    return false;

  const int64_t w = static_cast<int64_t>(dest.right) - dest.left;
  const int64_t h = static_cast<int64_t>(dest.bottom) - dest.top;
  for (int y = area.top; y < area.bottom; ++y) {
    int64_t sy = (y - static_cast<int64_t>(dest.top)) * pic.height / h;
    if (flipY) sy = pic.height - 1 - sy;
    const uint32_t* row = pic.pixels.data() + sy * pic.width;
    for (int x = area.left; x < area.right; ++x) {
      int64_t sx = (x - static_cast<int64_t>(dest.left)) * pic.width / w;
      if (flipX) sx = pic.width - 1 - sx;
      const uint32_t p = row[sx];
      if ((p >> 24) >= 128) dc->SetPixel(x, y, p & 0xFFFFFFu);
    }
  }
  return true;
}
