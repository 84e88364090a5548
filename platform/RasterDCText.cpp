// Text for the software rasteriser: FreeType glyphs of the DejaVu font, cached for the process.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/RasterDC.h"
#include "platform/Text.h"

#ifndef KYRAX_FONT_FILE
// Defining this macro at build time chooses the regular font file. The bold face is looked for
// beside it, in the same directory.
#define KYRAX_FONT_FILE "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace {

// A rendered glyph is an 8-bit coverage image, row-major with a stride of width, plus its
// placement and its advance in whole pixels. A glyph that fails to load keeps every size at 0, so
// it draws nothing and takes no room.
struct GlyphImage {
  int left = 0;  // from the pen position to the first column
  int top = 0;   // from the baseline up to the first row
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> alpha;
};

// One FreeType library and one face per weight for the whole process, opened on first use.
class FontCache {
 public:
  static FontCache& Instance() {
    // Created on the first call and destroyed at exit, when the destructor closes the faces and
    // the library.
    static FontCache cache;
    return cache;
  }
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Callers hold this lock across Select and all the Glyph calls that follow, since these share
  // face_, key_ and the glyph map.
  std::mutex& Mutex() { return mutex_; }

  // Makes the font current; false when no font file can be opened.
  bool Select(const DcFont& font) {
    // A height of 0 becomes 12, and other heights are clamped to ±1024; the sign chooses cell size
    // or em size below. Weight 600 or more asks for bold and falls back to regular when the bold
    // face cannot be opened.
    int height = font.height == 0 ? 12 : std::clamp(font.height, -kMaxHeight, kMaxHeight);
    int weight = font.weight >= 600 ? 1 : 0;
    if (weight == 1 && Face(1) == nullptr) weight = 0;
    FT_Face face = Face(weight);
    if (face == nullptr) return false;
    // Packs the low 16 bits of the height, a weight bit and an italic bit. For example, height -16
    // in bold italic gives (0xFFF0 << 2) | 2 | 1 = 0x3FFC3. If the key and face match the current
    // ones, the face is already sized.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(height) & 0xFFFF) << 2) |
                         (static_cast<uint64_t>(weight) << 1) | (font.italic ? 1u : 0u);
    if (face_ == face && key_ == key) return true;
    // Glyph hands out references into the map. Flushing only when the font changes keeps the
    // references for one string valid, because callers select once and then fetch every glyph.
    if (glyphs_.size() > kMaxGlyphs) glyphs_.clear();  // only here, so glyphs stay valid for one call

    // The descender is negative in font units, so span is the full height from ascender to
    // descender.
    const double ascender = face->ascender, span = face->ascender - face->descender;
    const double upem = face->units_per_EM > 0 ? face->units_per_EM : 2048.0;
    if (height > 0) {
      // A positive height is the cell: ascent plus descent.
      FT_Size_RequestRec request{};
      request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
      // FreeType sizes are in 26.6 fixed point, hence * 64. With ascender 1500 and descender -500,
      // a height of 20 gives an ascent of lround(20 * 1500 / 2000) = 15.
      request.height = static_cast<FT_Long>(height) * 64;
      if (span <= 0 || FT_Request_Size(face, &request) != 0) return false;
      cell_ = height;
      ascent_ = static_cast<int>(std::lround(height * ascender / span));
    } else {
      // A negative height is the em size.
      const int em = -height;
      if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) return false;
      // With em 16, upem 2048, span 2560 and ascender 1536, the cell is lround(16 * 2560 / 2048) =
      // 20 and the ascent lround(16 * 1536 / 2048) = 12.
      cell_ = static_cast<int>(std::lround(em * (span > 0 ? span : upem) / upem));
      ascent_ = static_cast<int>(std::lround(em * ascender / upem));
    }
    // Italic is slanted by a transform on the shared face, not taken from a separate face. It is
    // set on every change of font, so a non-italic font resets it to the identity (0x10000 is 1.0
    // in 16.16).
    FT_Matrix shear{0x10000, font.italic ? 0x3600 : 0, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
    face_ = face;
    key_ = key;
    return true;
  }

  int Ascent() const { return ascent_; }
  int Cell() const { return cell_; }

