#include "core/Picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/DrawContext.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0xFF0000FFu;   // opaque, COLORREF red
constexpr uint32_t kBlue = 0xFFFF0000u;  // opaque, COLORREF blue
constexpr uint32_t kClear = 0x0000FF00u; // transparent green

// A made-up format: "PIC", width and height bytes, then 4 bytes per pixel little-endian.
class FakeDecoder : public PictureDecoder {
 public:
  std::optional<PictureBitmap> Decode(const uint8_t* data, size_t size) override {
    if (size < 5 || std::memcmp(data, "PIC", 3) != 0) return std::nullopt;
    PictureBitmap bmp;
    bmp.width = data[3];
    bmp.height = data[4];
    if (size != 5 + 4u * bmp.width * bmp.height) return std::nullopt;
    for (size_t i = 5; i < size; i += 4)
      bmp.pixels.push_back(data[i] | data[i + 1] << 8 | data[i + 2] << 16 | static_cast<uint32_t>(data[i + 3]) << 24);
    return bmp;
  }
};

std::vector<uint8_t> Encode(int w, int h, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> b = {'P', 'I', 'C', static_cast<uint8_t>(w), static_cast<uint8_t>(h)};
  for (uint32_t p : pixels)
    for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(p >> (8 * k)));
  return b;
}

// Keeps the pixels set; everything else is ignored.
class PixelDC : public DrawContext {
 public:
  std::map<std::pair<int, int>, COLORREF> pixels;
  CRect clip;

  void SetPixel(int x, int y, COLORREF color) override { pixels[{x, y}] = color; }
  CRect GetClipBox() const override { return clip; }
  void SetClipRect(const CRect& r) override { clip = r; }
  void ResetClip() override { clip = CRect(); }

  DcPen SelectPen(const DcPen& p) override { return p; }
  DcBrush SelectBrush(const DcBrush& b) override { return b; }
  DcFont SelectFont(const DcFont& f) override { return f; }
  DcPen GetPen() const override { return {}; }
  DcBrush GetBrush() const override { return {}; }
  int SetROP2(int) override { return R2_COPYPEN; }
  int GetROP2() const override { return R2_COPYPEN; }
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  CPoint GetCurrentPosition() const override { return {}; }
  void Polyline(const CPoint*, int) override {}
  void Polygon(const CPoint*, int) override {}
  using DrawContext::Ellipse;
  using DrawContext::Rectangle;
  void Rectangle(int, int, int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void FillSolidRect(const CRect&, COLORREF) override {}
  void PatBlt(const CRect&) override {}
  COLORREF SetTextColor(COLORREF c) override { return c; }
  COLORREF SetBkColor(COLORREF c) override { return c; }
  int SetBkMode(int m) override { return m; }
  void TextOut(int, int, std::string_view) override {}
  CSize GetTextExtent(std::string_view) override { return {}; }
};

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PictureDecoder::Install(&decoder_);
    std::string templ = (fs::temp_directory_path() / "kyrax_pic_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    PictureDecoder::Install(nullptr);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  FakeDecoder decoder_;
  fs::path dir_;
};

}  // namespace

TEST_F(PictureTest, StretchesThePictureToFillTheRectangle) {
  CPicture pic;
  ASSERT_TRUE(pic.LoadFromFile(Write("a.pic", Encode(2, 1, {kRed, kBlue}))));
  PixelDC dc;
  EXPECT_TRUE(pic.DrawPicture(&dc, CRect(10, 20, 14, 23)));  // 2 x 1 into 4 x 3
  ASSERT_EQ(dc.pixels.size(), 12u);
  for (int y = 20; y < 23; ++y) {
    EXPECT_EQ((dc.pixels[{10, y}]), RGB(255, 0, 0));
    EXPECT_EQ((dc.pixels[{11, y}]), RGB(255, 0, 0));
    EXPECT_EQ((dc.pixels[{12, y}]), RGB(0, 0, 255));
    EXPECT_EQ((dc.pixels[{13, y}]), RGB(0, 0, 255));
  }
}

TEST_F(PictureTest, TransparentPixelsAndTheClipBoxAreRespected) {
  CPicture pic;
  const std::vector<uint8_t> bytes = Encode(2, 2, {kRed, kClear, kBlue, kRed});
  ASSERT_TRUE(pic.LoadFromBuffer(bytes.data(), bytes.size()));
  PixelDC dc;
  EXPECT_TRUE(pic.DrawPicture(&dc, CRect(0, 0, 2, 2)));
  EXPECT_EQ(dc.pixels.size(), 3u);
  EXPECT_FALSE(dc.pixels.count({1, 0}));

  PixelDC clipped;
  clipped.clip = CRect(0, 1, 100, 100);
  EXPECT_TRUE(pic.DrawPicture(&clipped, CRect(0, 0, 2, 2)));
  EXPECT_EQ(clipped.pixels.size(), 2u);  // only the lower row
  PixelDC outside;
  outside.clip = CRect(50, 50, 60, 60);
  EXPECT_TRUE(pic.DrawPicture(&outside, CRect(0, 0, 2, 2)));
  EXPECT_TRUE(outside.pixels.empty());
}

TEST_F(PictureTest, NothingToDrawBeforeALoad) {
  CPicture pic;
  PixelDC dc;
  EXPECT_FALSE(pic.DrawPicture(&dc, CRect(0, 0, 5, 5)));
  EXPECT_TRUE(dc.pixels.empty());
  ASSERT_TRUE(pic.LoadFromFile(Write("a.pic", Encode(1, 1, {kRed}))));
  EXPECT_FALSE(pic.DrawPicture(nullptr, CRect(0, 0, 5, 5)));
  EXPECT_FALSE(pic.DrawPicture(&dc, CRect(5, 5, 5, 9)));  // empty rectangle
}

TEST_F(PictureTest, ASecondLoadReplacesAndAFailedLoadReleases) {
  CPicture pic;
  ASSERT_TRUE(pic.LoadFromFile(Write("red.pic", Encode(1, 1, {kRed}))));
  ASSERT_TRUE(pic.LoadFromFile(Write("blue.pic", Encode(1, 1, {kBlue}))));
  PixelDC dc;
  pic.DrawPicture(&dc, CRect(0, 0, 1, 1));
  EXPECT_EQ((dc.pixels[{0, 0}]), RGB(0, 0, 255));

  const std::string text = Write("notes.txt", {'h', 'e', 'l', 'l', 'o'});
  EXPECT_FALSE(pic.LoadFromFile(text));
  EXPECT_FALSE(pic.HasPicture());
  EXPECT_FALSE(pic.DrawPicture(&dc, CRect(0, 0, 1, 1)));

  EXPECT_FALSE(pic.LoadFromFile((dir_ / "missing.pic").string()));
  EXPECT_FALSE(pic.LoadFromFile(Write("empty.pic", {})));
  EXPECT_FALSE(pic.LoadFromFile(dir_.string()));  // a folder
}

TEST_F(PictureTest, WithoutADecoderNothingLoads) {
  PictureDecoder::Install(nullptr);
  CPicture pic;
  EXPECT_FALSE(pic.LoadFromFile(Write("a.pic", Encode(1, 1, {kRed}))));
}