  const GlyphImage& Glyph(char32_t cp) {
    // The code point takes the low 21 bits and the font key sits above them. The entry is created
    // before loading, so a character that fails stays cached as an empty glyph and is not loaded
    // again.
    const uint64_t key = (key_ << 21) | cp;
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    GlyphImage& g = glyphs_[key];
    if (FT_Load_Char(face_, cp, FT_LOAD_RENDER) != 0) return g;
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The advance is in 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
    // so 600 (9.375 px) becomes 632 >> 6 = 9.
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // Any other pixel mode keeps its advance but gets no image.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return g;
    g.width = static_cast<int>(bitmap.width);
    g.height = static_cast<int>(bitmap.rows);
    g.alpha.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int row = 0; row < g.height; ++row) {
      // The pitch may be negative for bitmaps stored bottom-up, hence the signed row offset.
      const unsigned char* src = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
      uint8_t* dst = g.alpha.data() + static_cast<size_t>(row) * static_cast<size_t>(g.width);
      for (int col = 0; col < g.width; ++col) {
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
          // Scales gray levels to 0..255; with 256 grays the divisor is 255, so values pass
          // through unchanged.
          const int levels = std::max(1, static_cast<int>(bitmap.num_grays) - 1);
          dst[col] = static_cast<uint8_t>(src[col] * 255 / levels);
        } else {
          // Mono rows pack eight pixels per byte, with the most significant bit first.
          dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) != 0 ? 255 : 0;
        }
      }
    }
    return g;
  }

 private:
  static constexpr int kMaxHeight = 1024;  // bounds the glyph images a zoomed-in view can ask for
  static constexpr size_t kMaxGlyphs = 4096;

  FontCache() = default;
  ~FontCache() {
    for (FT_Face face : faces_) {
      if (face != nullptr) FT_Done_Face(face);
    }
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  // Each weight is tried only once; a failure is remembered, so later calls return null without
  // touching the disk. Index 0 is regular and 1 is bold, and the library is opened by whichever
  // face is asked for first.
  FT_Face Face(int weight) {
    if (tried_[weight]) return faces_[weight];
    tried_[weight] = true;
    if (library_ == nullptr && FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return nullptr;
    }
    std::string path = KYRAX_FONT_FILE;
    if (weight == 1) {
      // The bold face lives beside the regular one: DejaVuSans.ttf -> DejaVuSans-Bold.ttf.
      std::filesystem::path p(path);
      // For example, "/fonts/Sans.ttf" becomes "/fonts/Sans-Bold.ttf".
      p.replace_filename(p.stem().string() + "-Bold" + p.extension().string());
      path = p.string();
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), 0, &face) != 0) return nullptr;
    faces_[weight] = face;
    return face;
  }

  std::mutex mutex_;
  FT_Library library_ = nullptr;
  FT_Face faces_[2] = {nullptr, nullptr};
  bool tried_[2] = {false, false};
  FT_Face face_ = nullptr;
  uint64_t key_ = 0;
  int ascent_ = 0;
  int cell_ = 0;
  std::unordered_map<uint64_t, GlyphImage> glyphs_;
};

// The cell height to use when no font file opens: like Select, 0 becomes 12 and the size is capped
// at 1024, but as a magnitude.
int RoughCell(const DcFont& font) { return font.height == 0 ? 12 : std::min(std::abs(font.height), 1024); }

}  // namespace

CSize RasterDC::GetTextExtent(std::string_view text) {
  FontCache& fonts = FontCache::Instance();
  std::lock_guard lock(fonts.Mutex());
  if (!fonts.Select(font_)) {
    const int cell = RoughCell(font_);
    // With no font, each byte is estimated at three fifths of the cell and at least 1 pixel: a
    // cell of 12 gives 7 pixels per character.
    return CSize(static_cast<int32_t>(text.size()) * std::max(1, cell * 3 / 5), cell);
  }
  int64_t width = 0;
  // Each byte is mapped from Windows-1252 to a code point. The width is the sum of the rounded
  // advances, saturated at INT32_MAX below.
  for (char c : text) width += fonts.Glyph(Cp1252ToCodePoint(static_cast<unsigned char>(c))).advance;
  return CSize(static_cast<int32_t>(std::min<int64_t>(width, std::numeric_limits<int32_t>::max())), fonts.Cell());
}

// (x, y) is the top-left corner of the text cell. Under R2_COPYPEN the glyphs are blended in the
// text colour, a fully covered pixel taking exactly that colour; other raster operations use the
// pixels at least half covered, each once. In OPAQUE mode the cell is filled with the background.
void RasterDC::TextOut(int x, int y, std::string_view text) {
  if (text.empty()) return;
  const CRect clip = GetClipBox();
  if (clip.IsRectEmpty()) return;
  FontCache& fonts = FontCache::Instance();
  std::lock_guard lock(fonts.Mutex());
  if (!fonts.Select(font_)) return;

  struct Placed {
    const GlyphImage* glyph;
    int64_t x;  // left column of the image
    int64_t y;  // top row of the image
  };
  // These pointers stay valid while the lock is held, since only Select clears the map and the
  // map's element references survive rehashing.
  std::vector<Placed> placed;
  placed.reserve(text.size());
  const int64_t baseline = int64_t{y} + fonts.Ascent();
  int64_t penX = x;
  for (char c : text) {
    const GlyphImage& g = fonts.Glyph(Cp1252ToCodePoint(static_cast<unsigned char>(c)));
    // Image rows run downwards from top pixels above the baseline, so the first row is baseline -
    // top.
    placed.push_back({&g, penX + g.left, baseline - g.top});
    penX += g.advance;
  }

  const bool opaque = bkMode_ == OPAQUE;
  // The background cell runs from x to the final pen position, so it follows the advances rather
  // than any ink overhanging them.
  const int64_t cellLeft = x, cellRight = penX, cellTop = y, cellBottom = int64_t{y} + fonts.Cell();
  int64_t left = std::numeric_limits<int64_t>::max(), top = left, right = std::numeric_limits<int64_t>::min(),
          bottom = right;
  // Grows the box to be drawn; empty boxes, such as a space with no image, are skipped.
  auto include = [&](int64_t l, int64_t t, int64_t r, int64_t b) {
    if (l >= r || t >= b) return;
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  };
  if (opaque) include(cellLeft, cellTop, cellRight, cellBottom);
  for (const Placed& p : placed) include(p.x, p.y, p.x + p.glyph->width, p.y + p.glyph->height);
  // Clipping an empty or disjoint box leaves left >= right, so nothing is drawn and no ink is
  // recorded.
  left = std::max<int64_t>(left, clip.left);
  top = std::max<int64_t>(top, clip.top);
  right = std::min<int64_t>(right, clip.right);
  bottom = std::min<int64_t>(bottom, clip.bottom);
  if (left >= right || top >= bottom) return;
  AddInk(left, top, right, bottom);
  // The ink box is recorded even when measuring, before this return.
  if (measureOnly_) return;

  // Coverage of the whole string first, so overlapping glyphs touch a pixel once.
  const int w = static_cast<int>(right - left), h = static_cast<int>(bottom - top);
  std::vector<uint8_t> coverage(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (const Placed& p : placed) {
    const GlyphImage& g = *p.glyph;
    const int64_t r0 = std::max<int64_t>(0, top - p.y), r1 = std::min<int64_t>(g.height, bottom - p.y);
    const int64_t c0 = std::max<int64_t>(0, left - p.x), c1 = std::min<int64_t>(g.width, right - p.x);
    for (int64_t row = r0; row < r1; ++row) {
      const uint8_t* src = g.alpha.data() + row * g.width;
      uint8_t* dst = coverage.data() + (p.y + row - top) * w + (p.x - left);
      // Overlapping glyphs keep the stronger coverage, so each pixel gets the raster operation
      // once and XOR text comes off again.
      for (int64_t col = c0; col < c1; ++col) dst[col] = std::max(dst[col], src[col]);
    }
  }

  // The high byte is dropped to match the surface's 0x00BBGGRR pixels.
  const COLORREF ink = textColor_ & 0x00FFFFFF;
  for (int row = 0; row < h; ++row) {
    const int64_t py = top + row;
    const bool cellRow = opaque && py >= cellTop && py < cellBottom;
    uint32_t* pixels = surface_.Row(static_cast<int>(py));
    for (int col = 0; col < w; ++col) {
      const int64_t px = left + col;
      const bool background = cellRow && px >= cellLeft && px < cellRight;
      const int a = coverage[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(col)];
      uint32_t& pixel = pixels[px];
      if (rop_ == R2_COPYPEN) {
        if (a == 0 && !background) continue;
        const uint32_t base = background ? bkColor_ : pixel;
        uint32_t mixed = 0;
        for (int shift = 0; shift < 24; shift += 8) {
          const uint32_t b = (base >> shift) & 0xFF, t = (ink >> shift) & 0xFF;
          // Rounds to the nearest value: a = 255 gives the ink exactly. A white base under black
          // ink at a = 128 gives (255 * 127 + 127) / 255 = 127.
          mixed |= ((b * static_cast<uint32_t>(255 - a) + t * static_cast<uint32_t>(a) + 127) / 255) << shift;
        }
        pixel = mixed;
      } else if (a >= 128) {
        pixel = ApplyRop(rop_, pixel, ink);
      } else if (background) {
        pixel = ApplyRop(rop_, pixel, bkColor_);
      }
    }
  }
}
